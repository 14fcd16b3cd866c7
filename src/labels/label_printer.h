// The print status window of a label run (TLabelPrinter): "Print Status "
// with "Cancel" (which asks "Cancel Label Printing?") while printing,
// "Preview Status" with "Stop" while previewing, and the run's end texts.
// A preview that ends, or a run stopped or cancelled, closes the window by
// itself; a finished print waits for "Ok".
#pragma once

#include "platform/print/run_status_window.h"

namespace labels {

class TLabelPrinter : public print::RunStatusWindow {
  Q_OBJECT

 public:
  TLabelPrinter(bool printing, QWidget* parent = nullptr);

  // Runs the job through `run` (to the printer or into the preview stream)
  // once the window is shown; `pages` holds the pages made when it returns.
  void start(print::PrintJob& job, std::function<bool(print::PrintJob&)> run, const int& pages);

 private:
  bool printing_;
};

}  // namespace labels
