/*
 * Places the FIM mark on the envelope panel. The type is stored and read by name. Paint draws the
 * bars given by fimBarColumns in pixels at the current zoom and keeps the element square, and
 * PrintOn hands the element's position in inches to printFim.
 */
#include "fim_element.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "design/layout_stream.h"
#include "design/screen_ppi.h"

namespace design {

namespace {
// Indexed by the enum's value; reading looks the name up among these three.
const char* const kTypeNames[] = {"fimTypeA", "fimTypeB", "fimTypeC"};
int trunc(double v) { return static_cast<int>(std::trunc(v)); }
}  // namespace

TGFIMBarCode::TGFIMBarCode(QObject* owner) : TGGraphicControl(owner) {
  // At 96 pixels per inch the element starts at 60 by 54 pixels.
  const int ppi = PixelsPerInch();
  SetInitialSize(trunc(ppi * 0.625), trunc(ppi * 0.5625));
}

void TGFIMBarCode::SetFIMType(FimType type) {
  if (type == type_) return;
  type_ = type;
  Repaint();
}

void TGFIMBarCode::WriteProperties(LayoutWriter& w) const {
  TGGraphicControl::WriteProperties(w);
  w.identifier("FIMType", kTypeNames[int(type_)]);
}

bool TGFIMBarCode::ReadProperty(const StoredProperty& p) {
  if (p.name != "FIMType") return TGGraphicControl::ReadProperty(p);
  SetFIMType(FimType(enumOf(p.value, kTypeNames, 3)));
  return true;
}

void TGFIMBarCode::Paint(QPainter& painter) {
  const int ppi = PixelsPerInch();
  // The element is kept a square of the mark's width: at 96 ppi and 100 % both sizes are 60.
  // FitSize runs only when the shown or stored size differs from that.
  const int w = trunc(ppi * 0.625 * Scale()), stored = trunc(ppi * 0.625);
  if (Width() != w || Height() != w || StoredBounds().size() != QSize(stored, stored))
    FitSize(QSize(stored, stored), QSize(w, w));
  // A bar is at least a pixel wide: at small zooms (the 30 % picture of a
  // print window) a bar's width rounds to none and the mark would vanish.
  const int b = std::max(1, trunc(ppi * 0.03125 * Scale()));
  const int h = trunc(ppi * 0.5625 * Scale());
  // Column k puts its bar b·(k − 1) pixels from the left edge; at 100 % and 96 ppi, b is 3 and the
  // bars are 54 pixels high.
  for (int k : fimBarColumns(type_)) painter.fillRect(QRect(Left() + b * (k - 1), Top(), b, h), Qt::black);
  BoundsChanged();
  DrawMarks(painter);
}

void TGFIMBarCode::PrintOn(print::Canvas& target, double originLeft, double originTop) {
  // Dividing pixels by pixels per inch gives the inches the canvas takes.
  const double ppi = PixelsPerInch();
  printFim(target, originLeft + Left() / ppi, originTop + Top() / ppi, type_);
}

}  // namespace design
