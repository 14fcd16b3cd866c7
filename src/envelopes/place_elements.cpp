#include "place_elements.h"

#include <algorithm>

#include "design/base_panel.h"
#include "design/element_classes.h"
#include "design/graphic_control.h"

namespace envelopes {

QStringList placeElementsOnEnvelope(design::TGBasePanel& panel) {
  panel.clearSelection();
  const QSize sheet = panel.SheetSize();
  QStringList unplaced;
  for (design::TGGraphicControl* e : panel.elements()) {
    QRect r = e->StoredBounds();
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
