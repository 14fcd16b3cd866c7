/*
 * Scope guards: HandOver turns record events and table controls off as its flags ask and, when
 * destroyed, runs after first and then restores both; PrinterKept brings back the printer current
 * at its construction.
 */
#include "hand_over.h"

#include "address_main.h"
#include "print/printers.h"

namespace app {

HandOver::HandOver(TAddressMain& main, int flags) : main_(main), flags_(flags) {
  if (flags_ & RecordEventsOff) main_.recordEventsOn_ = false;
  if (flags_ & SuspendControls) main_.TableQVW().disableControls();
}

HandOver::~HandOver() {
  if (after) after();
  if (flags_ & SuspendControls) main_.TableQVW().enableControls();
  if (flags_ & RecordEventsOff) main_.recordEventsOn_ = true;
}

PrinterKept::PrinterKept() : printer_(print::currentPrinter()) {}

PrinterKept::~PrinterKept() {
  // Goes to the default printer first, and switches to the kept one only when it differs from the
  // default.
  print::setCurrentPrinter(print::defaultPrinter());
  if (printer_ != print::defaultPrinter()) print::setCurrentPrinter(printer_);
}

}  // namespace app
