// A print job: the paper, the handlers that draw it (before-run, print, new
// page) and where its pages go: a printer, a PDF file (the built-in "PDF
// file" printer), or a page stream for the preview. Jobs run in the calling
// (user-interface) thread; the print handler checks aborted() between items.
// The job reports through its progress: the status text at every page, and
// aborting is cancelling it, so the run status window shows the progress
// and its "Cancel" aborts the job.
#pragma once

#include <QSizeF>
#include <QString>
#include <functional>
#include <string>

#include "canvas.h"
#include "page_stream.h"
#include "xbase/progress.h"

class QPrinter;

namespace data {
class FilesRead;
}

namespace print {

class PdfFile;

class PrintJob {
 public:
  // Paper in inches, as printed (a landscape paper is wider than high).
  void setPaper(QSizeF inches) { paper_ = inches; }
  QSizeF paper() const { return paper_; }
  void setTitle(const QString& title) { title_ = title; }
  // The status line; "%p" stands for the page number ("Printing Page %p").
  void setStatusFormat(const QString& format) { statusFormat_ = format; }
  QString statusText() const;

  std::function<void(PrintJob&)> onBeforeRun;
  std::function<void(Canvas&)> onPrint;
  std::function<void(Canvas&)> onNewPage;
  // Called with the status text whenever a page starts.
  std::function<void(const QString&)> onStatus;

  // Each returns false when the job was aborted or its destination failed.
  bool runToStream(PageStream& stream);
  bool runToPdf(const QString& path);
  // A command's PDF: `path` as bytes, checked against the files it reads.
  bool runToPdf(const std::string& path, const data::FilesRead& reads);
  bool runToPrinter(QPrinter& printer);

  // An aborted job stays aborted.
  void abort() { progress_.cancel(); }
  bool aborted() const { return progress_.cancelled(); }
  // The status text as the pages start; cancelled when the job is aborted.
  xbase::Progress& progress() { return progress_; }
  int pageNumber() const { return canvas_ ? canvas_->pageNumber() : 0; }
  // What the last run's canvas was told to report (Canvas::notice).
  const QStringList& notices() const { return notices_; }
  // Why the last PDF could not be written ("" when it was, or was cancelled).
  const std::string& pdfError() const { return pdfError_; }

 private:
  // Runs the handlers on a canvas whose pages go to `sink`.
  void run(int dpi, const std::function<void(Page&&)>& sink, double offsetLeft, double offsetTop);
  bool runToPdfFile(PdfFile& file);
  // onStatus and the progress hear statusText().
  void reportStatus();

  QSizeF paper_{8.5, 11};
  QString title_;
  QString statusFormat_ = QStringLiteral("Printing Page %p");
  xbase::Progress progress_;
  Canvas* canvas_ = nullptr;  // while running
  QStringList notices_;
  std::string pdfError_;
};

}  // namespace print
