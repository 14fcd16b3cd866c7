// The status window of a print run: "Print Status " with "Cancel" (which
// asks the kind's question, if it has one) while printing, "Preview Status"
// with "Stop" while previewing, and the kind's end texts. A preview that
// ends, or a print stopped or cancelled, closes the window by itself; a
// finished print waits for "Ok" unless the kind closes it too. A print with
// notices (text cut or shrunk, records left out) always waits for "Ok" with
// the notices shown. Labels, envelopes and reports give only their texts.
#pragma once

#include <string>

#include "print/run_status_window.h"

namespace print_run {

struct StatusTexts {
  QString objectName;          // the window's class: "TLabelPrinter"
  std::string cancelQuestion;  // "Cancel Label Printing?"; "" cancels at once, unasked
  QString printCompleted, previewCompleted;  // "\nLabel Print Completed!"
  QString printCanceled, previewCanceled;    // "\nLabel Print Canceled!"
  QString printFailed = QStringLiteral("Printing failed");  // the printer or the file failed
  QString printCaption = QStringLiteral("Print Status ");
  QString previewCaption = QStringLiteral("Preview Status");
  // The status line while the job runs; "%p" the page, two status lines below.
  QString printFormat = QStringLiteral("Printing Page %p\n\n");
  QString previewFormat = QStringLiteral("Preparing Preview Page %p\n\n");
  QString previewStopped = QStringLiteral("\nPreview Stopped at page %1!");  // %1: the pages made
  QString initialText;            // the status line before the job starts
  bool closeWhenPrinted = false;  // a finished print without notices closes the window too, without "Ok"
};

class PrintRunStatus : public print::RunStatusWindow {
  Q_OBJECT

 public:
  PrintRunStatus(bool printing, StatusTexts texts, QWidget* parent = nullptr);

  // Runs the job through `run` (to the printer or into the preview stream)
  // once the window is shown; `pages` holds the pages made when it returns.
  void start(print::PrintJob& job, std::function<bool(print::PrintJob&)> run, const int& pages);
  // The pages the run made, once it has ended.
  int pagesMade() const { return pages_ ? *pages_ : 0; }

 private:
  const int* pages_ = nullptr;
  bool printing_;
  StatusTexts texts_;
};

}  // namespace print_run
