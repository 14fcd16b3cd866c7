// The main window's "Print &Reports" and "Print C&urrent Record": the
// hand-over of the address file to the Print Report window (with what is
// restored when it closes: query, record, printer) and to the Print Current
// Record window, which needs no frame.
#include "address_main.h"
#include "hand_over.h"
#include "platform/modal.h"
#include "print/printers.h"
#include "platform/prompts.h"
#include "reports/print_current_record.h"
#include "reports/report_setup.h"
#include "xbase/error.h"

namespace app {

namespace {

bool defaultPrinterChosen() {
  if (print::defaultPrinter().isEmpty()) {
    platform::prompts().info("There is no default printer selected.\r\nUnable to perform printer related operations");
    return false;
  }
  return true;
}

}  // namespace

void TAddressMain::mnuPrintReportsClick() {
  if (!printerInstalled() || !defaultPrinterChosen()) return;
  if (!table_->active() || table_->recno() == 0) return;
  {
    const PrinterKept printer;
    HandOver frame(*this, HandOver::Full);
    frame.after = viewRestorer();
    SetExtraFields(true);
    reports::TReportSetup window(*table_, this);
    if (!window.OpenReports()) return;
    window.OfferFilter(!filter_.userFilter.empty());
    platform::runModal(window);
  }
  table_->refresh();
  SetButtons();
}

void TAddressMain::mnuPrintCurrentRecordClick() {
  if (!printerInstalled() || !defaultPrinterChosen()) return;
  if (!table_->active() || table_->recno() == 0) return;
  reports::TPrintCurrentRecord window(*table_, this);
  platform::runModal(window);
  table_->refresh();
}

}  // namespace app
