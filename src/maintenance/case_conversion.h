// "Convert Case": the three conversions (the letters of the files' code
// page, Windows-1252, accented ones too) and the pass
// that rewrites the ticked fields of the records in a cursor's view, or of
// one record.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "change_journal.h"
#include "xbase/cursor.h"
#include "xbase/progress.h"

namespace maintenance {

enum class CaseKind { Upper, FirstCapital, Lower };

// "First letter capitalized" writes initial capitals that know names and
// addresses (addressCapitals, with the value's field: STATE, STREET ...).
// No kind changes an e-mail address among the words.
std::string convertCase(std::string_view value, CaseKind kind, std::string_view field = {});

struct CaseField {
  const char* name;     // LNAME
  const char* caption;  // "Last"
};
// The fifteen fields in the order they are converted.
extern const std::array<CaseField, 15> kCaseFields;

// Converts `fields` (names, converted in kCaseFields' order whatever the
// order given) of record `onlyRecno`, or with 0 of every record of the
// cursor's view. Records that come out unchanged are not written. Throws
// xbase::Error for an unknown field name.
BulkOutcome convertRecords(xbase::Cursor& cursor, const std::vector<std::string>& fields, CaseKind kind,
                           uint32_t onlyRecno, xbase::Progress* progress = nullptr, ChangeJournal* journal = nullptr);

}  // namespace maintenance
