// The main window's "Print &Envelopes": the hand-over of the address file
// to the Print Envelope window (record events off while it is open; its
// navigator moves the main window's record) and the printer put back when
// it closes.
#include "address_main.h"
#include "envelopes/qv_envelopes.h"
#include "hand_over.h"
#include "platform/modal.h"
#include "platform/print/printers.h"
#include "platform/prompts.h"

namespace app {

void TAddressMain::mnuPrintEnvelopesClick() {
  if (!print::printerInstalled()) {
    platform::prompts().info("There are no installed printers.\r\nUnable to perform printer related operations");
    return;
  }
  if (!table_->active() || table_->recno() == 0) return;
  const QString printer = print::currentPrinter();
  {
    HandOver frame(*this, HandOver::RecordEventsOff);
    frame.after = [this] { SetExtraFields(false); };
    SetExtraFields(true);
    envelopes::TQVEnvelopes window(*table_, this);
    if (!window.OpenLayouts()) return;
    platform::runModal(window);
  }
  // The printer chosen for envelopes was for envelopes only.
  print::setCurrentPrinter(print::defaultPrinter());
  if (printer != print::defaultPrinter()) print::setCurrentPrinter(printer);
  table_->refresh();
  SetButtons();
}

}  // namespace app
