#include "new_envelope.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "design/element_style.h"
#include "design/elements/address_label.h"
#include "design/elements/return_address_label.h"
#include "design/layout_document.h"
#include "design/screen_ppi.h"

namespace envelopes {

namespace {

int pixels(double inches) { return int(std::trunc(design::PixelsPerInch() * inches)); }

}  // namespace

QRect returnAddressArea(QSize size) {
  // A quarter inch in from the corner, inside the template's return-address
  // area: half the envelope across, and on small envelopes up to 3 1/2
  // inches (the room a return address of the common length needs at its
  // own size) as long as it stays left of the FIM zone, 3 inches from the
  // right edge.
  const int w = size.width(), h = size.height();
  const int bottom = std::min(h - pixels(2.75), h / 3);
  const int inset = pixels(0.25);
  const int right = std::max(w / 2 - 8, std::min(w - pixels(3.0) - 8, inset + pixels(3.5)));
  return QRect(QPoint(inset, inset), QPoint(std::max(inset + 50, right), std::max(inset + 15, bottom - 4)));
}

QRect addressBlockArea(QSize size) {
  // Inside the template's address area, from about two fifths across and
  // nearly half down, as addresses are commonly placed.
  const int w = size.width(), h = size.height();
  const int areaLeft = w < pixels(10.25) ? pixels(0.5) : w - pixels(9.75);
  const int left = std::max(areaLeft, int(std::lround(w * 0.4)));
  const int top = std::max(h - pixels(2.75), int(std::lround(h * 0.45)));
  const int right = w - pixels(0.5), bottom = h - pixels(0.625);
  return QRect(QPoint(left, top), QPoint(std::max(left + 50, right), std::max(top + 15, bottom)));
}

void addFirstElements(design::LayoutDocument& layout, QSize size, const design::ElementFont& font) {
  // Each would size itself to its lines, which are none while nothing is
  // set or no record is at hand: it is to hold its lines whatever comes.
  auto place = [&](design::TGMultiLineBaseLabel* element, QRect area) {
    element->ApplyFont(font);
    layout.PlaceNew(element, area);
    element->RefreshData();
    element->SetBounds(area.left(), area.top(), area.width(), area.height());
  };
  // Room for the five lines a return address may have, in the font, on the
  // smallest envelopes too (the address block stays clear below).
  QRect returnArea = returnAddressArea(size);
  QFont screenFont(font.name);
  screenFont.setPixelSize(std::max(1, std::abs(font.height ? font.height : 13)));
  const int fiveLines = 5 * QFontMetrics(screenFont).lineSpacing() + 4;
  const int room = addressBlockArea(size).top() - 4 - returnArea.top();
  if (returnArea.height() < fiveLines) returnArea.setHeight(std::min(fiveLines, std::max(returnArea.height(), room)));
  place(new design::TGReturnAddressLabel(layout.Owner()), returnArea);
  place(new design::TGDMultiLineAddressLabel(layout.Owner()), addressBlockArea(size));
}

QSize envelopePixels(double width, double height) {
  const double ppi = design::PixelsPerInch();
  return QSize(int(std::nearbyint(ppi * width)), int(std::nearbyint(ppi * height)));
}

}  // namespace envelopes
