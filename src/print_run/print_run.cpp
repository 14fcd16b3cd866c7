#include "print_run.h"

#include "presort.h"
#include "sort_bulk_mail.h"
#include "data/data_set.h"
#include "data/settings.h"
#include "platform/modal.h"
#include "print/destination.h"
#include "print/preview_form.h"
#include "print/printers.h"
#include "platform/prompts.h"

namespace print_run {

namespace {

// The presort list of the selection: sorted now unless the window sorted it
// since the selection last changed. Nothing when cancelled or unreadable.
std::optional<std::vector<std::string>> presortList(const WindowRun& r) {
  data::DataSet& records = *r.records;
  if (!r.presortDone || !*r.presortDone) {
    TSortBulkMail sort(records.cursor(), records.table().fieldIndex("ZIP"), r.parent);
    platform::runModal(sort);
    if (r.presortDone) *r.presortDone = sort.completed();
    if (!sort.completed()) return std::nullopt;
  }
  auto lines = readPresortFile(presortPath());
  if (!lines) {
    platform::prompts().info("Unable to read " + presortPath());
    if (r.presortDone) *r.presortDone = false;
    return std::nullopt;
  }
  if (!r.presortNotice.empty()) platform::prompts().info(r.presortNotice);
  return lines;
}

}  // namespace

bool runInWindow(const WindowRun& r, const PageLoop& loop) {
  if (!r.records || !r.records->active() || !r.makeStatus) return false;
  data::DataSet& records = *r.records;
  // The windows bound to the address file stay as they were while the run
  // walks it, and show its record again once the selection is back.
  struct Frozen {
    data::DataSet& records;
    explicit Frozen(data::DataSet& d) : records(d) { records.disableControls(); }
    ~Frozen() { records.enableControls(); }
  } frozen(records);
  SelectionGuard guard(records);
  if (!selectRecords(records, guard, r.choice, r.startFromCurrent)) return false;

  PageLoopContext context;
  context.records = &records;
  context.presorted = r.presort;
  if (r.presort) {
    auto lines = presortList(r);
    if (!lines) return false;
    context.presort = std::move(*lines);
    context.notices = leftOutNotices(countLeftOut(records.cursor(), records.table().fieldIndex("ZIP")));
  }
  if (r.printing && r.checkPaper && !paperConfirmed(r.paper)) return false;
  // The PDF file is chosen before the status window opens: a user who
  // cancels the choice has cancelled the run, which is no failure.
  QString pdfFile = r.pdfFile;
  if (r.printing && !print::choosePdfFileBeforeRun(r.parent, pdfFile, r.pdfName)) return false;
  if (r.printing) takePrinterOffset(context, print::currentPrinter());

  int pages = 0;
  // Each piece is a step of the job's progress: the status window hears it
  // (and lets the window's messages run now and then), and a cancel or stop
  // ends the loop after the piece in hand.
  auto prepare = [&](print::PrintJob& job) {
    job.setTitle(QStringLiteral("Quillvane"));
    job.setPaper(r.sheet);
    context.keepGoing = [&job, pieces = uint64_t(0)]() mutable { return job.progress().step(++pieces, 0); };
    job.onPrint = [&](print::Canvas& canvas) {
      for (const std::string& n : context.notices) canvas.notice(QString::fromStdString(n));
      loop(canvas, context);
      pages = canvas.pageNumber();
    };
  };
  print::PrintJob job;
  prepare(job);
  print::PageStream stream;
  std::unique_ptr<PrintRunStatus> status = r.makeStatus(r.printing, r.parent);
  if (r.printing)
    status->start(job, [&](print::PrintJob& j) { return print::runOnCurrentPrinter(j, status.get(), pdfFile, r.pdfName); }, pages);
  else
    status->start(job, [&](print::PrintJob& j) { return j.runToStream(stream); }, pages);
  platform::runModal(*status);
  const bool completed = status->outcome() == print::RunStatusWindow::Outcome::Completed;
  if (r.printing && status->outcome() == print::RunStatusWindow::Outcome::Failed && !r.writeFailure.empty())
    platform::prompts().error(r.writeFailure);
  if (!r.printing && stream.pageCount() > 0 &&
      (completed || status->outcome() == print::RunStatusWindow::Outcome::Stopped)) {
    // The preview's status window closes by itself: what could not be
    // printed is said over the pages, once they show.
    print::TPreviewForm preview(r.parent);
    preview.setNotices(job.notices());
    preview.setWindowTitle(r.previewCaption);
    if (!r.previewName.isEmpty()) preview.setObjectName(r.previewName);
    if (!r.previewCaptionFormat.isEmpty()) preview.setCaption(r.previewCaptionFormat, r.previewCaption);
    preview.setZoomSteps(r.previewZoomSteps);
    preview.setStream(&stream);
    preview.setZoomMode(r.previewZoomPercent > 0 ? r.previewZoomPercent
                        : r.previewWholePage     ? print::TPreviewForm::kWholePage
                                                 : print::TPreviewForm::kPageWidth);
    if (r.previewByRecord)
      preview.stepRecord = [&](print::TPreviewForm::RecordStep step) {
        using Step = print::TPreviewForm::RecordStep;
        // An end stays where it is: the move answers false and the record is shown again.
        switch (step) {
          case Step::First: records.first(); break;
          case Step::Prior: records.prior(); break;
          case Step::Next: records.next(); break;
          case Step::Last: records.last(); break;
        }
        guard.stayOn(records.recno());
        stream.clear();
        print::PrintJob again;
        prepare(again);
        again.runToStream(stream);
      };
    platform::runModal(preview);
  }
  return completed;
}

}  // namespace print_run
