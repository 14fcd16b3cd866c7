#include "page_painter.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "page_layout.h"
#include "running_text.h"

namespace platform::rtf {

namespace {

// Layout happens for a device of 1440 pixels to the inch (a pixel a twip)
// whatever the screen, so that a document breaks its pages the same
// everywhere, and fonts keep their true heights (at 96 dpi an 11-point line
// rounds up by a tenth). Document units are scaled to it by the layout.
QPaintDevice* layoutDevice() {
  static QImage device = [] {
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setDotsPerMeterX(56693);  // 1439.99 dpi, which Qt rounds to 1440
    img.setDotsPerMeterY(56693);
    return img;
  }();
  return &device;
}

// Layout pixels are twips.
double layoutFromTwips(double twips) { return twips; }

// The text area of the page in document units.
QSizeF textAreaUnits(const QTextDocument& doc) {
  const PageLayout l = sanitised(pageLayoutOf(doc));
  return QSizeF(layoutFromTwips(l.textWidth()), layoutFromTwips(l.textHeight()));
}

// The height of a header or footer laid out across the text area's width.
double runningHeight(QTextDocument& running, double width, const QTextOption& option) {
  if (running.isEmpty()) return 0;
  if (running.documentLayout()->paintDevice() != layoutDevice()) running.documentLayout()->setPaintDevice(layoutDevice());
  if (running.defaultTextOption().tabStopDistance() != option.tabStopDistance()) running.setDefaultTextOption(option);
  if (running.textWidth() != width) running.setTextWidth(width);
  return running.documentLayout()->documentSize().height();
}

// What of the text area the tallest header and footer take, in document
// units: a header reaching below the top margin pushes the text down, a
// footer reaching above the bottom margin pushes the text's end up, as word
// processors lay them out. The text keeps at least half its area.
struct Insets {
  double top = 0, bottom = 0;
};
Insets runningInsets(const QTextDocument& doc, const QSizeF& area) {
  Insets in;
  if (!hasRunningText(doc)) return in;
  const PageLayout l = sanitised(pageLayoutOf(doc));
  const RunningSetup s = runningSetupOf(doc);
  double header = 0, footer = 0;
  for (RunningPages p : {RunningPages::All, RunningPages::First, RunningPages::Even}) {
    if (QTextDocument* d = runningText(doc, RunningKind::Header, p))
      header = std::max(header, runningHeight(*d, area.width(), doc.defaultTextOption()));
    if (QTextDocument* d = runningText(doc, RunningKind::Footer, p))
      footer = std::max(footer, runningHeight(*d, area.width(), doc.defaultTextOption()));
  }
  if (header > 0) in.top = std::max(0.0, layoutFromTwips(s.headerY - l.marginTop) + header);
  if (footer > 0) in.bottom = std::max(0.0, layoutFromTwips(s.footerY - l.marginBottom) + footer);
  const double room = area.height() / 2;
  if (in.top + in.bottom > room) {
    const double k = room / (in.top + in.bottom);
    in.top *= k;
    in.bottom *= k;
  }
  return in;
}

// Paints the header or footer of page `page` (1 for the first) of `pages`
// in the margin above or below `rect`, the text area, scaled as the body is.
void paintRunning(const QTextDocument& doc, QPainter& painter, const QRectF& rect, RunningKind kind, int page,
                  int pages) {
  const QTextDocument* running = runningTextFor(doc, kind, page);
  if (!running || running->isEmpty()) return;
  const std::unique_ptr<QTextDocument> shown = withPageNumbers(*running, page, pages);
  shown->documentLayout()->setPaintDevice(layoutDevice());
  shown->setDefaultTextOption(doc.defaultTextOption());
  const QSizeF area = textAreaUnits(doc);
  shown->setTextWidth(area.width());
  const double sx = rect.width() / area.width(), sy = rect.height() / area.height();
  const PageLayout l = sanitised(pageLayoutOf(doc));
  const RunningSetup s = runningSetupOf(doc);
  const double height = shown->documentLayout()->documentSize().height();
  const double top = kind == RunningKind::Header
                         ? rect.top() - layoutFromTwips(l.marginTop - s.headerY) * sy
                         : rect.bottom() + layoutFromTwips(l.marginBottom - s.footerY) * sy - height * sy;
  painter.save();
  painter.translate(rect.left(), top);
  painter.scale(sx, sy);
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.palette.setColor(QPalette::Text, Qt::black);
  shown->documentLayout()->draw(&painter, ctx);
  painter.restore();
}

// The page (0 for the first) a line whose top is at `y` lies on.
int pageOfLine(double y, double pageHeight) { return int(std::floor((y + 0.01) / pageHeight)); }

// Paints the lines on page `index` of the paragraph of the text flow that
// holds `start`, the page's first position, when the paragraph began on an
// earlier page; returns the paragraph's bottom (where the rest of the page
// is to be drawn from), or 0 when the page starts with a paragraph of its own.
double paintCarriedLines(QTextDocument& doc, QPainter& painter, int start, int index, double pageHeight) {
  const QTextBlock b = doc.findBlock(start);
  if (!b.isValid() || start <= b.position() || doc.frameAt(b.position()) != doc.rootFrame()) return 0;
  const QTextLayout* tl = b.layout();
  if (!tl) return 0;
  const QRectF box = doc.documentLayout()->blockBoundingRect(b);
  painter.save();
  painter.setPen(Qt::black);
  for (int i = 0; i < tl->lineCount(); ++i) {
    const QTextLine line = tl->lineAt(i);
    if (pageOfLine(box.top() + line.y(), pageHeight) == index) line.draw(&painter, box.topLeft());
  }
  painter.restore();
  return box.bottom() + 0.01;
}

}  // namespace

void layOutPages(QTextDocument& doc) {
  const QSizeF area = textAreaUnits(doc);
  const Insets in = runningInsets(doc, area);
  const QSizeF size(area.width(), area.height() - in.top - in.bottom);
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
      const int page = pageOfLine(y, h);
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

int paintPage(QTextDocument& doc, QPainter& painter, const QRectF& rect, int start, PageParts parts) {
  const QList<int> starts = pageStarts(doc);
  int index = 0;
  while (index + 1 < starts.size() && starts[index + 1] <= start) ++index;
  const int next = index + 1 < starts.size() ? starts[index + 1] : 0;
  const QSizeF page = doc.pageSize();
  if (int(parts) & int(PageParts::Running)) {
    paintRunning(doc, painter, rect, RunningKind::Header, index + 1, int(starts.size()));
    paintRunning(doc, painter, rect, RunningKind::Footer, index + 1, int(starts.size()));
  }
  if (!(int(parts) & int(PageParts::Body))) return next;
  // The page's top: where the layout put its first line (a hard break may
  // leave the page's top empty, so take the page band rather than the line).
  const double top = index * page.height();
  // The text's band of the text area: below the header, above the footer.
  const QSizeF area = textAreaUnits(doc);
  const Insets in = runningInsets(doc, area);
  const double sy = rect.height() / area.height();
  const QRectF band = rect.adjusted(0, in.top * sy, 0, -in.bottom * sy);
  painter.save();
  painter.setClipRect(band, Qt::IntersectClip);
  painter.translate(band.topLeft());
  painter.scale(rect.width() / page.width(), band.height() / page.height());
  painter.translate(0, -top);
  // Only the lines of this page: a line that ends where the page starts,
  // or starts where it ends, belongs to the neighbour (a PDF keeps the
  // text of lines merely clipped away, where copying and searching find it).
  double clipTop = top + 0.01;
  // A paragraph carried over from the page before is drawn here line by
  // line: the layout, given a clip, still draws the last line above it of
  // a paragraph that reaches into it. The rest of the page starts below.
  if (index > 0) clipTop = std::max(clipTop, paintCarriedLines(doc, painter, starts[index], index, page.height()));
  const double clipBottom = top + page.height() - 0.01;
  if (clipTop < clipBottom) {
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, clipTop, page.width(), clipBottom - clipTop);
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, ctx);
  }
  painter.restore();
  return next;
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
