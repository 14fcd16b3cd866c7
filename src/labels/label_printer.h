// The print status window of a label run (TLabelPrinter): the run frame's
// status window with the label texts ("Cancel Label Printing?", "Label Print
// Completed!", ...).
#pragma once

#include "print_run/run_status.h"

namespace labels {

class TLabelPrinter : public print_run::PrintRunStatus {
  Q_OBJECT

 public:
  TLabelPrinter(bool printing, QWidget* parent = nullptr);
};

}  // namespace labels
