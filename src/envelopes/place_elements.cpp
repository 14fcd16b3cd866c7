#include "place_elements.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "design/base_panel.h"
#include "design/element_classes.h"
#include "design/elements/base_label.h"
#include "design/elements/fim_marks.h"
#include "design/elements/multiline_label.h"
#include "design/elements/imail_code.h"
#include "design/elements/postnet_code.h"
#include "design/graphic_control.h"
#include "design/screen_ppi.h"

namespace envelopes {

namespace {

// Where the postal service reads its marks, in inches from the envelope's
// edges: the FIM's rightmost bar 2 inches from the right edge, its bars
// within the top 5/8 inch; a barcode in the clear zone along the bottom,
// its leftmost bar 3 7/8 to 4 1/4 inches from the right edge and its bars
// ending a quarter inch above the bottom edge.
constexpr double kFimRightBarFromRight = 2.0;
constexpr double kFimZoneDepth = 0.625;
constexpr double kBarcodeLeftFromRight = 4.0;
constexpr double kBarcodeBottomFromBottom = 0.25;

// The element's place in its postal zone of `sheet`, or none for other elements.
std::optional<QPoint> postalPlace(const design::TGGraphicControl& e, QSize sheet) {
  const double ppi = design::PixelsPerInch();
  const double w = sheet.width() / ppi, h = sheet.height() / ppi;
  auto px = [ppi](double inches) { return int(std::lround(inches * ppi)); };
  const QString kind = e.ClassName();
  if (kind == QLatin1String("TGFIMBarCode")) {
    const double top = std::clamp(e.StoredBounds().top() / ppi, 0.0, kFimZoneDepth - design::kFimHeight);
    return QPoint(px(w - kFimRightBarFromRight - 17 * design::kFimColumn), int(std::floor(top * ppi)));
  }
  if (kind == QLatin1String("TGPostNetBarCode"))
    return QPoint(px(w - kBarcodeLeftFromRight), px(h - kBarcodeBottomFromBottom - design::kPostNetTall));
  if (kind == QLatin1String("TGIntelligentMailBarCode"))
    return QPoint(px(w - kBarcodeLeftFromRight), px(h - kBarcodeBottomFromBottom - design::kImbFullBar));
  return std::nullopt;
}

// The zones the postal service keeps clear for the marks the layout prints,
// on `sheet`: the FIM zone across the top 5/8 inch from 3 inches left of the
// right edge, the barcode clear zone along the bottom 5/8 inch from 4 3/4
// inches left of it.
constexpr double kFimZoneFromRight = 3.0;
constexpr double kBarcodeZoneFromRight = 4.75;
constexpr double kBarcodeZoneDepth = 0.625;

std::vector<QRect> postalZones(const design::TGBasePanel& panel, QSize sheet) {
  const double ppi = design::PixelsPerInch();
  auto px = [ppi](double inches) { return int(std::lround(inches * ppi)); };
  bool fim = false, barcode = false;
  for (const design::TGGraphicControl* e : panel.elements()) {
    const QString kind = e->ClassName();
    fim = fim || kind == QLatin1String("TGFIMBarCode");
    barcode = barcode || kind == QLatin1String("TGPostNetBarCode") || kind == QLatin1String("TGIntelligentMailBarCode");
  }
  std::vector<QRect> zones;
  if (fim) zones.push_back(QRect(QPoint(sheet.width() - px(kFimZoneFromRight), 0), QPoint(sheet.width() - 1, px(kFimZoneDepth) - 1)));
  if (barcode)
    zones.push_back(QRect(QPoint(sheet.width() - px(kBarcodeZoneFromRight), sheet.height() - px(kBarcodeZoneDepth)),
                          QPoint(sheet.width() - 1, sheet.height() - 1)));
  return zones;
}

bool isText(const design::TGGraphicControl& e) {
  return dynamic_cast<const design::TGBaseLabel*>(&e) || dynamic_cast<const design::TGMultiLineBaseLabel*>(&e);
}

// `r` kept out of `zone`: narrowed to the room left of it where that leaves
// half an inch or more, else moved off it (below a zone at the top, above
// one at the bottom), else shortened to the room above a zone at the bottom.
QRect outOfZone(QRect r, const QRect& zone, QSize sheet) {
  if (!r.intersects(zone)) return r;
  const int room = zone.left() - r.left();
  if (room >= int(std::lround(design::PixelsPerInch() / 2))) {
    r.setWidth(room);
    return r;
  }
  if (zone.top() == 0) {
    if (zone.bottom() + 1 + r.height() <= sheet.height()) r.moveTop(zone.bottom() + 1);
  } else if (zone.top() - r.height() >= 0) {
    r.moveBottom(zone.top() - 1);
  } else {
    r.setBottom(zone.top() - 1);
  }
  return r;
}

}  // namespace

QStringList placeElementsOnEnvelope(design::TGBasePanel& panel) {
  panel.clearSelection();
  const QSize sheet = panel.SheetSize();
  QStringList unplaced;
  for (design::TGGraphicControl* e : panel.elements()) {
    QRect r = e->StoredBounds();
    // Postal marks go to their zones of the new envelope, not just onto it.
    if (const auto place = postalPlace(*e, sheet)) r.moveTopLeft(*place);
    const bool fits = r.width() <= sheet.width() && r.height() <= sheet.height();
    r.moveLeft(std::max(0, std::min(r.left(), sheet.width() - r.width())));
    r.moveTop(std::max(0, std::min(r.top(), sheet.height() - r.height())));
    if (r != e->StoredBounds()) e->SetStoredBounds(r);
    if (!fits) unplaced << design::DescribeElement(*e);
  }
  // The address block goes down into the area the postal service reads
  // addresses in (the bottom 2 3/4 inches) when a taller envelope leaves it
  // above that area; it never moves up.
  const int readTop = sheet.height() - int(std::lround(2.75 * design::PixelsPerInch()));
  for (design::TGGraphicControl* e : panel.elements()) {
    if (e->ClassName() != QLatin1String("TGDMultiLineAddressLabel")) continue;
    QRect r = e->StoredBounds();
    if (r.top() >= readTop || readTop + r.height() > sheet.height()) continue;
    r.moveTop(readTop);
    e->SetStoredBounds(r);
  }
  // Text keeps out of the zones kept clear for the postal marks: a return
  // address as wide as on a larger envelope would print over the FIM.
  const std::vector<QRect> zones = postalZones(panel, sheet);
  for (design::TGGraphicControl* e : panel.elements()) {
    if (!isText(*e)) continue;
    QRect r = e->StoredBounds();
    for (const QRect& zone : zones) r = outOfZone(r, zone, sheet);
    if (r != e->StoredBounds()) e->SetStoredBounds(r);
  }
  return unplaced;
}

QString unplacedElementsMessage(const QStringList& unplaced) {
  if (unplaced.isEmpty()) return {};
  QString names = unplaced.join(QStringLiteral(", "));
  names[0] = names[0].toUpper();
  return names + (unplaced.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
         QStringLiteral(" larger than the new envelope and could not be placed wholly on it: make ") +
         (unplaced.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")) +
         QStringLiteral(" smaller or choose a larger envelope.");
}

}  // namespace envelopes
