// The layout document: the elements of one label, envelope or report band,
// the sheet they stand on (its size, shape and pictures), the record their
// data elements show, and the layout stream they are read from and written
// to. It needs no widget: the headless commands and the layout tool read a
// document and print it. A design panel (TGBasePanel) shows and edits a
// document: the elements then stand on the panel, which selects them and
// builds their menus and forms.
#pragma once

#include <QImage>
#include <QObject>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphic_control.h"
#include "layout_to_print.h"

namespace design {

class LayoutReader;

enum class LabelShape { Rectangle, RoundRect, Ellipse };  // lsRectangle, lsRoundRect, lsEllipse

// The records a layout shows: the current record's fields as text (memo
// fields with their memo text) and the fields' descriptions.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual bool isOpen() const = 0;
  // Asked by every data element for every record printed: kept, not made each time.
  virtual const std::vector<DataField>& fields() const = 0;
  virtual std::optional<std::string> fieldText(const std::string& name) const = 0;
  // The current record's number (1 for the first); nothing when unknown.
  virtual std::optional<long> recordNumber() const { return std::nullopt; }
  // The characters a stored field holds (0: not known).
  virtual int fieldSize(const std::string&) const { return 0; }
};

// One record given field by field (the layout tool, tests, benchmarks).
class FixedRecord : public RecordSource {
 public:
  // The fields are described by `fields`, or else as character fields labelled by their names.
  void set(std::map<std::string, std::string> record, std::vector<DataField> fields = {});
  void setNumber(std::optional<long> number) { number_ = number; }
  bool isOpen() const override { return true; }
  const std::vector<DataField>& fields() const override { return fields_; }
  std::optional<std::string> fieldText(const std::string& name) const override;
  std::optional<long> recordNumber() const override { return number_; }

 private:
  std::map<std::string, std::string> record_;
  std::vector<DataField> fields_;
  std::optional<long> number_;
};

class LayoutDocument : public ElementPanel, public LayoutToPrint {
 public:
  // `owner` holds the elements read or added; null: the document itself,
  // which frees them with it.
  explicit LayoutDocument(QSize sheet = {}, QObject* owner = nullptr);
  ~LayoutDocument() override;
  LayoutDocument(const LayoutDocument&) = delete;
  LayoutDocument& operator=(const LayoutDocument&) = delete;

  QObject* Owner() const { return owner_; }

  // The panel that shows the document (not owned); null for none. Elements
  // read or pasted stand on it and are adopted through it.
  void ShowOn(ElementPanel* view) { view_ = view; }
  // For the panel that shows the document: an element taken on top, moved
  // to the top or the bottom, or taken off (not freed).
  void Add(TGGraphicControl* element) { elements_.push_back(element); }
  void ToFront(TGGraphicControl* element);
  void ToBack(TGGraphicControl* element);
  void Remove(TGGraphicControl* element);
  // A name no element of the owner has: the prefix and the lowest free
  // number ("Special1").
  QString UniqueName(const QString& prefix) const;
  // Takes a new element on top, named as placed elements are ("Special1",
  // ...) and standing in `rect` (pixels at the view's zoom, at least 10 by
  // 15), and tells the view that the layout changed. A new layout's first
  // elements and the designer's placing both come here.
  void PlaceNew(TGGraphicControl* element, QRect rect);

  // The sheet.
  QSize SheetSize() const override { return sheet_; }
  void SetSheetSize(QSize sheet) override { sheet_ = sheet; }
  LabelShape Shape() const { return shape_; }
  void SetShape(LabelShape shape) { shape_ = shape; }
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture) { picture_ = picture; }
  const QImage& ColorPicture() const { return colorPicture_; }
  void SetColorPicture(const QImage& picture) { colorPicture_ = picture; }

  // The records (not owned); null for none.
  RecordSource* DataSet() const { return source_; }
  void SetDataSet(RecordSource* source) { source_ = source; }
  // Whether data fields too long for their box print smaller (labels,
  // envelopes) or at their size, cut at the box's end (report bands).
  void SetShrinksDataToFit(bool value) { shrinks_ = value; }

  // The layout stream. Reading throws LayoutError with the user's message
  // (the elements read before the error stay); a missing file reads nothing.
  void LoadFromFile(const std::string& path);
  // Reads the layout for a print run: a damaged file leaves the document
  // empty, not with the elements read before the damage; false with the reason.
  bool LoadForRun(const std::string& path, std::string& problem);
  // One element list from the reader.
  void Read(LayoutReader& reader);
  // Written with no record values, as a design panel writes it.
  void SaveToFile(const std::string& path);
  std::string Bytes();
  // Frees every element.
  void DeleteAll();

  // LayoutToPrint.
  std::vector<TGGraphicControl*> elements() const override { return elements_; }
  const std::vector<TGGraphicControl*>& Elements() const { return elements_; }
  bool Printing() const override { return printing_; }
  void SetPrinting(bool value) override { printing_ = value; }
  void RefreshDataValues() override;
  void ClearDataValues() override;
  void PrintElements(print::Canvas& target, double originLeft, double originTop) override;
  void AdvanceAll() override;
  void ResetAll() override;
  const QString& LayoutFileName() const override { return layoutFile_; }

  // ElementPanel: nothing is selected or shown; the elements' commands do nothing.
  bool printing() const override { return printing_; }
  void labelChanged() override {}
  QSize panelSize() const override { return sheet_; }
  QSize sheetSize() const override { return sheet_; }
  int selectionCount() const override { return 0; }
  bool isSelected(const TGGraphicControl*) const override { return false; }
  void unselect(TGGraphicControl*) override {}
  void select(TGGraphicControl*) override {}
  void clearSelection() override {}
  QColor handleColor() const override { return Qt::black; }
  QColor handleSecondaryColor() const override { return Qt::gray; }
  void postRefit() override {}
  void bringToFront(TGGraphicControl*) override {}
  void sendToBack(TGGraphicControl*) override {}
  void cut(TGGraphicControl*) override {}
  void copy(TGGraphicControl*) override {}
  void remove(TGGraphicControl*) override {}
  TGGraphicControl* readBackCopy(TGGraphicControl*) override { return nullptr; }
  void refreshData() override {}
  void hookMouse() override {}
  void processPendingEvents() override {}
  void invalidate() override {}
  std::vector<TGGraphicControl*> selectedElements() const override { return {}; }
  void adopt(TGGraphicControl* element) override { elements_.push_back(element); }
  std::optional<std::string> fieldText(const std::string& fieldName) const override;
  const std::vector<DataField>& dataFields() const override;
  std::optional<long> recordNumber() const override;
  bool shrinksDataToFit() const override { return shrinks_; }

 private:
  // The panel elements stand on: the one that shows the document, else the document itself.
  ElementPanel& view() { return view_ ? *view_ : *this; }

  std::unique_ptr<QObject> ownOwner_;  // the owner when none was given
  QObject* owner_;
  ElementPanel* view_ = nullptr;
  QSize sheet_;
  QString layoutFile_;
  LabelShape shape_ = LabelShape::RoundRect;
  QImage picture_, colorPicture_;
  RecordSource* source_ = nullptr;
  const std::vector<DataField>* heldFields_ = nullptr;  // the source's, while the elements refresh
  bool printing_ = true;
  bool shrinks_ = true;
  std::vector<TGGraphicControl*> elements_;  // bottom of the z-order first
};

}  // namespace design
