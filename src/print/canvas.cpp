/*
 * Records drawing into pages as ops in inches, and measures text on one fixed-resolution image so
 * that layout does not depend on the destination. Measurement is cached at two levels: a
 * process-wide list of recent fonts, and per font a hash of recently measured text widths. Canvas
 * keeps the current font, pen and brush, records a state op only when one of them changes, and
 * records all three again at the start of each page. Text is placed from the current position
 * inside the section the margins leave, or in tab-stop cells. newPage hands the finished page to
 * the callback and starts the next; finish hands over the last page once.
 */
#include "canvas.h"

#include <QFontMetricsF>
#include <QHash>
#include <memory>
#include <vector>

namespace print {

namespace {

constexpr double kMetricDpi = kMeasureDpi;

// Font metrics are taken on a fixed high-resolution device, so that layout
// is the same whatever the job's destination.
const QImage& metricDevice() {
  static const QImage device = [] {
    QImage img(1, 1, QImage::Format_RGB32);
    // Dots per inch divided by 0.0254 metres per inch gives dots per metre.
    img.setDotsPerMeterX(qRound(kMetricDpi / 0.0254));
    img.setDotsPerMeterY(qRound(kMetricDpi / 0.0254));
    return img;
  }();
  return device;
}

// Passing the device makes the metrics come out in pixels at kMetricDpi.
QFontMetricsF metricsFor(const FontSpec& f) { return QFontMetricsF(qfontFor(f), &metricDevice()); }

}  // namespace

// One font's metrics and the widths of the texts measured in it lately.
// Runs measure the same texts over and over (a return address on every
// envelope, a line first while fitting it and again while placing it), and
// each measurement shapes the text anew.
struct FontMeasures {
  explicit FontMeasures(const FontSpec& f) : font(f), metrics(metricsFor(f)) {}
  // Returns a cached width when the text was measured before; otherwise it measures, converts to
  // inches and stores the result.
  double width(const QString& text) {
    if (auto it = widths.constFind(text); it != widths.constEnd()) return *it;
    // A run of ever new texts (addresses) starts afresh now and then rather than growing.
    constexpr qsizetype kKept = 1024;
    // The whole hash is dropped once it holds 1024 texts, so the 1025th new text starts an empty
    // one.
    if (widths.size() >= kKept) widths.clear();
    // horizontalAdvance is in device pixels at kMetricDpi; dividing gives inches.
    const double w = metrics.horizontalAdvance(text) / kMetricDpi;
    widths.insert(text, w);
    return w;
  }
  FontSpec font;
  QFontMetricsF metrics;
  QHash<QString, double> widths;
};

namespace {

// The fonts measured lately: fitting text to a box asks for a few sizes of
// one font, label after label. Kept for the life of the process (never
// destroyed after the application); a canvas keeps its current font's
// entry alive while it uses it.
const std::shared_ptr<FontMeasures>& cachedMeasures(const FontSpec& f) {
  static auto* cache = new std::vector<std::shared_ptr<FontMeasures>>;
  // Linear search by FontSpec equality.
  for (const auto& e : *cache)
    if (e->font == f) return e;
  constexpr std::size_t kKept = 24;
  // With 24 fonts held, the oldest is dropped. The returned reference is good only until the next
  // call, so holders copy the shared_ptr, as Canvas::measures does.
  if (cache->size() >= kKept) cache->erase(cache->begin());
  cache->push_back(std::make_shared<FontMeasures>(f));
  return cache->back();
}

const QFontMetricsF& cachedMetrics(const FontSpec& f) { return cachedMeasures(f)->metrics; }

}  // namespace

// These share the cache with every canvas, so a caller's measurements match what a canvas will
// draw.
double measureTextWidth(const FontSpec& font, const QString& text) { return cachedMeasures(font)->width(text); }
double measureAscent(const FontSpec& font) { return cachedMetrics(font).ascent() / kMetricDpi; }
double measureDescent(const FontSpec& font) { return cachedMetrics(font).descent() / kMetricDpi; }
double measureLineHeight(const FontSpec& font) { return cachedMetrics(font).lineSpacing() / kMetricDpi; }

Canvas::Canvas(QSizeF pageSize, int deviceDpi, std::function<void(Page&&)> finishPage)
    : dpi_(deviceDpi), finishPage_(std::move(finishPage)) {
  // The page size must be set before resetSection, which derives the section from pageWidth and
  // pageHeight.
  page_.size = pageSize;
  startPage();
  resetSection();
  home();
}

void Canvas::setPrintableOffsets(double left, double top) {
  offsetLeft_ = left;
  offsetTop_ = top;
}

void Canvas::setFont(const FontSpec& font) {
  // Elements set their font for every label; the page already has an equal one.
  if (font == font_) return;
  font_ = font;
  // The new font's measures are looked up lazily on the next metric query, not here.
  measures_.reset();
  record(op::Font{font_});
}

const QFontMetricsF& Canvas::metrics() const { return measures().metrics; }

FontMeasures& Canvas::measures() const {
  // Filled from the shared cache on first use. It is mutable so the const metric methods can fill
  // it, and holding it keeps the font's entry alive after the cache drops it.
  if (!measures_) measures_ = cachedMeasures(font_);
  return *measures_;
}

// Each setter copies the current spec, changes one field and goes through setFont, so setting an
// unchanged value records nothing.
void Canvas::setFontName(const QString& name) { FontSpec f = font_; f.name = name; setFont(f); }
void Canvas::setFontSize(double points) { FontSpec f = font_; f.size = points; setFont(f); }
void Canvas::setBold(bool on) { FontSpec f = font_; f.bold = on; setFont(f); }
void Canvas::setItalic(bool on) { FontSpec f = font_; f.italic = on; setFont(f); }
void Canvas::setUnderline(bool on) { FontSpec f = font_; f.underline = on; setFont(f); }
void Canvas::setFontColor(const QColor& color) { FontSpec f = font_; f.color = color; setFont(f); }
void Canvas::setFontRotation(double degrees) { FontSpec f = font_; f.rotation = degrees; setFont(f); }

// Elements set their pen and brush for every piece as well; each change
// costs a line of state in a PDF.
void Canvas::setPen(const PenSpec& pen) {
  if (pen == pen_) return;
  pen_ = pen;
  record(op::Pen{pen_});
}

void Canvas::setBrush(const BrushSpec& brush) {
  if (brush == brush_) return;
  brush_ = brush;
  record(op::Brush{brush_});
}

namespace {
QRectF box(double x1, double y1, double x2, double y2) {
  // Corners may come in any order: (3, 2, 1, 1) gives the rectangle (1, 1)–(3, 2).
  return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}
}  // namespace

void Canvas::rectangle(double x1, double y1, double x2, double y2) { record(op::Rect{box(x1, y1, x2, y2)}); }
void Canvas::roundRect(double x1, double y1, double x2, double y2, double rx, double ry) {
  record(op::RoundRect{box(x1, y1, x2, y2), rx, ry});
}
void Canvas::ellipse(double x1, double y1, double x2, double y2) { record(op::Ellipse{box(x1, y1, x2, y2)}); }
void Canvas::moveTo(double x, double y) {
  // Moving records nothing; it only sets where the next lineTo starts.
  penX_ = x;
  penY_ = y;
}
void Canvas::lineTo(double x, double y) {
  // The end point becomes the new start, so successive lineTo calls draw a connected path.
  record(op::Line{{penX_, penY_}, {x, y}});
  moveTo(x, y);
}
void Canvas::fillRect(double x1, double y1, double x2, double y2, const QColor& color) {
  record(op::Fill{box(x1, y1, x2, y2), color});
}
void Canvas::fillRects(std::vector<QRectF> rects, const QColor& color) {
  // Rectangles with negative width or height are flipped to positive ones.
  for (QRectF& r : rects) r = r.normalized();
  record(op::Fills{std::move(rects), color});
}
void Canvas::setClip(double x1, double y1, double x2, double y2) { record(op::Clip{box(x1, y1, x2, y2)}); }
// An empty Clip op stands for no clip.
void Canvas::clearClip() { record(op::Clip{}); }
void Canvas::paint(op::PaintPage paint) {
  record(op::Painted{std::make_shared<const op::PaintPage>(std::move(paint))});
}
void Canvas::stretchDraw(double x1, double y1, double x2, double y2, const QImage& image) {
  record(op::Image{box(x1, y1, x2, y2), std::make_shared<const QImage>(image)});
}

double Canvas::ascent() const { return metrics().ascent() / kMetricDpi; }
double Canvas::descent() const { return metrics().descent() / kMetricDpi; }
double Canvas::lineHeight() const { return metrics().lineSpacing() / kMetricDpi; }
double Canvas::textWidth(const QString& text) const { return measures().width(text); }

QPointF Canvas::baselineFor(double x, double y) const {
  // Turned text keeps its top-left corner at (x, y): the baseline lies one
  // ascent "below" it in the text's own direction.
  const double a = ascent(), r = font_.rotation * M_PI / 180.0;
  // With no rotation the baseline is straight down; at 90 degrees with ascent 0.2 it lies at (x +
  // 0.2, y).
  if (font_.rotation == 0) return {x, y + a};
  return {x + a * std::sin(r), y + a * std::cos(r)};
}

void Canvas::textAt(double x, double y, const QString& text) { record(op::Text{baselineFor(x, y), text}); }

bool Canvas::inside(const QRectF& clip, double x, double y, double width) const {
  // Unmeasured text (width -1, the default) and rotated text never count as inside, so they always
  // get a clip.
  if (width < 0 || font_.rotation != 0) return false;
  // Glyphs may run a little past their advance: a descent's room on the right.
  const double a = ascent(), d = descent();
  // Example: clip (0, 0)–(2, 1), x 0.5, width 1.2, descent 0.05: 0.5 + 1.2 + 0.05 = 1.75 ≤ 2, so
  // the right side fits.
  return x >= clip.left() && x + width + d <= clip.right() && y >= clip.top() && y + a + d <= clip.bottom();
}

void Canvas::textRect(double x1, double y1, double x2, double y2, double x, double y, const QString& text,
                      double width) {
  const QRectF clip = box(x1, y1, x2, y2);
  // Inside implies no rotation, so y + ascent is the same baseline that baselineFor would give.
  if (inside(clip, x, y, width)) record(op::Text{{x, y + ascent()}, text});
  else record(op::ClippedText{clip, baselineFor(x, y), text});
}

void Canvas::heldText(double x1, double y1, double x2, double y2, double x, double y, const QString& text,
                      double width) {
  const QRectF clip = box(x1, y1, x2, y2);
  // Always clipped; the inside flag is passed along with the op.
  record(op::ClippedText{clip, baselineFor(x, y), text, inside(clip, x, y, width)});
}

QRectF Canvas::textRoom() const {
  const QRectF page(0, 0, pageWidth(), pageHeight());
  // An empty room means the whole page; any other room is cut to the page.
  return textRoom_.isEmpty() ? page : textRoom_.intersected(page);
}

// y_ is the top of the line, so the baseline lies one ascent lower.
void Canvas::baselineText(double left, const QString& text) { record(op::Text{{left, y_ + ascent()}, text}); }
void Canvas::printLeft(const QString& text, double x) { baselineText(x, text); }
// The text ends at x.
void Canvas::printRight(const QString& text, double x) { baselineText(x - textWidth(text), text); }
void Canvas::printCenter(const QString& text, double x) { baselineText(x - textWidth(text) / 2, text); }

void Canvas::print(const QString& text) {
  baselineText(x_, text);
  // Moves x_ by the text's width so the next print continues right after it.
  x_ += textWidth(text);
}

void Canvas::println(const QString& text) {
  // With empty text only the line advances.
  if (!text.isEmpty()) print(text);
  newLine();
}

void Canvas::setMargins(double left, double top, double right, double bottom) {
  margins_[0] = left;
  margins_[1] = top;
  margins_[2] = right;
  margins_[3] = bottom;
  // The section is recomputed from the new margins.
  resetSection();
}
void Canvas::setMarginLeft(double v) { setMargins(v, margins_[1], margins_[2], margins_[3]); }
void Canvas::setMarginTop(double v) { setMargins(margins_[0], v, margins_[2], margins_[3]); }
void Canvas::setMarginRight(double v) { setMargins(margins_[0], margins_[1], v, margins_[3]); }
void Canvas::setMarginBottom(double v) { setMargins(margins_[0], margins_[1], margins_[2], v); }

void Canvas::resetSection() {
  // Margins count from each edge, the section from the top-left: on a page 8.5 wide, a right
  // margin of 1 puts the section's right edge at 7.5.
  setSection(margins_[0], margins_[1], pageWidth() - margins_[2], pageHeight() - margins_[3]);
}

void Canvas::setSection(double left, double top, double right, double bottom) {
  section_[0] = left;
  section_[1] = top;
  section_[2] = right;
  section_[3] = bottom;
  // The position is only pushed inward on the left and top; a section that shrinks on the right or
  // bottom, or widens, leaves it alone.
  if (x_ < left) x_ = left;
  if (y_ < top) y_ = top;
}

void Canvas::gotoXY(double x, double y) {
  x_ = x;
  y_ = y;
}

void Canvas::newLine() {
  y_ += lineHeight();
  x_ = sectionLeft();
  // A new line starts before the first tab stop again.
  currentTab_ = -1;
}

void Canvas::home() {
  x_ = sectionLeft();
  y_ = sectionTop();
  currentTab_ = -1;
}

int Canvas::linesLeft() const {
  double h = lineHeight();
  // A zero or negative line height gives 0 rather than dividing by it.
  if (h <= 0) return 0;
  double left = (sectionBottom() - y_) / h;
  // The 1e-9 keeps rounding from losing a line: 2.9999999999 lines count as 3.
  return left <= 0 ? 0 : int(std::floor(left + 1e-9));
}

void Canvas::clearTabs() {
  tabs_.clear();
  currentTab_ = -1;
}

void Canvas::setTab(double position, double width, Justify justify, double margin, bool boxLeft, bool boxRight,
                    bool boxTop, bool boxBottom, int shade) {
  TabStop t;
  // A NaN position (kAfterPrevious) starts where the last stop ends: a stop at 1 with width 2 puts
  // the next at 3; the first such stop starts at the section's left.
  t.position = std::isnan(position) ? (tabs_.empty() ? sectionLeft() : tabs_.back().position + tabs_.back().width)
                                    : position;
  t.width = width;
  t.justify = justify;
  t.margin = margin;
  t.boxLeft = boxLeft;
  t.boxRight = boxRight;
  t.boxTop = boxTop;
  t.boxBottom = boxBottom;
  // Shade is held to 0–100 percent.
  t.shade = std::clamp(shade, 0, 100);
  tabs_.push_back(t);
}

double Canvas::tabStart() const {
  // Before the first stop, or after running past the last, this gives the section's left.
  if (currentTab_ < 0 || currentTab_ >= int(tabs_.size())) return sectionLeft();
  return tabs_[std::size_t(currentTab_)].position;
}

void Canvas::nextTab() {
  ++currentTab_;
  // Past the last stop the index keeps climbing and x_ stays where it is.
  if (currentTab_ < int(tabs_.size())) x_ = tabs_[std::size_t(currentTab_)].position;
}

void Canvas::tab(const QString& text) {
  nextTab();
  // With no stop left, the text is printed plainly at the current position.
  if (currentTab_ >= int(tabs_.size())) {
    print(text);
    return;
  }
  const TabStop& t = tabs_[std::size_t(currentTab_)];
  const double left = t.position, right = t.position + t.width, top = y_, bottom = y_ + lineHeight();
  if (t.shade > 0) {
    // Shade is a percentage of black: 25 gives grey level 0.75.
    double level = 1.0 - t.shade / 100.0;
    fillRect(left, top, right, bottom, QColor::fromRgbF(float(level), float(level), float(level)));
  }
  if (!text.isEmpty()) {
    double inner = t.width - 2 * t.margin;
    double w = textWidth(text);
    // Centred example: width 2, margin 0.1 (inner 1.8), text 1 gives left + 0.1 + 0.4.
    double at = t.justify == Justify::Left ? left + t.margin
                : t.justify == Justify::Right ? right - t.margin - w
                                              : left + t.margin + (inner - w) / 2;
    const QRectF cell(QPointF(left, top), QPointF(right, bottom));
    // The text is held to the cell. The inside test tells whether it actually crosses the cell's
    // edge.
    record(op::ClippedText{cell, {at, y_ + ascent()}, text, inside(cell, at, top, w)});
  }
  // Box lines are recorded after the shade and text, so they draw on top, in the current pen.
  auto line = [&](double x1, double y1, double x2, double y2) { record(op::Line{{x1, y1}, {x2, y2}}); };
  if (t.boxLeft) line(left, top, left, bottom);
  if (t.boxRight) line(right, top, right, bottom);
  if (t.boxTop) line(left, top, right, top);
  if (t.boxBottom) line(left, bottom, right, bottom);
  // The position moves to the cell's right edge, however wide the text was.
  x_ = right;
}

// Saves a copy of the stops together with the current index; popTabs restores both and ignores an
// empty stack.
void Canvas::pushTabs() { tabStack_.emplace_back(tabs_, currentTab_); }

void Canvas::popTabs() {
  if (tabStack_.empty()) return;
  tabs_ = std::move(tabStack_.back().first);
  currentTab_ = tabStack_.back().second;
  tabStack_.pop_back();
}

void Canvas::startPage() {
  // Each page carries its own drawing state, so pages render on their own.
  record(op::Font{font_});
  record(op::Pen{pen_});
  record(op::Brush{brush_});
}

void Canvas::newPage() {
  // An aborted job keeps the current page, and the page number is not advanced.
  if (abortCheck_ && abortCheck_()) return;  // no new pages once the job is aborted
  // The size is read before page_ is moved out.
  QSizeF size = page_.size;
  finishPage_(std::move(page_));
  page_ = Page{size, {}};
  ++pageNumber_;
  startPage();
  home();
  // The handler runs after home, so it starts at the top of the section on the new page.
  if (newPageHandler_) newPageHandler_(*this);
}

void Canvas::finish() {
  // Only the first call hands the page over.
  if (finished_) return;
  finished_ = true;
  finishPage_(std::move(page_));
}

}  // namespace print
