// The main window's "Print Le&tters": the printer check, the letters window
// with the letter table opened first, "Records matching filter" offered only
// with a filter, and the printer put back when it closes.
#include "address_main.h"
#include "hand_over.h"
#include "letters/qv_letters.h"
#include "platform/modal.h"

namespace app {

void TAddressMain::mnuPrintLettersClick() {
  if (!printerInstalled()) return;
  if (!table_->active() || table_->recno() == 0) return;
  {
    const PrinterKept printer;
    letters::TqVLetters window(*table_, this);
    if (!window.OpenLetters()) return;
    window.OfferFilter(!filter_.userFilter.empty());
    platform::runModal(window);
  }
  table_->refresh();
  SetButtons();
}

}  // namespace app
