// The main window's "Print Le&tters": the printer check, the letters window
// with the letter table opened first, "Records matching filter" offered only
// with a filter, and the printer put back when it closes.
#include "address_main.h"
#include "hand_over.h"
#include "letters/qv_letters.h"
#include "platform/modal.h"
#include "platform/print/printers.h"
#include "platform/prompts.h"

namespace app {

void TAddressMain::mnuPrintLettersClick() {
  if (!print::printerInstalled()) {
    platform::prompts().info("There are no installed printers.\r\nUnable to perform printer related operations");
    return;
  }
  if (!table_->active() || table_->recno() == 0) return;
  const QString printer = print::currentPrinter();
  {
    letters::TqVLetters window(*table_, this);
    if (!window.OpenLetters()) return;
    window.OfferFilter(!filter_.userFilter.empty());
    platform::runModal(window);
  }
  // The printer chosen for letters was for letters only.
  print::setCurrentPrinter(print::defaultPrinter());
  if (printer != print::defaultPrinter()) print::setCurrentPrinter(printer);
  table_->refresh();
  SetButtons();
}

}  // namespace app
