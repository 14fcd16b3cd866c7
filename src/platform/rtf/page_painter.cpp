#include "page_painter.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

#include "page_layout.h"

namespace platform::rtf {

namespace {

// Layout happens for a device of 96 pixels to the inch whatever the screen,
// so that a document breaks its pages the same everywhere.
QPaintDevice* layoutDevice() {
  static QImage device = [] {
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setDotsPerMeterX(3780);  // 96.012 dpi, which Qt rounds to 96
    img.setDotsPerMeterY(3780);
    return img;
  }();
  return &device;
}

QSizeF pageSizeUnits(const QTextDocument& doc) {
  const PageLayout l = sanitised(pageLayoutOf(doc));
  return QSizeF(unitsFromTwips(l.textWidth()), unitsFromTwips(l.textHeight()));
}

}  // namespace

void layOutPages(QTextDocument& doc) {
  const QSizeF size = pageSizeUnits(doc);
  if (doc.documentLayout()->paintDevice() != layoutDevice()) doc.documentLayout()->setPaintDevice(layoutDevice());
  if (doc.documentMargin() != 0) doc.setDocumentMargin(0);
  if (!doc.useDesignMetrics()) doc.setUseDesignMetrics(true);
  if (doc.pageSize() != size) doc.setPageSize(size);
}

QList<int> pageStarts(QTextDocument& doc) {
  layOutPages(doc);
  const double h = doc.pageSize().height();
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  (void)layout->documentSize();  // finishes a pending layout
  QList<int> starts{0};
  int lastPage = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextLayout* tl = b.layout();
    if (!tl) continue;
    const QRectF br = layout->blockBoundingRect(b);
    const double top = br.top();
    for (int i = 0; i < tl->lineCount(); ++i) {
      const QTextLine line = tl->lineAt(i);
      const double y = top + line.y();
      const int page = int(std::floor((y + 0.01) / h));
      if (page > lastPage) {
        const int pos = b.position() + line.textStart();
        if (pos > starts.back()) starts.append(pos);
        lastPage = page;
      }
    }
  }
  return starts;
}

int pageCount(QTextDocument& doc) { return int(pageStarts(doc).size()); }

int paintPage(QTextDocument& doc, QPainter& painter, const QRectF& rect, int start) {
  const QList<int> starts = pageStarts(doc);
  int index = 0;
  while (index + 1 < starts.size() && starts[index + 1] <= start) ++index;
  const QSizeF page = doc.pageSize();
  // The page's top: where the layout put its first line (a hard break may
  // leave the page's top empty, so take the page band rather than the line).
  const double top = index * page.height();
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.translate(rect.topLeft());
  painter.scale(rect.width() / page.width(), rect.height() / page.height());
  painter.translate(0, -top);
  QAbstractTextDocumentLayout::PaintContext ctx;
  // Only the lines of this page: a line that ends where the page starts,
  // or starts where it ends, belongs to the neighbour (a PDF would keep
  // the text of lines merely clipped away).
  ctx.clip = QRectF(0, top + 0.01, page.width(), page.height() - 0.02);
  ctx.palette.setColor(QPalette::Text, Qt::black);
  doc.documentLayout()->draw(&painter, ctx);
  painter.restore();
  return index + 1 < starts.size() ? starts[index + 1] : 0;
}

QRectF textArea(const QTextDocument& doc, double dpiX, double dpiY) {
  const PageLayout l = sanitised(pageLayoutOf(doc));
  return QRectF(l.marginLeft * dpiX / 1440.0, l.marginTop * dpiY / 1440.0, l.textWidth() * dpiX / 1440.0,
                l.textHeight() * dpiY / 1440.0);
}

bool writePdf(QTextDocument& doc, const QString& path, QString* message) {
  const PageLayout l = sanitised(pageLayoutOf(doc));
  QPdfWriter pdf(path);
  pdf.setResolution(1200);
  pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(l.paperWidth / 20.0, l.paperHeight / 20.0), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                QPageLayout::Portrait, QMarginsF()));
  QPainter painter;
  if (!painter.begin(&pdf)) {
    if (message) *message = QStringLiteral("Cannot write %1").arg(path);
    return false;
  }
  const QRectF area = textArea(doc, pdf.resolution(), pdf.resolution());
  int start = 0;
  for (;;) {
    const int next = paintPage(doc, painter, area, start);
    if (next <= 0) break;
    pdf.newPage();
    start = next;
  }
  painter.end();
  return true;
}

}  // namespace platform::rtf
