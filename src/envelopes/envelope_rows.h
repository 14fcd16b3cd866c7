// An envelope layout row of ENVELOPE.DBF: its description, size code and
// layout file name, read from and written to the current row, and a row
// found by its description.
#pragma once

#include <string>

#include "envelope_sizes.h"

namespace data {
class DataSet;
}

namespace envelopes {

struct EnvelopeRow {
  std::string descript;             // at most 50 characters are stored
  int number = kDefaultEnvelopeCode; // the size code
  std::string binary;               // "BIN" + five digits + ".E"; "" for none
};

// The current row; trailing blanks cut.
EnvelopeRow readEnvelopeRow(const data::DataSet& table);
// Writes DESCRIPT (cut to 50), NUMBER and BINARY of a row in edit or insert state.
void writeEnvelopeRow(data::DataSet& table, const EnvelopeRow& row);
// Moves to the first visible row whose description equals `description`
// (any case, trailing blanks ignored); false when there is none.
bool findEnvelopeRow(data::DataSet& table, const std::string& description);

// Said when a row's layout file is missing, in the window and the command.
inline constexpr const char* kRemovedLayoutFile = "Envelope definition file has been removed from the sysdata directory";

}  // namespace envelopes
