#include "print_job.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "pdf_file.h"

namespace print {

namespace {

// Every page written to a PDF or a printer compresses its content through
// buffers of a few hundred kilobytes that are taken and freed per page. Given
// back to the system each time, they are paged in afresh for the next page,
// which for a run of one-page envelopes costs about as much as drawing them:
// the memory is kept for the next page instead (the peak stays the same).
void keepFreedMemoryForPages() {
#ifdef __GLIBC__
  static const bool once = [] {
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
  }();
  (void)once;
#endif
}

}  // namespace

QString PrintJob::statusText() const {
  QString s = statusFormat_;
  return s.replace(QStringLiteral("%p"), QString::number(pageNumber()));
}

void PrintJob::reportStatus() {
  const QString text = statusText();
  if (onStatus) onStatus(text);
  progress_.setText(text.toStdString());
}

void PrintJob::run(int dpi, const std::function<void(Page&&)>& sink, double offsetLeft, double offsetTop) {
  keepFreedMemoryForPages();
  if (onBeforeRun) onBeforeRun(*this);
  Canvas canvas(paper_, dpi, sink);
  canvas.setPrintableOffsets(offsetLeft, offsetTop);
  canvas.setAbortCheck([this] { return aborted(); });
  canvas_ = &canvas;
  canvas.setNewPageHandler([this](Canvas& c) {
    reportStatus();
    if (onNewPage) onNewPage(c);
  });
  reportStatus();
  if (onPrint && !aborted()) onPrint(canvas);
  canvas.finish();
  notices_ = canvas.notices();
  canvas_ = nullptr;
}

bool PrintJob::runToStream(PageStream& stream) {
  run(600, [&](Page&& page) { stream.add(std::move(page)); }, 0, 0);
  return !aborted();
}

bool PrintJob::runToPdf(const QString& path) {
  PdfFile file(path);
  return runToPdfFile(file);
}

bool PrintJob::runToPdf(const std::string& path, const data::FilesRead& reads) {
  PdfFile file(path, reads);
  return runToPdfFile(file);
}

bool PrintJob::runToPdfFile(PdfFile& file) {
  // Pages are written as they are finished, so a long job never sits in memory.
  constexpr int kResolution = 1200;
  pdfError_.clear();
  if (!file.isOpen()) {
    pdfError_ = file.error();
    return false;
  }
  QPdfWriter& writer = file.writer();
  writer.setResolution(kResolution);
  writer.setTitle(title_);
  writer.setCreator(QStringLiteral("Quillvane"));
  writer.setPageLayout(QPageLayout(QPageSize(paper_, QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
  QPainter painter;
  bool started = false, ok = true;
  run(kResolution, [&](Page&& page) {
    if (!started) {
      ok = painter.begin(&writer);
      started = true;
    } else if (ok) {
      writer.newPage();
    }
    if (ok) PageStream::render(page, painter, kResolution);
  }, 0, 0);
  if (started && ok) ok = painter.end();
  // A cancelled job leaves no file: half a document is no document.
  if (aborted() || !ok || !started) file.discard();
  else ok = file.finish();
  if (!aborted()) pdfError_ = file.error();
  return ok && started && !aborted();
}

}  // namespace print
