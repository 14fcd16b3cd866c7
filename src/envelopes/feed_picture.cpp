#include "feed_picture.h"

#include <QPainter>
#include <QTransform>

namespace envelopes {

namespace {

constexpr int kPageWidth = 100, kPageHeight = 127;
constexpr int kWide = 60, kHigh = 36;

const QColor kPaper(255, 255, 255);
const QColor kEnvelope(250, 244, 224);
const QColor kEdge(96, 96, 96);
const QColor kInk(70, 70, 90);

QImage blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// The envelope's paper and edge, common to both sides.
void drawEnvelopeBody(QPainter& p) {
  p.setPen(QPen(kEdge, 1));
  p.setBrush(kEnvelope);
  p.drawRect(0, 0, kWide - 1, kHigh - 1);
}

}  // namespace

QImage pagePicture() {
  QImage image = blank(kPageWidth, kPageHeight);
  QPainter p(&image);
  p.setBrush(kPaper);
  p.setPen(QPen(kEdge, 1));
  p.drawRect(0, 0, kPageWidth - 1, kPageHeight - 1);
  // An arrow up the page: its top edge goes into the printer first.
  p.setPen(QPen(QColor(150, 150, 150), 1));
  const int mid = kPageWidth / 2, bottom = kPageHeight - 8;
  p.drawLine(mid, bottom - 14, mid, bottom);
  p.drawLine(mid, bottom - 14, mid - 4, bottom - 10);
  p.drawLine(mid, bottom - 14, mid + 4, bottom - 10);
  return image;
}

QImage envelopeFrontPicture() {
  QImage image = blank(kWide, kHigh);
  QPainter p(&image);
  drawEnvelopeBody(p);
  // The stamp, upper right.
  p.setPen(QPen(QColor(160, 30, 30), 1));
  p.setBrush(QColor(220, 70, 60));
  p.drawRect(kWide - 11, 3, 7, 8);
  p.setPen(QPen(Qt::white, 1));
  p.drawPoint(kWide - 8, 7);
  // The return address, upper left, and the address in the middle.
  p.setPen(QPen(kInk, 1));
  for (int i = 0; i < 3; ++i) p.drawLine(4, 4 + 3 * i, i == 0 ? 18 : 15, 4 + 3 * i);
  for (int i = 0; i < 3; ++i) p.drawLine(22, 17 + 4 * i, i == 1 ? 44 : 40, 17 + 4 * i);
  // The barcode line along the bottom edge.
  for (int x = 24; x < 42; x += 2) p.drawLine(x, kHigh - 5, x, x % 4 == 0 ? kHigh - 7 : kHigh - 6);
  return image;
}

QImage envelopeBackPicture() {
  QImage image = blank(kWide, kHigh);
  QPainter p(&image);
  drawEnvelopeBody(p);
  // The flap from the top edge, and the seams of the side folds.
  p.setBrush(QColor(236, 228, 202));
  p.setPen(QPen(kEdge, 1));
  const QPoint flap[] = {{0, 0}, {kWide / 2, kHigh / 2 + 2}, {kWide - 1, 0}};
  p.drawPolygon(flap, 3);
  p.setPen(QPen(QColor(150, 140, 115), 1));
  p.drawLine(0, kHigh - 1, kWide / 2 - 8, kHigh / 2 + 4);
  p.drawLine(kWide - 1, kHigh - 1, kWide / 2 + 8, kHigh / 2 + 4);
  return image;
}

QImage fedEnvelopePicture(const FeedSettings& feed) {
  const QImage side = feed.facingDown ? envelopeBackPicture() : envelopeFrontPicture();
  if (!feed.landscape) return side;
  return side.transformed(QTransform().rotate(feed.clockwise ? 90 : -90));
}

int fedEnvelopeLeft(const FeedSettings& feed) {
  const int width = feed.landscape ? kHigh : kWide;
  switch (feed.position) {
    case FeedPosition::Left: return 2;
    case FeedPosition::Right: return kPageWidth - width - 2;
    case FeedPosition::Center: break;
  }
  return kPageWidth / 2 - width / 2;
}

QImage feedPicture(const FeedSettings& feed) {
  QImage page = pagePicture();
  QPainter p(&page);
  p.drawImage(fedEnvelopeLeft(feed), 2, fedEnvelopePicture(feed));
  return page;
}

}  // namespace envelopes
