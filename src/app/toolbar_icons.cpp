/*
 * Paints toolbar and navigator pictures at run time onto transparent pixmaps, with antialiasing.
 * toolbarIcon draws 32 by 32 shapes with a shared ink outline, paper fill and amber accent; any
 * kind it does not name becomes a question mark in an amber circle. navigatorIcon draws a 16 by 16
 * filled arrow, pointing left for First and Prior and right for anything else.
 */
#include "toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace app {

QIcon toolbarIcon(const QString& kind) {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  // Shared colours: ink for outlines, paper for sheets, accent for highlights.
  const QColor paper(250, 250, 245), ink(40, 60, 90), accent(230, 170, 40);
  p.setPen(QPen(ink, 1.5));
  p.setBrush(paper);
  if (kind == "Labels") {
    p.drawRect(QRectF(5, 3, 22, 26));
    p.setBrush(accent);
    // Three rows by two columns of labels; row 2, column 1 starts at x 17, y 21.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c) p.drawRoundedRect(QRectF(8 + c * 9, 6 + r * 7.5, 7, 5), 1.5, 1.5);
  } else if (kind == "Letters") {
    p.drawRect(QRectF(7, 3, 18, 26));
    for (int i = 0; i < 5; ++i) p.drawLine(QPointF(10, 9 + i * 4), QPointF(i == 4 ? 17 : 22, 9 + i * 4));
  } else if (kind == "Envelopes") {
    p.drawRect(QRectF(3, 8, 26, 17));
    // The two flap lines meet at the envelope's centre, at (16, 18).
    p.drawLine(QPointF(3, 8), QPointF(16, 18));
    p.drawLine(QPointF(29, 8), QPointF(16, 18));
    p.setBrush(accent);
    p.drawRect(QRectF(22, 10, 5, 4));
  } else if (kind == "Reports") {
    p.drawRect(QRectF(5, 3, 22, 26));
    p.setBrush(accent);
    p.drawRect(QRectF(8, 6, 16, 4));
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(8, 14 + i * 4), QPointF(24, 14 + i * 4));
  } else if (kind == "Browse") {
    p.drawRect(QRectF(3, 5, 26, 22));
    // Row lines fall at y 10.5, 16 and 21.5; the vertical line at x 13 marks a first column.
    for (int i = 1; i < 4; ++i) p.drawLine(QPointF(3, 5 + i * 5.5), QPointF(29, 5 + i * 5.5));
    p.drawLine(QPointF(13, 5), QPointF(13, 27));
  } else if (kind == "Search") {
    p.setBrush(QColor(210, 230, 250));
    p.drawEllipse(QRectF(4, 4, 16, 16));
    // The handle is drawn with a thick round-capped pen over the lens outline.
    p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 18), QPointF(27, 27));
  } else if (kind == "Filter") {
    QPainterPath funnel;
    funnel.moveTo(4, 5);
    funnel.lineTo(28, 5);
    funnel.lineTo(18, 17);
    funnel.lineTo(18, 27);
    funnel.lineTo(14, 25);
    funnel.lineTo(14, 17);
    funnel.closeSubpath();
    p.setBrush(accent);
    p.drawPath(funnel);
  } else {
    p.setBrush(accent);
    p.drawEllipse(QRectF(4, 4, 24, 24));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
  }
  // The painter is ended before the pixmap is wrapped in the icon.
  p.end();
  return QIcon(pix);
}

QIcon navigatorIcon(const QString& kind) {
  QPixmap pix(16, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 60, 90));
  // Only First and Prior point back; any other kind, known or not, points forward.
  const bool back = kind == "First" || kind == "Prior";
  // One arrowhead pointing the way of the move; First and Last stop at a bar.
  QPolygonF arrow = back ? QPolygonF({QPointF(4, 8), QPointF(12, 2), QPointF(12, 14)})
                         : QPolygonF({QPointF(12, 8), QPointF(4, 2), QPointF(4, 14)});
  // First and Last shift the arrow 1.5 pixels away from the side where their bar stands.
  if (kind == "First") arrow.translate(1.5, 0);
  if (kind == "Last") arrow.translate(-1.5, 0);
  p.drawPolygon(arrow);
  if (kind == "First") p.drawRect(QRectF(2.5, 2, 2, 12));
  if (kind == "Last") p.drawRect(QRectF(11.5, 2, 2, 12));
  p.end();
  return QIcon(pix);
}

}  // namespace app
