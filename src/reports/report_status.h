// The status windows of report runs: the run frame's status window with the
// report texts ("Printing Page %p", "Report Print Completed!", "Report
// Preview Ready!", "Report Print Canceled!", "Report Preview Canceled!",
// "Preview Stopped at page %p!", and "Cancel Report Printing?" before a
// print is aborted). One class each for the built-in reports, user-defined
// reports and the record printout.
#pragma once

#include "print_run/run_status.h"

namespace reports {

class TBuiltInReportPrint : public print_run::PrintRunStatus {
  Q_OBJECT
 public:
  explicit TBuiltInReportPrint(bool printing, QWidget* parent = nullptr);
};

class TUserDefinedReportPrint : public print_run::PrintRunStatus {
  Q_OBJECT
 public:
  explicit TUserDefinedReportPrint(bool printing, QWidget* parent = nullptr);
};

class TSingleRecordPrint : public print_run::PrintRunStatus {
  Q_OBJECT
 public:
  explicit TSingleRecordPrint(bool printing, QWidget* parent = nullptr);
};

}  // namespace reports
