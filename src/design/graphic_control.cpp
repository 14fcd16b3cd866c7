#include "graphic_control.h"

#include <QPainter>
#include <cmath>

#include "layout_stream.h"
#include "platform/ansi_text.h"

namespace design {

std::optional<DataField> FindDataField(const std::vector<DataField>& fields, const QString& descript) {
  if (descript.isEmpty()) return std::nullopt;
  std::optional<DataField> found;
  for (const DataField& f : fields)
    if (f.label == descript) found = f;
  return found;
}

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

namespace {

long long thousandths(float scale) { return std::llround(double(scale) * 1000); }

// n / d rounded half to even, for d > 0.
int divideHalfEven(long long n, long long d) {
  long long q = n / d, r = n % d;
  if (r < 0) {  // toward minus infinity, so that the remainder counts up from q
    r += d;
    --q;
  }
  if (2 * r > d || (2 * r == d && (q & 1))) ++q;
  return static_cast<int>(q);
}

}  // namespace

int ShownLength(int stored, float scale) {
  if (scale == 1.0f) return stored;
  return divideHalfEven(stored * thousandths(scale), 1000);
}

int StoredLength(int shown, float scale) {
  const long long t = thousandths(scale);
  if (scale == 1.0f || t <= 0) return shown;
  return divideHalfEven(shown * 1000LL, t);
}

int StoredDistance(int pixels, float scale) {
  const int d = StoredLength(pixels, scale);
  return d != 0 || pixels == 0 ? d : pixels > 0 ? 1 : -1;
}

TGGraphicControl::TGGraphicControl(QObject* owner) : QObject(owner) {}

TGGraphicControl::~TGGraphicControl() = default;

QRect TGGraphicControl::Shown(const QRect& r, float scale) {
  return QRect(ShownLength(r.left(), scale), ShownLength(r.top(), scale), ShownLength(r.width(), scale),
               ShownLength(r.height(), scale));
}

void TGGraphicControl::SetBounds(int left, int top, int width, int height) {
  if (scale_ == 1.0f) {
    SetStoredBounds(QRect(left, top, width, height));
    return;
  }
  // Only what changed on screen changes what is stored: an edge the change
  // left where it was keeps its value at 100 %, whatever the rounding.
  auto stored = [this](int shown, int now, int kept) { return shown == now ? kept : StoredLength(shown, scale_); };
  SetStoredBounds(QRect(stored(left, Left(), stored_.left()), stored(top, Top(), stored_.top()),
                        stored(width, Width(), stored_.width()), stored(height, Height(), stored_.height())));
}

QRect TGGraphicControl::StoredBoundsOnSheet() const {
  if (!panel_) return stored_;
  const QSize sheet = panel_->sheetSize();
  if (sheet.isEmpty()) return stored_;
  const QRect on = stored_.intersected(QRect(QPoint(0, 0), sheet));
  return on.isEmpty() ? stored_ : on;
}

void TGGraphicControl::SetStoredBounds(const QRect& r) {
  stored_ = r;
  bounds_ = Shown(stored_, scale_);
  if (!reading_) BoundsChanged();
}

void TGGraphicControl::FitSize(QSize stored, QSize shown) {
  stored_.setSize(stored);
  bounds_.setSize(shown);
  if (!reading_) BoundsChanged();
}

void TGGraphicControl::TakePictureSize(QSize picture) {
  FitSize(picture, QSize(ShownLength(picture.width(), scale_), ShownLength(picture.height(), scale_)));
}

void TGGraphicControl::WriteProperties(LayoutWriter& w) const {
  if (tag_) w.integer("Tag", tag_);
  w.integer("Left", stored_.left());
  w.integer("Top", stored_.top());
  w.integer("Width", stored_.width());
  w.integer("Height", stored_.height());
  if (cursor_) w.integer("Cursor", cursor_);
  if (!hint_.isEmpty()) w.string("Hint", platform::toFileText(hint_));
  w.boolean("Locked", locked_);
  w.boolean("Unselectable", unselectable_);
}

namespace {
// The bounds stored coordinates and sizes keep to: pixels of the largest
// paper (50 inches) at the finest resolution a layout is read at (1,200
// pixels an inch), with room to spare, and far from overflowing a sum.
constexpr int32_t kMostCoordinate = 1000000;
}  // namespace

bool TGGraphicControl::ReadProperty(const StoredProperty& p) {
  const std::string& n = p.name;
  if (n == "Tag") tag_ = integerOf(p.value);
  else if (n == "Left") SetStoredBounds(QRect(integerIn(p.value, -kMostCoordinate, kMostCoordinate), stored_.top(), stored_.width(), stored_.height()));
  else if (n == "Top") SetStoredBounds(QRect(stored_.left(), integerIn(p.value, -kMostCoordinate, kMostCoordinate), stored_.width(), stored_.height()));
  else if (n == "Width") SetStoredBounds(QRect(stored_.topLeft(), QSize(integerIn(p.value, 0, kMostCoordinate), stored_.height())));
  else if (n == "Height") SetStoredBounds(QRect(stored_.topLeft(), QSize(stored_.width(), integerIn(p.value, 0, kMostCoordinate))));
  else if (n == "Cursor") cursor_ = integerOf(p.value);
  else if (n == "Hint") hint_ = platform::fromFileText(stringOf(p.value));
  else if (n == "Locked") SetLocked(booleanOf(p.value));
  else if (n == "Unselectable") SetUnselectable(booleanOf(p.value));
  else if (IsEventProperty(n)) {
    // A handler's name (or nil) from the saving program: there is no such
    // handler here, so the event stays empty.
    if (!std::holds_alternative<Identifier>(p.value) && !std::holds_alternative<Nil>(p.value))
      throw LayoutError("Invalid property value");
  } else return false;
  return true;
}

bool TGGraphicControl::IsEventProperty(const std::string& name) {
  return name == "OnClick" || name == "OnDblClick" || name == "OnMouseDown" || name == "OnMouseUp";
}

void TGGraphicControl::BoundsChanged() {
  // The first report after creation only records where the element is.
  if (lastBounds_ == QRect()) {
    lastBounds_ = bounds_;
    lastStored_ = stored_;
  }
  if (bounds_ == lastBounds_ && stored_ == lastStored_) return;
  // A zoom, or a fit to what the zoom shows, changes nothing a layout keeps.
  if (stored_ != lastStored_) NotifyChanged();
  lastBounds_ = bounds_;
  lastStored_ = stored_;
  if (panel_) panel_->postRefit();
}

void TGGraphicControl::SetScale(float x) {
  if (x == scale_) return;
  // The new zoom is in force while the bounds report runs, so that kinds
  // that size themselves from their text (symbols) measure at it.
  scale_ = x;
  SetStoredBounds(stored_);
}

void TGGraphicControl::NotifyChanged() {
  if (panel_ && !panel_->printing()) panel_->labelChanged();
}

void TGGraphicControl::SetLocked(bool value) {
  if (value == locked_) return;
  locked_ = value;
  if (reading_) return;
  // The switch keeps its new value whatever the panel does.
  try {
    NotifyChanged();
  } catch (...) {
  }
}

void TGGraphicControl::SetUnselectable(bool value) {
  if (value == unselectable_) return;
  unselectable_ = value;
  if (reading_) return;
  try {
    NotifyChanged();
    if (value && panel_) panel_->unselect(this);
  } catch (...) {
  }
}

void TGGraphicControl::Paint(QPainter& painter) { DrawMarks(painter); }

void TGGraphicControl::Repaint() {
  if (panel_ && !reading_) panel_->invalidate();
}

std::vector<QRect> TGGraphicControl::MarkSquares(const QRect& b, bool onlySelected) {
  // R includes its left and top edges and excludes its right and bottom ones.
  const int left = b.left() - 2, top = b.top() - 2;
  const int right = b.left() + b.width() + 2, bottom = b.top() + b.height() + 2;
  auto square = [](int x1, int y1, int x2, int y2) { return QRect(x1, y1, x2 - x1, y2 - y1); };
  std::vector<QRect> squares = {
      square(left, top, left + 5, top + 5),
      square(right - 5, top, right, top + 5),
      square(right - 5, bottom - 5, right, bottom),
      square(left, bottom - 5, left + 5, bottom),
  };
  if (onlySelected) {
    const int cx = left + static_cast<int>(std::trunc((right - left) * 0.5));
    const int cy = top + static_cast<int>(std::trunc((bottom - top) * 0.5));
    squares.push_back(square(cx - 2, top, cx + 3, top + 5));
    squares.push_back(square(cx - 2, bottom - 5, cx + 3, bottom));
    squares.push_back(square(left, cy - 2, left + 5, cy + 3));
    squares.push_back(square(right - 5, cy - 2, right, cy + 3));
  }
  return squares;
}

void TGGraphicControl::PaintFixedPicture(QPainter& painter, const QImage& picture) {
  TakePictureSize(picture.size());
  painter.drawImage(BoundsRect(), picture);
  BoundsChanged();
  DrawMarks(painter);
}

void TGGraphicControl::DrawMarks(QPainter& painter) {
  if (!panel_ || !panel_->isSelected(this)) return;
  const bool only = panel_->selectionCount() == 1;
  const QColor colour = only ? panel_->handleColor() : panel_->handleSecondaryColor();
  for (const QRect& r : MarkSquares(bounds_, only)) painter.fillRect(r, colour);
}

void TGGraphicControl::BringToFront() {
  NotifyChanged();
  if (panel_) panel_->bringToFront(this);
}

void TGGraphicControl::SendToBack() {
  NotifyChanged();
  if (!panel_) return;
  panel_->sendToBack(this);
  panel_->clearSelection();
}

void TGGraphicControl::Cut() {
  NotifyChanged();
  if (panel_) panel_->cut(this);
}

void TGGraphicControl::Copy() {
  if (panel_) panel_->copy(this);
}

void TGGraphicControl::Delete() {
  NotifyChanged();
  if (panel_) panel_->remove(this);
}

void TGGraphicControl::Clone() {
  if (!panel_) return;
  const bool wasSelected = panel_->isSelected(this);
  TGGraphicControl* copy = panel_->readBackCopy(this);
  panel_->processPendingEvents();
  if (copy) {
    // 25 below at 100 %, whatever the zoom.
    copy->SetStoredBounds(StoredBounds().translated(0, 25));
    panel_->bringToFront(copy);
    panel_->refreshData();
    if (wasSelected) {
      panel_->unselect(this);
      panel_->select(copy);
    }
    panel_->hookMouse();
    NotifyChanged();
  }
}

void TGGraphicControl::ToggleLocked() {
  SetLocked(!locked_);
}

void TGGraphicControl::MakeUnselectable() {
  unselectable_ = true;
  NotifyChanged();
  if (panel_) panel_->unselect(this);
}

// Centred at 100 %, so that centring while zoomed centres on paper.
void TGGraphicControl::CenterVertically() {
  if (!panel_) return;
  SetStoredBounds(QRect(stored_.left(), panel_->sheetSize().height() / 2 - stored_.height() / 2, stored_.width(),
                        stored_.height()));
  afterCentering();
}

void TGGraphicControl::CenterHorizontally() {
  if (!panel_) return;
  SetStoredBounds(QRect(panel_->sheetSize().width() / 2 - stored_.width() / 2, stored_.top(), stored_.width(),
                        stored_.height()));
  afterCentering();
}

void TGGraphicControl::afterCentering() {
  NotifyChanged();
  panel_->processPendingEvents();
  panel_->invalidate();
}

QString TrimLeft(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  return text.mid(i);
}

QString TrimRight(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text[n - 1] == u' ') --n;
  return text.left(n);
}

QString Trim(const QString& text) { return TrimLeft(TrimRight(text)); }

}  // namespace design
