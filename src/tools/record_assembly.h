// One address record from one row of another address book, as the import's
// plan (column_names.h) says: one whole address from one group (home first,
// unless only another is filled in this row), never a street from one and a
// city from another; the first two phone numbers in the order primary, home,
// work, mobile, other, and faxes to the fax; the first e-mail; a whole name
// or a whole address in one column split when the row has no parts of its
// own; a street of several lines as the address's two lines. Values stay in the source's bytes (UTF-8 or single-byte). Qt-free.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "column_names.h"

namespace tools {

// The record's fields and their values, each field at most once, none empty.
std::vector<std::pair<std::string, std::string>> assembleRecord(const ImportPlan& plan,
                                                                const std::vector<std::string>& values);

// What a plan's columns hold beyond the room of a record, which takes one
// address (from one group), one e-mail, two phones and one fax: the address
// groups after the first and the e-mail, phone and fax columns after those a
// record takes, each taken only in a row where the ones before it are empty.
struct SpareColumns {
  std::vector<int> addressGroups;    // in the plan's group numbers
  std::vector<std::size_t> columns;  // in the plan's order of preference
};
SpareColumns spareColumns(const ImportPlan& plan);

// True when a row holds nothing but blanks (a blank line, or a line of only delimiters).
bool blankRow(const std::vector<std::string>& values);

}  // namespace tools
