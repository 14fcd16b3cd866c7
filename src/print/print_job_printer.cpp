// A print job sent to a printer: apart from the rest of the job, so that
// what prints only to PDF or a page stream needs no printing support.
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "print_job.h"

namespace print {

bool PrintJob::runToPrinter(QPrinter& printer) {
  printer.setFullPage(true);  // coordinates from the paper's corner, as the canvas measures
  printer.setDocName(title_);
  // A page layout turns its page size for landscape, so the size goes in
  // upright and the orientation says which way the paper lies.
  const bool landscape = paper_.width() > paper_.height();
  const QSizeF upright = landscape ? paper_.transposed() : paper_;
  printer.setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Inch),
                                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
  const int dpi = printer.resolution();
  QRectF printable = printer.pageLayout().paintRect(QPageLayout::Inch);
  QPainter painter;
  bool started = false, ok = true;
  run(dpi, [&](Page&& page) {
    if (!started) {
      ok = painter.begin(&printer);
      started = true;
    } else if (ok) {
      printer.newPage();
    }
    if (ok) PageStream::render(page, painter, dpi);
  }, printable.left(), printable.top());
  if (aborted() && started && ok) printer.abort();
  if (started && ok) ok = painter.end();
  return ok && started && !aborted();
}

}  // namespace print
