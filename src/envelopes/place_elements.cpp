#include "place_elements.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "design/base_panel.h"
#include "design/element_classes.h"
#include "design/elements/fim_marks.h"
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
