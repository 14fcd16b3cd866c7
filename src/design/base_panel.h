// The design panel, TGBasePanel: it shows and edits a layout document (the
// elements of one label, envelope or report band, their sheet and its
// pictures, read from and written to a layout file) on a white sheet. It
// paints the sheet (pictures, the outline, the dot grid) and the elements,
// routes the mouse to the selection handle, the elements or its own rubber
// band, builds the elements' menus, cuts, copies and pastes through a
// private clipboard file, aligns, locks and selects in bulk, and zooms. The
// panel kinds add data, the element palette and the creation of new elements.
#pragma once

#include <QImage>
#include <QMenu>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "element_menus.h"
#include "element_style.h"
#include "graphic_control.h"
#include "layout_document.h"
#include "selection_handle.h"

namespace design {

enum class GridSize { Grid4x4, Grid8x8 };                 // gs4x4, gs8x8
enum class ClipboardOperation { Cut, Copy, Paste, Delete };

class TGBasePanel : public QWidget, public ElementPanel, public LayoutToPrint {
  Q_OBJECT

 public:
  // `owner` holds the elements (the designer form); null: the panel itself.
  explicit TGBasePanel(QObject* owner = nullptr, QWidget* parent = nullptr);
  ~TGBasePanel() override;

  enum Cursor { Default, HandGrab, HandPoint, SizeNWSE, SizeNESW, SizeNS, SizeWE, Drag, NoDrop };

  // Published properties.
  bool Pointing() const { return pointing_; }
  void SetPointing(bool value) { pointing_ = value; }
  bool DrawOutline() const { return drawOutline_; }
  void SetDrawOutline(bool value);
  const QImage& Picture() const { return document_.Picture(); }
  void SetPicture(const QImage& picture);
  const QImage& ColorPicture() const { return document_.ColorPicture(); }
  void SetColorPicture(const QImage& picture);
  bool Printing() const override { return document_.Printing(); }
  void SetPrinting(bool value) override { document_.SetPrinting(value); }
  LabelShape Shape() const { return document_.Shape(); }
  void SetShape(LabelShape value);
  design::GridSize GetGridSize() const { return gridSize_; }
  void SetGridSize(design::GridSize value);
  bool ShowGrid() const { return showGrid_; }
  void SetShowGrid(bool value);
  bool SnapToGrid() const { return handle_->SnapToGrid(); }
  void SetSnapToGrid(bool value);
  std::function<void(QRect&)> DroppedObjectEvent;
  std::function<void(TGBasePanel*)> LabelChangedEvent;
  // Raised after the panel's own handling of a press, move or release on
  // the sheet, a double-click, or a key.
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> OnMouseDown, OnMouseUp;
  std::function<void(QPoint)> OnMouseMove;
  std::function<void()> OnDblClick;
  std::function<void(int key, Qt::KeyboardModifiers)> OnKeyDown;

  // The font new text elements and the "Font" dialog start from.
  const ElementFont& PanelFont() const { return font_; }
  void SetPanelFont(const ElementFont& font) { font_ = font; }
  QObject* Owner() const { return document_.Owner(); }
  // The document the panel shows and edits.
  LayoutDocument& Document() { return document_; }
  const LayoutDocument& Document() const { return document_; }
  TGHandle* Handle() const { return handle_; }
  QMenu* PanelMenu() const { return menu_.get(); }
  float GetScale() const { return scale_; }
  // The sheet's size at 100 %, which zooming scales; the panel's own size
  // (width(), height()) is the sheet at the current zoom.
  QSize SheetSize() const override;
  // Sizes the sheet at 100 % (the window that arranges several panels); the
  // panel shows it at the current zoom.
  void SetSheetSize(QSize sheet) override;

  // Virtual operations of the panel kinds.
  virtual void CreateElementInRect(QRect rect) { (void)rect; }
  // What one list of elements is called in the messages ("layout", "report band").
  virtual std::string ElementListName() const { return "layout"; }
  virtual void ElementMouseDown(TGGraphicControl* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint p);
  void RefreshDataValues() override {}
  void PrintElements(print::Canvas& target, double originLeft, double originTop) override;
  virtual void ClampElements();
  virtual void DropStrayElements();

  // For designers and printing loops.
  void SaveToFile(const std::string& path);
  void LoadFromFile(const std::string& path);
  // The name of the layout file the elements were loaded from ("" when none),
  // for what a run says of them.
  const QString& LayoutFileName() const override { return document_.LayoutFileName(); }
  void DeleteAll();
  void SetScale(float x);
  void ClearDataValues() override;
  void AdvanceAll() override;
  void ResetAll() override;

  // For panel kinds and elements.
  void PlaceNewElement(TGGraphicControl* element, QRect rect);
  // Whether `more` elements fit beside those placed (a layout file holds at
  // most kMostElementsInAList in one list); says why not when they do not.
  bool RoomForElements(std::size_t more);
  QString UniqueName(const QString& prefix) const;
  void HookAll();
  void ClipboardOp(TGGraphicControl* element, ClipboardOperation op);
  void SelectionClipboardOp(ClipboardOperation op);
  void RaiseLabelChanged();
  void RequestRefit();
  void SelectInRect(QRect rect, bool shift);
  void SelectAll();
  void Align(int which);  // 0 left, 1 right, 2 tops, 3 bottoms
  void ChooseFontForSelection();
  void BringToFront(TGGraphicControl* element);
  void SendToBack(TGGraphicControl* element);
  // The element on top at a panel point, the handle left out.
  TGGraphicControl* ElementAt(QPoint p) const;
  // Whether the point is on an unselected element lying above the selection
  // there (one drawn over a block that fills the label): the click is that
  // element's, not the selection handle's. Points on the handle's grips stay its.
  bool UnselectedOnTopAt(QPoint p) const;

  // The panel's own mouse (empty sheet), the handle's presses and what it passes on.
  virtual void PanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p);
  void PanelMouseMove(QPoint p);
  void PanelMouseUp(QPoint p, Qt::KeyboardModifiers modifiers, Qt::MouseButton button = Qt::LeftButton);
  void HandleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p);
  void PassPress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p);
  void PassRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p);
  void ElementMouseMove(TGGraphicControl* sender, QPoint p);
  void ElementMouseUp(TGGraphicControl* sender, QPoint p, Qt::KeyboardModifiers modifiers);
  // Null sender: the handle.
  void ElementDblClick(TGGraphicControl* sender);
  void KeyDown(int key, Qt::KeyboardModifiers modifiers);
  QRect RubberBand() const { return rubberOn_ ? rubber_.normalized() : QRect(); }
  // The last drag on the empty sheet, from where it began to where it ended.
  QLine LastDrag() const { return QLine(rubber_.topLeft(), rubber_.bottomRight()); }

  // The cursor shown over the panel, and the menus it opens (a seam for tests).
  void SetScreenCursor(Cursor cursor);
  Cursor ScreenCursor() const { return cursor_; }
  virtual void PopupMenu(QMenu* menu);
  QMenu* LastPopup() const { return lastPopup_; }

  // The clipboard file and the temporary file all panels share.
  static std::string ClipboardPath();
  static std::string TemporaryPath();

  // The sheet alone (white, pictures, outline, grid) as painted under the elements.
  QImage PaintSheet() const;

  // ElementPanel.
  bool printing() const override { return document_.Printing(); }
  void labelChanged() override { RaiseLabelChanged(); }
  QSize panelSize() const override { return size(); }
  QSize sheetSize() const override { return SheetSize(); }
  int selectionCount() const override { return handle_->SelectedCount(); }
  bool isSelected(const TGGraphicControl* e) const override { return handle_->IndexOf(e) >= 0; }
  void unselect(TGGraphicControl* e) override { handle_->Unselect(e); }
  void select(TGGraphicControl* e) override { handle_->Select(e); }
  void clearSelection() override { handle_->ClearSelection(); }
  QColor handleColor() const override { return handle_->Color(); }
  QColor handleSecondaryColor() const override { return handle_->SecondaryColor(); }
  void postRefit() override { RequestRefit(); }
  void bringToFront(TGGraphicControl* e) override { BringToFront(e); }
  void sendToBack(TGGraphicControl* e) override { SendToBack(e); }
  void cut(TGGraphicControl* e) override { ClipboardOp(e, ClipboardOperation::Cut); }
  void copy(TGGraphicControl* e) override { ClipboardOp(e, ClipboardOperation::Copy); }
  void remove(TGGraphicControl* e) override { ClipboardOp(e, ClipboardOperation::Delete); }
  TGGraphicControl* readBackCopy(TGGraphicControl* e) override;
  void refreshData() override { RefreshDataValues(); }
  void hookMouse() override { HookAll(); }
  void processPendingEvents() override;
  void invalidate() override { update(); }
  std::vector<TGGraphicControl*> elements() const override { return document_.elements(); }
  std::vector<TGGraphicControl*> selectedElements() const override { return handle_->Selection(); }
  void adopt(TGGraphicControl* element) override;
  std::optional<std::string> fieldText(const std::string&) const override { return std::nullopt; }

 protected:
  // Drawn over the sheet, under the elements (the envelope's zones).
  virtual void PaintOverSheet(QPainter& painter) { (void)painter; }

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

  // Frees an element: out of the selection and the panel at once, deleted after the current event.
  void FreeElement(TGGraphicControl* element);

 private:
  void buildMenu();
  void menuOpening();
  QPainterPath shapePath() const;

  LayoutDocument document_;  // its owner holds the elements
  TGHandle* handle_;
  std::unique_ptr<QMenu> menu_;
  bool pointing_ = true, drawOutline_ = false, showGrid_ = false;
  design::GridSize gridSize_ = design::GridSize::Grid4x4;
  float scale_ = 1.0f;
  bool scaling_ = false;
  QSize shownSheet_;  // the size that zoom gave the panel
  ElementFont font_;
  bool rubberOn_ = false;
  QRect rubber_;
  Cursor cursor_ = Default;
  QMenu* lastPopup_ = nullptr;
  int64_t lastPaste_ = 0;
  bool refitPosted_ = false;
  // When each panel menu entry is enabled, checked as the menu opens.
  enum class EnabledWhen { Always, Selection, AnyElement, ClipboardFile };
  std::vector<std::pair<QAction*, EnabledWhen>> menuRules_;
};

}  // namespace design
