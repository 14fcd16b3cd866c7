// One address written to the postal addressing standard: the delivery line
// as primary number, predirectional, street name, suffix, postdirectional
// and secondary unit (123 N MAIN ST NE APT 5), the post office box
// (PO BOX 12, also from Caller, Drawer, Lockbox, Bin), rural and highway contract routes (RR 2 BOX 152,
// HC 68 BOX 23A) and highways spelt out (HIGHWAY 64, COUNTY ROAD 12);
// periods and commas dropped but the hyphen of an address number, the slash
// of a fraction and the "#" of an unknown unit kept; the state named by its
// two-letter code and the ZIP+4 with its hyphen. A word no rule knows stays
// as it was written; an address line that is no delivery line leaves the
// whole address alone.
#pragma once

#include <string>

#include "address_tables.h"

namespace maintenance {

struct AddressLines {
  std::string street, street2, city, state, zip;  // STREET, STREET2, CITY, STATE, ZIP
  bool operator==(const AddressLines&) const = default;
};

enum class AddressVerdict {
  Unchanged,   // already standard, or nothing to standardise
  Changed,     // the standard form differs
  Unparsable,  // no delivery line could be read: left alone
  TooLong,     // the standard form is longer than its field holds: left alone
};

struct StandardAddress {
  AddressLines lines;  // the standard form (the input itself unless Changed)
  AddressVerdict verdict = AddressVerdict::Unchanged;
};

// `upperCase`: every letter in capitals, as the standard prints addresses;
// otherwise what was typed keeps its letter case, the abbreviations made
// are written St, Ave, Apt, and the directionals and codes in capitals (an
// address typed all in capitals stays in capitals; a line of codes alone,
// POB 14225, takes the case of the rest of the address).
StandardAddress standardizeAddress(const AddressLines& in, const AddressTables& tables, bool upperCase);

// The delivery line alone ("" when it is no delivery line): the form two
// addresses are compared in, both street lines read together.
std::string standardDeliveryLine(const std::string& street, const std::string& street2, const AddressTables& tables);

}  // namespace maintenance
