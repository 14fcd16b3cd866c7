#include "return_address_label.h"

#include "data/return_address.h"
#include "platform/ansi_text.h"

namespace design {

QStringList TGReturnAddressLabel::storedLines() const {
  QStringList lines;
  for (const std::string& l : data::printedReturnAddress(data::readReturnAddress(data::Settings())))
    lines << platform::fromFileText(l);
  return lines;
}

void TGReturnAddressLabel::RefreshData() {
  ElementPanel* panel = Panel();
  const bool printing = panel && panel->printing();
  // A run reads the settings file once, not once an envelope.
  if (printing && read_) return;
  QStringList lines;
  if (!panel || panel->displayDataValues() || printing) lines = storedLines();
  else lines << QStringLiteral("[Return Address]");
  read_ = true;
  SetItemsQuietly(lines);
  if (WordWrap()) Rewrap();
  if (!printing) Repaint();
}

void TGReturnAddressLabel::ClearData() {
  SetItemsQuietly({});
  read_ = false;
}

void TGReturnAddressLabel::PrintOn(print::Canvas& target, double originLeft, double originTop) {
  // A panel without a record source never refreshed the lines.
  if (!read_) RefreshData();
  TGMultiLineBaseLabel::PrintOn(target, originLeft, originTop);
}

}  // namespace design
