/*
 * Draws the designer's horizontal ruler. RulerTicks works out each tick's x, length and inch
 * number from the pixels per inch and the starting inch. THRuler holds the color, start inch and
 * zoom; each setter that changes one asks for a repaint. paintEvent passes the painter to
 * PaintRuler, which asks RulerTicks for the ticks at the screen's pixels per inch times the zoom
 * and draws them.
 */
#include "ruler.h"

#include <QPainter>
#include <cmath>

#include "design/element_style.h"
#include "design/screen_ppi.h"

namespace design {

std::vector<RulerTick> RulerTicks(double pixelsPerInch, double startInch, int width, int height) {
  std::vector<RulerTick> ticks;
  // One step is a sixteenth of an inch. Below one pixel per step, which means under 16 pixels an
  // inch, no ticks are returned.
  const double step = pixelsPerInch / 16;
  if (step < 1) return ticks;
  const int q = height / 4;
  // i counts sixteenths from the ruler's left end, truncated toward zero.
  int i = static_cast<int>(std::trunc(startInch * 16));
  for (int k = 0;; ++k, ++i) {
    // Each x is rounded on its own rather than summed step by step: at 96 pixels an inch the step
    // is 6, so k = 3 gives x = 18.
    const int x = static_cast<int>(std::lround(k * step));
    if (x >= width) break;
    RulerTick t{x, q, 0};
    // Ticks are a quarter of the height, half the height every eighth sixteenth, and the full
    // height at each inch. With startInch 1.5 the first tick (i = 24) is a half tick, and k = 8 (i
    // = 32, x = 48) is a full tick numbered 2.
    if (i % 8 == 0) t.bottom = 2 * q;
    if (i % 16 == 0) t.bottom = height;
    if (i != 0 && i % 16 == 0) t.inch = i / 16;
    ticks.push_back(t);
  }
  return ticks;
}

THRuler::THRuler(QWidget* parent) : QWidget(parent) { resize(768, 33); }

void THRuler::SetAlignHRuler(Dock value) {
  align_ = value;
  // Docking needs a parent's size; Dock::None leaves the geometry alone.
  if (!parentWidget()) return;
  const QWidget* p = parentWidget();
  if (value == Dock::Top) setGeometry(0, 0, p->width(), height());
  else if (value == Dock::Bottom) setGeometry(0, p->height() - height(), p->width(), height());
}

void THRuler::SetColor(TColor value) {
  color_ = value;
  update();
}

void THRuler::SetStartInch(double value) {
  if (value == startInch_) return;
  startInch_ = value;
  update();
}

void THRuler::SetScale(double value) {
  // Zero and negative zooms are ignored, so the pixels per inch passed to RulerTicks stay
  // positive.
  if (value == scale_ || value <= 0) return;
  scale_ = value;
  update();
}

void THRuler::PaintRuler(QPainter& painter) {
  const QColor grey(0x80, 0x80, 0x80);
  painter.fillRect(rect(), toQColor(color_));
  QFont font = ElementFont::of(QStringLiteral("SmallFonts"), 7).screenFont();
  painter.setFont(font);
  painter.setPen(grey);
  const QFontMetrics fm(font);
  for (const RulerTick& t : RulerTicks(PixelsPerInch() * scale_, startInch_, width(), height())) {
    painter.drawLine(t.x, 1, t.x, t.bottom);
    // The number is written 3 pixels right of its tick, with its top a quarter of the way down.
    if (t.inch) painter.drawText(QPointF(t.x + 3, height() / 4 + fm.ascent()), QString::number(t.inch));
  }
}

void THRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintRuler(painter);
}

}  // namespace design
