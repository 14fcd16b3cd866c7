/*
 * Paints a layout document's sheet and elements and routes the mouse and keys among the selection
 * handle, the elements and the panel's own rubber band. A press, move or release goes to the
 * handle when it is visible and either holds the mouse or contains the point, unless an unselected
 * element lies on top there; otherwise it goes to the element under the point, or to the empty
 * sheet. On the empty sheet a left drag stretches a rubber band, and its release either selects
 * what it touches (pointing) or lets the panel kind create an element in it. Keys go to the handle
 * while it is visible and enabled, otherwise to KeyDown's clipboard shortcuts. A count of living
 * panels decides when the shared clipboard and temporary files are removed.
 */
#include "base_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <filesystem>

#include "label_object_filer.h"
#include "data/home_files.h"
#include "platform/home.h"

namespace design {

namespace {

// A private event type that RequestRefit posts, so any number of refit requests made before the
// event loop runs end in one handle refit.
constexpr QEvent::Type kRefitEvent = QEvent::Type(QEvent::User + 42);
// Panels constructed and not yet destroyed in this run; the destructor removes the shared files
// when it falls to zero.
int livePanels = 0;

// Any cursor without a case here, Default included, shows the arrow.
Qt::CursorShape shapeOf(TGBasePanel::Cursor c) {
  switch (c) {
    case TGBasePanel::HandGrab: return Qt::OpenHandCursor;
    case TGBasePanel::HandPoint: return Qt::PointingHandCursor;
    case TGBasePanel::SizeNWSE: return Qt::SizeFDiagCursor;
    case TGBasePanel::SizeNESW: return Qt::SizeBDiagCursor;
    case TGBasePanel::SizeNS: return Qt::SizeVerCursor;
    case TGBasePanel::SizeWE: return Qt::SizeHorCursor;
    case TGBasePanel::Drag: return Qt::DragMoveCursor;
    case TGBasePanel::NoDrop: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
  }
}

// A frame that drawing twice removes: a white dotted pen in exclusive-or.
void xorFrame(QPainter& painter, const QRect& r) {
  // A null rectangle draws nothing: RubberBand() gives one while no band is out.
  if (r.isNull()) return;
  // Save and restore keep the XOR composition mode and pen from reaching whatever is painted after
  // the frame.
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  QPen pen(Qt::white);
  pen.setStyle(Qt::DotLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(r);
  painter.restore();
}

}  // namespace

// The document starts with no sheet size; its owner is the panel itself when no owner form is
// given.
TGBasePanel::TGBasePanel(QObject* owner, QWidget* parent)
    : QWidget(parent), document_(QSize(), owner ? owner : this), handle_(new TGHandle(this)) {
  ++livePanels;
  // Elements read into the document stand on the panel; it is no print run.
  document_.ShowOn(this);
  document_.SetPrinting(false);
  // Tracking delivers moves with no button held, which the hover cursor in ElementMouseMove and
  // OnMouseMove rely on.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent covers the whole widget with the sheet image, so no background fill is needed.
  setAutoFillBackground(false);
  font_ = ElementFont::of(QStringLiteral("Arial"), 10);
  buildMenu();
}

TGBasePanel::~TGBasePanel() {
  // Elements owned by a form outlive their panel: they no longer have one.
  for (TGGraphicControl* e : document_.Elements()) e->SetPanel(nullptr);
  // The clipboard lasts while any design panel of the run is alive.
  if (--livePanels == 0) {
    // A file that is already gone is not an error here.
    std::error_code ignored;
    std::filesystem::remove(ClipboardPath(), ignored);
    std::filesystem::remove(TemporaryPath(), ignored);
  }
}

// Both paths are the same for every panel: what one panel cuts, another can paste.
std::string TGBasePanel::ClipboardPath() { return platform::homeFolder() + data::kClipboardFileName; }
std::string TGBasePanel::TemporaryPath() { return platform::homeFolder() + data::kDesignerWorkFileName; }

void TGBasePanel::SetDrawOutline(bool value) {
  drawOutline_ = value;
  update();
}

void TGBasePanel::SetPicture(const QImage& picture) {
  document_.SetPicture(picture);
  update();
}

void TGBasePanel::SetColorPicture(const QImage& picture) {
  document_.SetColorPicture(picture);
  update();
}

void TGBasePanel::SetShape(LabelShape value) {
  if (value == document_.Shape()) return;
  document_.SetShape(value);
  update();
}

// The handle's pitch is set even when the size is unchanged; only the repaint waits for a change.
// Grid4x4 gives a 4-pixel pitch, anything else 8.
void TGBasePanel::SetGridSize(design::GridSize value) {
  const int pitch = value == design::GridSize::Grid4x4 ? 4 : 8;
  handle_->SetGridX(pitch);
  handle_->SetGridY(pitch);
  if (value == gridSize_) return;
  gridSize_ = value;
  update();
}

void TGBasePanel::SetShowGrid(bool value) {
  if (value == showGrid_) return;
  showGrid_ = value;
  update();
}

void TGBasePanel::SetSnapToGrid(bool value) {
  // The pitch is refreshed only when snapping is turned on; turning it off leaves the handle's
  // pitch as it was.
  if (value) {
    const int pitch = gridSize_ == design::GridSize::Grid4x4 ? 4 : 8;
    handle_->SetGridX(pitch);
    handle_->SetGridY(pitch);
  }
  handle_->SetSnapToGrid(value);
}

// One pixel wider and taller than the panel so the filled shape covers the last row and column.
// Any shape other than Rectangle and RoundRect is an ellipse. Used to clip pictures and to choose
// which grid dots show.
QPainterPath TGBasePanel::shapePath() const {
  QPainterPath path;
  const QRectF r(0, 0, width() + 1, height() + 1);
  if (Shape() == LabelShape::Rectangle) path.addRect(r);
  else if (Shape() == LabelShape::RoundRect) path.addRoundedRect(r, 12, 12);
  else path.addEllipse(r);
  return path;
}

QImage TGBasePanel::PaintSheet() const {
  // At least 1 x 1, so a panel not yet sized still yields a valid image.
  QImage sheet(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  const QPainterPath region = shapePath();
  // The plain picture is drawn first and the color picture over it, each stretched to the panel
  // and clipped to the label's shape.
  for (const QImage* picture : {&Picture(), &ColorPicture()})
    if (!picture->isNull()) {
      p.save();
      p.setClipPath(region);
      p.drawImage(QRect(0, 0, width(), height()), *picture);
      p.restore();
    }
  if (drawOutline_) {
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // One pixel in from the far edges, since a drawn rectangle covers one pixel more than its
    // width and height.
    const QRect r(0, 0, width() - 1, height() - 1);
    if (Shape() == LabelShape::Rectangle) p.drawRect(r);
    else if (Shape() == LabelShape::RoundRect) p.drawRoundedRect(r, 12, 12);
    else p.drawEllipse(r);
  }
  // The painter is ended before pixels are edited directly below.
  p.end();
  if (showGrid_) {
    // The 8 x 8 pattern ANDed over the sheet: green dots at every grid point.
    const int pitch = gridSize_ == design::GridSize::Grid4x4 ? 4 : 8;
    // Dots start at pitch - 1: with pitch 4 and a sheet 100 wide, x runs 3, 7, ..., 99, giving 25
    // columns. Points outside the label's shape get no dot.
    for (int y = pitch - 1; y < sheet.height(); y += pitch)
      for (int x = pitch - 1; x < sheet.width(); x += pitch) {
        if (!region.contains(QPointF(x + 0.5, y + 0.5))) continue;
        const QRgb c = sheet.pixel(x, y);
        // Keeping only bit 128 of green: a white pixel (green 255) becomes mid green, a black one
        // (green 0) stays black.
        sheet.setPixel(x, y, qRgb(0, qGreen(c) & 128, 0));
      }
  }
  return sheet;
}

void TGBasePanel::paintEvent(QPaintEvent*) {
  // The order sets what covers what: sheet, the kind's zones, elements in document order (later
  // ones on top, as ElementAt assumes), the handle, and last the XOR frames, which invert whatever
  // lies beneath them.
  QImage sheet = PaintSheet();
  {
    QPainter p(&sheet);
    PaintOverSheet(p);
    for (TGGraphicControl* e : document_.Elements()) e->Paint(p);
    handle_->Paint(p);
    xorFrame(p, RubberBand());
    xorFrame(p, handle_->DragFrame());
    xorFrame(p, handle_->KeyboardFrame());
  }
  // The image painter's scope has closed before the finished sheet is copied to the widget.
  QPainter(this).drawImage(0, 0, sheet);
}

void TGBasePanel::SetScreenCursor(Cursor cursor) {
  cursor_ = cursor;
  setCursor(shapeOf(cursor));
}

// A null menu is still recorded as the last popup but shows nothing; popup returns at once rather
// than waiting for a choice.
void TGBasePanel::PopupMenu(QMenu* menu) {
  lastPopup_ = menu;
  if (menu) menu->popup(QCursor::pos());
}

void TGBasePanel::processPendingEvents() { QCoreApplication::processEvents(); }

// A new child takes the panel's zoom: its stored rectangle shows at it.
// Its menu is the designer's: made here, not when the element is read.
void TGBasePanel::adopt(TGGraphicControl* element) {
  BuildMenu(element);
  document_.Add(element);
  element->SetPanel(this);
  element->SetScale(scale_);
  update();
}

void TGBasePanel::BringToFront(TGGraphicControl* e) {
  document_.ToFront(e);
  update();
}

void TGBasePanel::SendToBack(TGGraphicControl* e) {
  document_.ToBack(e);
  update();
}

// Searches from the last element, the one painted on top, down to the first; null when no
// element's bounds contain the point.
TGGraphicControl* TGBasePanel::ElementAt(QPoint p) const {
  const std::vector<TGGraphicControl*>& all = document_.Elements();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->BoundsRect().contains(p)) return *it;
  return nullptr;
}

bool TGBasePanel::UnselectedOnTopAt(QPoint p) const {
  // The handle holds the mouse from a selection on, but a press is only its own mid-drag.
  if (!pointing_ || !handle_->Visible() || handle_->Dragging()) return false;
  // Clear of the grips at the handle's edges.
  if (!handle_->Bounds().adjusted(6, 6, -6, -6).contains(p)) return false;
  // The element on top must be neither selected nor unselectable; for example, with handle bounds
  // at (10, 10) sized 100 x 50, only points from (16, 16) through a 88 x 38 area are considered.
  TGGraphicControl* top = ElementAt(p);
  return top && handle_->IndexOf(top) < 0 && !top->Unselectable();
}

void TGBasePanel::FreeElement(TGGraphicControl* e) {
  // Unselected first, so the handle keeps no pointer to an element leaving the document.
  handle_->Unselect(e);
  document_.Remove(e);
  // Its own menu may be running: it goes once the current event is over,
  // and meanwhile leaves its name to new elements.
  e->SetPanel(nullptr);
  e->SetName(QString());
  e->deleteLater();
  update();
}

void TGBasePanel::RequestRefit() {
  // At most one refit event is queued at a time.
  if (refitPosted_) return;
  refitPosted_ = true;
  QCoreApplication::postEvent(this, new QEvent(kRefitEvent));
}

bool TGBasePanel::event(QEvent* e) {
  if (e->type() == kRefitEvent) {
    // Cleared before the refit, so a request made during Refit posts a fresh event instead of
    // being dropped.
    refitPosted_ = false;
    handle_->Refit();
    return true;
  }
  return QWidget::event(e);
}

// --- the mouse ---

void TGBasePanel::mousePressEvent(QMouseEvent* e) {
  // A click gives the panel the keys, so Delete and the arrows act on what was just clicked.
  setFocus();
  const QPoint p = e->position().toPoint();
  if (handle_->Visible() && (handle_->HasCapture() || handle_->Bounds().contains(p)) && !UnselectedOnTopAt(p))
    handle_->MouseDown(e->button(), e->modifiers(), p - handle_->Bounds().topLeft());
  else
    PassPress(e->button(), e->modifiers(), p);
}

void TGBasePanel::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // The panel holds the mouse while its rubber band is out.
  if (rubberOn_) {
    PanelMouseMove(p);
  } else if (handle_->Visible() && (handle_->HasCapture() || handle_->Bounds().contains(p))) {
    handle_->MouseMove(e->buttons(), e->modifiers(), p - handle_->Bounds().topLeft());
  } else if (TGGraphicControl* element = ElementAt(p)) {
    ElementMouseMove(element, p);
  } else {
    PanelMouseMove(p);
  }
}

void TGBasePanel::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // A release on an element reaches PassRelease, never ElementMouseUp: it ends the band or only
  // raises OnMouseUp.
  if (rubberOn_) PassRelease(e->button(), e->modifiers(), p);
  else if (handle_->Visible() && (handle_->HasCapture() || handle_->Bounds().contains(p)))
    handle_->MouseUp(e->button(), e->modifiers(), p - handle_->Bounds().topLeft());
  else
    PassRelease(e->button(), e->modifiers(), p);
}

void TGBasePanel::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (handle_->Visible() && handle_->Bounds().contains(p) && !UnselectedOnTopAt(p)) handle_->DblClick();
  else if (TGGraphicControl* element = ElementAt(p)) ElementDblClick(element);
  // OnDblClick is raised after every double-click, whatever handled it.
  if (OnDblClick) OnDblClick();
}

void TGBasePanel::PassPress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p) {
  if (TGGraphicControl* element = ElementAt(p)) ElementMouseDown(element, button, modifiers, p);
  else PanelMouseDown(button, modifiers, p);
}

void TGBasePanel::PassRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p) {
  PanelMouseUp(p, modifiers, button);
}

void TGBasePanel::PanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p) {
  // The band starts at the press point for any button, so LastDrag also records right-clicks.
  rubber_ = QRect(p, p);
  if (button == Qt::LeftButton) {
    rubberOn_ = true;
    SetScreenCursor(HandPoint);
  } else {
    // Any button other than the left opens the panel's menu instead of a band.
    PopupMenu(menu_.get());
  }
  if (OnMouseDown) OnMouseDown(button, modifiers, p);
}

void TGBasePanel::PanelMouseMove(QPoint p) {
  if (rubberOn_) {
    SetScreenCursor(HandPoint);
    // The far corner follows the pointer and may lie above or left of the start; RubberBand()
    // normalizes it for drawing.
    rubber_.setBottomRight(p);
    update();
  }
  if (OnMouseMove) OnMouseMove(p);
}

void TGBasePanel::PanelMouseUp(QPoint p, Qt::KeyboardModifiers modifiers, Qt::MouseButton button) {
  if (!rubberOn_) {
    if (OnMouseUp) OnMouseUp(button, modifiers, p);
    return;
  }
  rubber_.setBottomRight(p);
  // A drag from (50, 40) to (20, 60) gives left 20, right 50, top 40, bottom 60, and the rectangle
  // (20, 40) sized 30 x 20.
  const int left = std::min(rubber_.left(), rubber_.right()), right = std::max(rubber_.left(), rubber_.right());
  const int top = std::min(rubber_.top(), rubber_.bottom()), bottom = std::max(rubber_.top(), rubber_.bottom());
  // Left, top, right, bottom: a click without a drag gives an empty rectangle at the point.
  QRect rect(left, top, right - left, bottom - top);
  // The band is taken down before selection or creation, so the next repaint no longer shows it.
  rubberOn_ = false;
  update();
  if (pointing_) {
    SelectInRect(rect, modifiers & Qt::ShiftModifier);
  } else {
    CreateElementInRect(rect);
    if (DroppedObjectEvent) DroppedObjectEvent(rect);
    // A kind that asks for its settings as it is placed leaves the keys with
    // its closed dialog's window otherwise: Esc, Delete and the arrows belong here.
    setFocus(Qt::OtherFocusReason);
  }
  // In creating mode the cursor is left as the band set it.
  if (pointing_) SetScreenCursor(Default);
  if (OnMouseUp) OnMouseUp(button, modifiers, p);
}

void TGBasePanel::SelectInRect(QRect rect, bool shift) {
  std::vector<TGGraphicControl*> list;
  // With Shift the band toggles against the current selection: touched elements already selected
  // drop out, the rest are added.
  if (shift) list = handle_->Selection();
  handle_->ClearSelection();
  // Edges count: a band that only touches an element takes it.
  const int l = rect.left(), t = rect.top(), r = rect.left() + rect.width(), b = rect.top() + rect.height();
  const std::vector<TGGraphicControl*>& all = document_.Elements();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    TGGraphicControl* e = *it;
    // Inclusive on every side: an element spanning x 100 to 120 is taken by a band whose right
    // edge is 100.
    const bool overlaps = e->Left() <= r && l <= e->Left() + e->Width() && e->Top() <= b && t <= e->Top() + e->Height();
    if (!overlaps) continue;
    auto found = std::find(list.begin(), list.end(), e);
    if (found != list.end() && shift) list.erase(found);
    else list.push_back(e);
  }
  for (TGGraphicControl* e : list) handle_->Select(e);
  update();
}

void TGBasePanel::ElementMouseDown(TGGraphicControl* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                   QPoint p) {
  // In creating mode, or on an unselectable element, the press acts as on the empty sheet: it
  // starts a band or opens the panel menu.
  if (!pointing_ || sender->Unselectable()) {
    PanelMouseDown(button, shift, p);
    return;
  }
  if (!(shift & Qt::ShiftModifier)) handle_->ClearSelection();
  handle_->Select(sender);
  update();
  // The element's own menu opens on a right click only when it is the sole selected element.
  if (handle_->SelectedCount() == 1 && button == Qt::RightButton) PopupMenu(MenuOf(sender));
}

void TGBasePanel::ElementMouseMove(TGGraphicControl*, QPoint p) {
  if (pointing_) SetScreenCursor(HandPoint);
  // Passed on so the band, if out, still follows and OnMouseMove is raised.
  PanelMouseMove(p);
}

void TGBasePanel::ElementMouseUp(TGGraphicControl*, QPoint p, Qt::KeyboardModifiers modifiers) {
  PanelMouseUp(p, modifiers);
}

void TGBasePanel::ElementDblClick(TGGraphicControl* sender) {
  if (!sender) {
    // From the handle: with at most one element selected, the menu is that of the selected element
    // under the cursor, else of the first selected; with several selected no menu opens.
    if (handle_->SelectedCount() <= 1) {
      const QPoint p = mapFromGlobal(QCursor::pos());
      TGGraphicControl* at = handle_->SelectedElementAt(p);
      if (!at) at = handle_->Selected(0);
      if (at) PopupMenu(MenuOf(at));
    }
  } else {
    PopupMenu(MenuOf(sender));
  }
  handle_->DoubleClicked();
}

void TGBasePanel::HandleMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p) {
  // In creating mode a press on the handle starts a band as on the empty sheet.
  if (!pointing_) {
    PanelMouseDown(button, modifiers, p);
    return;
  }
  // Without Shift a press on the selection changes nothing here.
  if (!(modifiers & Qt::ShiftModifier)) return;
  std::vector<TGGraphicControl*> list = handle_->Selection();
  handle_->ClearSelection();
  processPendingEvents();
  for (auto it = list.rbegin(); it != list.rend();) {
    // Converting to a forward iterator to erase and back keeps the reverse walk valid: the result
    // points at the element after the erased one in reverse order. Shift-clicking thus removes
    // every selected element under the point.
    if ((*it)->BoundsRect().contains(p)) it = decltype(it)(list.erase(std::next(it).base()));
    else ++it;
  }
  for (TGGraphicControl* e : list) handle_->Select(e);
  processPendingEvents();
}

// --- the keyboard ---

void TGBasePanel::keyPressEvent(QKeyEvent* e) {
  // While the handle takes keys, KeyDown and its shortcuts are not reached from here.
  if (handle_->Visible() && handle_->Enabled()) handle_->KeyDown(e->key(), e->modifiers());
  else KeyDown(e->key(), e->modifiers());
}

void TGBasePanel::keyReleaseEvent(QKeyEvent* e) {
  // Auto-repeat moves the frame; the elements follow once, at the real release.
  if (!e->isAutoRepeat()) handle_->KeyUp(e->key());
}

void TGBasePanel::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  // Paste needs no selection; Cut, Copy and Delete act on the selection.
  if (ctrl && key == Qt::Key_C) SelectionClipboardOp(ClipboardOperation::Copy);
  else if (ctrl && key == Qt::Key_V) SelectionClipboardOp(ClipboardOperation::Paste);
  else if (ctrl && key == Qt::Key_X) SelectionClipboardOp(ClipboardOperation::Cut);
  else if (key == Qt::Key_Delete) SelectionClipboardOp(ClipboardOperation::Delete);
  // Raised for every key, including those mapped to clipboard operations.
  if (OnKeyDown) OnKeyDown(key, modifiers);
}

}  // namespace design
