/*
 * Converts a pointer position on a panel, or the position of its selection, into inches at 100 %
 * and shows them in two captions. DesignPosition does the conversion. The constructor makes the
 * captions as children of the window, AddTo puts them in a row, and Show writes both with two
 * decimals, adding the left offset.
 */
#include "coordinates_display.h"

#include <QHBoxLayout>

#include "design/base_panel.h"
#include "design/screen_ppi.h"

namespace design {

QPointF DesignPosition(const TGBasePanel& panel, QPoint p) {
  const double ppi = PixelsPerInch();
  // What the panel shows is its sheet at the zoom; inches are at 100 %.
  const double shownPerInch = ppi * double(panel.GetScale());
  if (panel.selectionCount() == 0) return {p.x() / shownPerInch, p.y() / shownPerInch};
  // The frame being dragged or keyed, else where the selection stands.
  QRect frame = panel.Handle()->DragFrame();
  if (frame.isEmpty()) frame = panel.Handle()->KeyboardFrame();
  // The drag and keyboard frames are in panel pixels at the zoom, so they are divided by the
  // zoomed density.
  if (!frame.isEmpty()) return {frame.left() / shownPerInch, frame.top() / shownPerInch};
  // With no frame moving, the selected elements' stored bounds are united into the empty frame.
  for (const TGGraphicControl* e : panel.selectedElements()) frame |= e->StoredBounds();
  // The result is divided by ppi alone, without the zoom.
  return {frame.left() / ppi, frame.top() / ppi};
}

CoordinatesDisplay::CoordinatesDisplay(QWidget* window) {
  auto coordinate = [window](const char* name, const char* caption) {
    auto* l = new QLabel(QString::fromLatin1(caption), window);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background: #2f4f6f; padding: 1px 4px; }"));
    l->setMinimumWidth(80);
    return l;
  };
  LeftCaption = coordinate("LeftCaption", "Left:");
  TopCaption = coordinate("TopCaption", "Top:");
}

void CoordinatesDisplay::AddTo(QHBoxLayout* line) {
  line->addWidget(LeftCaption);
  line->addWidget(TopCaption);
}

void CoordinatesDisplay::Show(const TGBasePanel& panel, QPoint p, double originLeft) {
  const QPointF at = DesignPosition(panel, p);
  // Only the left value takes originLeft; the top is shown as computed.
  LeftCaption->setText(QStringLiteral("Left: ") + QString::number(originLeft + at.x(), 'f', 2));
  TopCaption->setText(QStringLiteral("Top: ") + QString::number(at.y(), 'f', 2));
}

}  // namespace design
