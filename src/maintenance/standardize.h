// "Standardize Addresses": the pass over a view that proposes each
// record's address in the postal standard's form (address_standard.h), and
// the writing of the proposals the user accepts, told to a ChangeJournal so
// that "Undo last bulk change" puts them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "address_standard.h"
#include "change_journal.h"
#include "xbase/cursor.h"
#include "xbase/progress.h"

namespace maintenance {

struct AddressProposal {
  uint32_t recno = 0;
  AddressLines before, after;  // after: the standard form (before itself when unparsable)
  AddressVerdict verdict = AddressVerdict::Changed;
};

// The address fields a proposal changes, with their captions.
struct AddressField {
  const char* name;     // STREET
  const char* caption;  // "Address 1"
};
extern const AddressField kAddressFields[5];
std::string& addressPart(AddressLines& lines, int i);
const std::string& addressPart(const AddressLines& lines, int i);

// The records of the cursor's view in record order (those marked deleted by
// either mark passed over) whose address would change or could not be
// read; the others are left out.
std::vector<AddressProposal> proposeStandardAddresses(xbase::Cursor& cursor, const AddressTables& tables, bool upperCase,
                                                      xbase::Progress* progress = nullptr);

// Writes the changed proposals' new values. A field edited since the
// proposal was made (it no longer holds `before`) keeps the edit; records
// deleted since are passed over. Counts the records written.
BulkOutcome applyStandardAddresses(xbase::Table& table, const std::vector<AddressProposal>& proposals,
                                   ChangeJournal* journal = nullptr, xbase::Progress* progress = nullptr);

// What a look at the proposals leaves alone, for the window and the
// command alike: "; 1 could not be read; 2 would not fit their fields".
std::string leftAloneText(const std::vector<AddressProposal>& proposals);

// "Address 1, Address 2, City, State Zip" on one line, the empty parts left out.
std::string addressText(const AddressLines& lines);

}  // namespace maintenance
