// The main window's "Print &Envelopes": the hand-over of the address file
// to the Print Envelope window ("Records matching filter" offered only with a
// filter; record events off while it is open; its
// navigator moves the main window's record) and the printer put back when
// it closes.
#include "address_main.h"
#include "envelopes/qv_envelopes.h"
#include "hand_over.h"
#include "platform/modal.h"

namespace app {

void TAddressMain::mnuPrintEnvelopesClick() {
  if (!printerInstalled()) return;
  if (!table_->active() || table_->recno() == 0) return;
  {
    const PrinterKept printer;
    HandOver frame(*this, HandOver::RecordEventsOff);
    frame.after = [this] { SetExtraFields(false); };
    SetExtraFields(true);
    envelopes::TQVEnvelopes window(*table_, this);
    if (!window.OpenLayouts()) return;
    window.OfferFilter(!filter_.userFilter.empty());
    platform::runModal(window);
  }
  table_->refresh();
  SetButtons();
}

}  // namespace app
