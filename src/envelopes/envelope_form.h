// The status window of an envelope run (TEnvelopeForm): the run frame's
// status window with the envelope texts. "Print Status" with "Cancel",
// which stops the job at once without a question, or "Preview Status" with
// "Stop"; it closes itself when the job ends.
#pragma once

#include "print_run/run_status.h"

namespace envelopes {

class TEnvelopeForm : public print_run::PrintRunStatus {
  Q_OBJECT

 public:
  TEnvelopeForm(bool printing, QWidget* parent = nullptr);
};

}  // namespace envelopes
