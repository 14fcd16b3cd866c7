// The main window's print commands: the hand-over of the address file to
// the Print Labels window and what is restored when it closes.
#include <QApplication>

#include "address_main.h"
#include "hand_over.h"
#include "labels/label_setup_screen.h"
#include "platform/modal.h"
#include "print/printers.h"
#include "platform/prompts.h"
#include "xbase/error.h"

namespace app {

// Returns true at once when a printer is installed; otherwise it tells the user and returns false,
// so each print command can stop before doing any work.
bool TAddressMain::printerInstalled() {
  if (print::printerInstalled()) return true;
  platform::prompts().info("There are no installed printers.\r\nUnable to perform printer related operations");
  return false;
}

// The record number and query are read now, while the view is still the user's own. The returned
// closure restores them later and turns the extra fields off again. Record 0 means the view was
// empty, so it goes to the first record instead. A file error is shown to the user rather than
// thrown out of the closure.
std::function<void()> TAddressMain::viewRestorer() {
  const uint32_t record = table_->recno();
  const std::string query = table_->cursor().query();
  return [this, record, query] {
    SetExtraFields(false);
    try {
      table_->cursor().setQuery(query);
      if (record) table_->go(record);
      else table_->first();
    } catch (const xbase::Error& e) {
      platform::prompts().error(e.what());
    }
  };
}

void TAddressMain::mnuPrintLabelsClick() {
  if (!printerInstalled()) return;
  if (!table_->active()) return;
  // Record 0 means nothing is in view. The message depends on whether a user filter is set: either
  // the file is empty, or the filter hides every record.
  if (table_->recno() == 0) {
    platform::prompts().info(filter_.userFilter.empty()
                                 ? "There are no labels to print: the address file holds no records.\r\nAdd a record first."
                                 : "There are no labels to print: no record matches the filter.\r\nClear the filter "
                                   "or change it first.");
    return;
  }
  {
    // This inner block ends the lives of the window, then the frame, then the kept printer, in
    // that order, before the refresh below. The early return on a failed OpenLayouts also leaves
    // through the block, but it skips the refresh and SetButtons.
    const PrinterKept printer;
    HandOver frame(*this, HandOver::Full);
    frame.after = viewRestorer();
    // The extra fields are switched on before the window is built over the table; the restorer set
    // as frame.after switches them off.
    SetExtraFields(true);
    labels::TLabelSetupScreen window(*table_, this);
    if (!window.OpenLayouts()) return;
    window.OfferFilter(!filter_.userFilter.empty());
    platform::runModal(window);
  }
  table_->refresh();
  SetButtons();
}

}  // namespace app
