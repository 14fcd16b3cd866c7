// The status window of a print run: "Print Status " with "Cancel" (which
// asks the kind's question) while printing, "Preview Status" with "Stop"
// while previewing, and the kind's end texts. A preview that ends, or a run
// stopped or cancelled, closes the window by itself; a finished print waits
// for "Ok". Labels, envelopes and reports give only their texts.
#pragma once

#include <string>

#include "platform/print/run_status_window.h"

namespace print_run {

struct StatusTexts {
  QString objectName;          // the window's class: "TLabelPrinter"
  std::string cancelQuestion;  // "Cancel Label Printing?"
  QString printCompleted, previewCompleted;  // "\nLabel Print Completed!"
  QString printCanceled, previewCanceled;    // "\nLabel Print Canceled!"
};

class PrintRunStatus : public print::RunStatusWindow {
  Q_OBJECT

 public:
  PrintRunStatus(bool printing, StatusTexts texts, QWidget* parent = nullptr);

  // Runs the job through `run` (to the printer or into the preview stream)
  // once the window is shown; `pages` holds the pages made when it returns.
  void start(print::PrintJob& job, std::function<bool(print::PrintJob&)> run, const int& pages);

 private:
  bool printing_;
  StatusTexts texts_;
};

}  // namespace print_run
