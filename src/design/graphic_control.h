// The base of every design element (free text, data fields, memos, address
// blocks, counters, symbols, dates, page numbers, images, shapes, lines,
// POSTNET and FIM marks): its rectangle in design pixels at 100 % (what a
// layout stores) and the rectangle on screen that the zoom derives from it,
// the Locked and Unselectable switches, the change notification, the
// selection marks, the commands of the element menu, and the virtual
// operations the kinds override. Elements are light objects that need no
// widget: the panel they stand on paints them and routes the mouse to them,
// the designer builds their menus and forms (element_menus.h), and
// everything an element needs of its panel or layout goes through ElementPanel.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "element_style.h"
#include "elements/text_fit.h"

class QPainter;

namespace print {
class Canvas;
}

namespace design {

class LayoutWriter;
struct StoredProperty;
class TGGraphicControl;

// A field of the panel's data set as the data elements see it.
struct DataField {
  std::string name;  // the DBF name, "LNAME"
  char type = 'C';   // 'C' character, 'M' memo, 'N', 'D', 'L' ...
  QString label;     // the description shown to the user, "Last Name"
  int tag = 0;       // negative: hidden from the user
  bool visible = true;
  bool calculated = false;  // made from other fields ("Full Name"), not stored
};

// The fields of no data set.
inline const std::vector<DataField> kNoDataFields;

// The field of `fields` an element names by its description: the last one
// whose label equals `descript` exactly; nothing for an empty description.
std::optional<DataField> FindDataField(const std::vector<DataField>& fields, const QString& descript);

// What an element needs of the design panel it stands on.
class ElementPanel {
 public:
  virtual ~ElementPanel() = default;
  virtual bool printing() const = 0;           // printing: no change events, no placeholders
  virtual void labelChanged() = 0;             // the panel's LabelChangedEvent
  virtual QSize panelSize() const = 0;         // on screen, at the current zoom
  // The sheet at 100 %: what stored positions are measured against.
  virtual QSize sheetSize() const { return panelSize(); }
  virtual int selectionCount() const = 0;
  virtual bool isSelected(const TGGraphicControl* element) const = 0;
  virtual void unselect(TGGraphicControl* element) = 0;
  virtual void select(TGGraphicControl* element) = 0;
  virtual void clearSelection() = 0;
  virtual QColor handleColor() const = 0;           // marks of a single selection
  virtual QColor handleSecondaryColor() const = 0;  // marks of a multiple selection
  virtual void postRefit() = 0;      // refit the selection handle after the current event
  virtual void bringToFront(TGGraphicControl* element) = 0;
  virtual void sendToBack(TGGraphicControl* element) = 0;
  // Cut and remove free the element after the current event (its menu may
  // still be running), never at once.
  virtual void cut(TGGraphicControl* element) = 0;
  virtual void copy(TGGraphicControl* element) = 0;
  virtual void remove(TGGraphicControl* element) = 0;
  // Writes the element alone to a layout stream and reads it back onto the
  // panel (a new name, the same properties and position); returns the copy.
  virtual TGGraphicControl* readBackCopy(TGGraphicControl* element) = 0;
  virtual void refreshData() = 0;    // data values of the whole panel
  virtual void hookMouse() = 0;      // route the mouse of every element to the panel again
  virtual void processPendingEvents() = 0;
  virtual void invalidate() = 0;
  // The elements in child order (bottom of the z-order first) and in
  // selection order; taking a new element as a child (on top).
  virtual std::vector<TGGraphicControl*> elements() const = 0;
  virtual std::vector<TGGraphicControl*> selectedElements() const = 0;
  virtual void adopt(TGGraphicControl* element) = 0;
  // The current record's value of a field as text; nothing when the panel's
  // data has no field of that name.
  virtual std::optional<std::string> fieldText(const std::string& fieldName) const = 0;
  // The data set's fields in order (none without a data set), and whether
  // data elements show record values rather than their descriptions.
  virtual const std::vector<DataField>& dataFields() const { return kNoDataFields; }
  virtual bool displayDataValues() const { return true; }
  // Whether a data field whose value is longer than its box shows and prints
  // smaller (a label's few lines) or at its own font size, cut at the box's
  // end (a report's columns, every row alike).
  virtual bool shrinksDataToFit() const { return true; }
  // The current record's number in its table (1 for the first); nothing
  // when the panel's data has no numbered records.
  virtual std::optional<long> recordNumber() const { return std::nullopt; }
};

class TGGraphicControl : public QObject {
  Q_OBJECT

 public:
  explicit TGGraphicControl(QObject* owner);
  ~TGGraphicControl() override;

  // The class name layouts store; every kind names its own.
  virtual QString ClassName() const { return QStringLiteral("TGGraphicControl"); }

  // Layout properties: written in the class's order with its omission
  // rules, the base's first; read one at a time through the setters.
  // ReadProperty answers false for a name the class does not have and
  // throws LayoutError for a value of the wrong kind.
  virtual void WriteProperties(LayoutWriter& writer) const;
  virtual bool ReadProperty(const StoredProperty& property);
  // The element's published events (OnClick, OnDblClick, OnMouseDown, OnMouseUp).
  static bool IsEventProperty(const std::string& name);

  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }

  ElementPanel* Panel() const { return panel_; }
  void SetPanel(ElementPanel* panel) { panel_ = panel; }

  // The rectangle on screen, in panel pixels at the current zoom. Setting it
  // is a change made on screen (drawing, fitting to content): every edge or
  // size that differs from the one shown is converted to 100 %, the others
  // keep their stored values, and the screen shows the result.
  int Left() const { return bounds_.left(); }
  int Top() const { return bounds_.top(); }
  int Width() const { return bounds_.width(); }
  int Height() const { return bounds_.height(); }
  QRect BoundsRect() const { return bounds_; }
  // Moves and sizes in one step, then runs BoundsChanged.
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

  // The rectangle at 100 %: what layouts store, and what stays put however
  // often the panel is zoomed or saved. The screen rectangle follows it.
  QRect StoredBounds() const { return stored_; }
  void SetStoredBounds(const QRect& r);
  // The stretch of the stored rectangle on the sheet (the label): all that
  // prints of an element reaching past the edge, which is cut there.
  QRect StoredBoundsOnSheet() const;

  // Zooming derives the screen rectangle from the stored one afresh, so a
  // zoom there and back ends where it began.
  float Scale() const { return scale_; }
  void SetScale(float x);

  bool Locked() const { return locked_; }
  void SetLocked(bool value);
  bool Unselectable() const { return unselectable_; }
  void SetUnselectable(bool value);

  // While an element is read from a layout its setters only store values.
  bool Reading() const { return reading_; }
  void SetReading(bool reading) { reading_ = reading; }

  void NotifyChanged();

  // Draws the element on the panel; the base draws only the selection marks.
  virtual void Paint(QPainter& painter);
  void DrawMarks(QPainter& painter);
  // Paints a kind whose screen picture is fixed (the barcodes): the element
  // takes the picture's size at the current zoom, then the marks go on top.
  void PaintFixedPicture(QPainter& painter, const QImage& picture);
  // The squares of the selection marks around `bounds`: four corners, and
  // four mid-edge squares when the element is the only one selected.
  static std::vector<QRect> MarkSquares(const QRect& bounds, bool onlySelected);

  // The virtual operations of every kind, in this order.
  virtual void BoundsChanged();
  virtual void ApplyFont(const ElementFont&) {}
  virtual void RefreshData() {}
  virtual void ClearData() {}
  virtual void Advance() {}
  virtual void ResetCount() {}
  virtual void PrintOn(print::Canvas&, double /*originLeft*/, double /*originTop*/) {}
  // How the text of the last PrintOn came out: as designed, in a smaller
  // size so that all of it fits, or cut even at the smallest size.
  virtual FitOutcome LastPrintFit() const { return FitOutcome::AsDesigned; }
  // Whether what PrintOn draws stays inside the element's rectangle (lines
  // cut at it, pictures and symbols fitted into it); glyphs of single-line
  // text, pens of shapes and lines, and POSTNET bars may reach past it.
  virtual bool PrintsInsideBounds() const { return false; }

  // The menu's commands.
  void BringToFront();
  void SendToBack();
  void Cut();
  void Copy();
  void Delete();
  void Clone();
  void ToggleLocked();
  void MakeUnselectable();
  void CenterVertically();
  void CenterHorizontally();

  // Asks the panel to paint again (not while reading).
  void Repaint();

 protected:
  // The size a kind is created with; no change is reported for it.
  void SetInitialSize(int width, int height) {
    stored_.setSize(QSize(width, height));
    bounds_ = Shown(stored_, scale_);
  }
  // Sizes a kind that fits what it shows (its text, its picture), whose size
  // on screen is not simply its stored size zoomed: `stored` at 100 %,
  // `shown` at the current zoom.
  void FitSize(QSize stored, QSize shown);
  // A fit worked out at the current zoom alone: at 100 % it is the stored
  // size as well; zoomed, only the screen follows it.
  void FitShownSize(QSize shown) { FitSize(scale_ == 1.0f ? shown : stored_.size(), shown); }
  // The size of a fixed picture drawn at the current zoom.
  void TakePictureSize(QSize picture);

 private:
  void afterCentering();

  // The screen rectangle that `stored` gives at `scale`.
  static QRect Shown(const QRect& stored, float scale);

  ElementPanel* panel_ = nullptr;
  QRect stored_;      // at 100 %
  QRect bounds_;      // on screen
  QRect lastBounds_;  // null until the first bounds report
  QRect lastStored_;
  float scale_ = 1.0f;
  bool locked_ = false;
  bool unselectable_ = false;
  bool reading_ = false;
  int tag_ = 0, cursor_ = 0;  // kept as read; the program never sets them
  QString hint_;
};

// Space-only trimming of the data elements: tabs and other characters stay.
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);
QString Trim(const QString& text);

// Round half to even, as all design arithmetic rounds.
int RoundHalfEven(double value);

// Lengths at a zoom and at 100 %, rounded half to even. The zoom counts in
// thousandths, so that halves are exact: 12 pixels at 160 % are 7.5 and
// round to 8 (the float nearest to 1.6 is a little more and would give 7).
int ShownLength(int stored, float scale);
int StoredLength(int shown, float scale);
// A distance the user moved or sized something on screen at `scale`, at
// 100 %. A move of at least one pixel always moves: a key press at 160 % is
// never lost to rounding.
int StoredDistance(int pixels, float scale);

}  // namespace design
