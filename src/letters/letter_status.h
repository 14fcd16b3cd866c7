// The status window of a letter run (TLetterPrint, "Print Status Screen"):
// the run frame's status window with the letter texts: "Printing page N"
// as the pages go, "Cancel print job?" before Cancel stops the run, and
// "Letter Print Completed!", "Letter Print Canceled!" or "Letter Print
// Failed!" at the end, where a finished print waits for "Ok".
#pragma once

#include "print_run/run_status.h"

namespace letters {

class TLetterPrint : public print_run::PrintRunStatus {
  Q_OBJECT

 public:
  TLetterPrint(bool printing, QWidget* parent = nullptr);
};

}  // namespace letters
