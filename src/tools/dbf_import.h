// The DBF imports without their windows: the automatic guess that pairs a
// source table's fields with address fields, the loop that appends one
// address record per source record, and the fixed copy from the address
// files of the program's 1.x and 2.x versions.
#pragma once

#include <string>
#include <vector>

#include "column_names.h"
#include "import_run.h"
#include "xbase/table.h"

namespace tools {

// An address field the DBF import can fill.
struct DbfTarget {
  std::string name;
  std::string label;
  char type = 'C';  // 'C', 'D' (the DATE field of a file made elsewhere), 'M', 'L'
};

// Whether a source field of this type takes part in the import at all
// (character, logical, numeric, float, date, memo).
bool importableField(const xbase::FieldDef& field);

// The automatic guess: for each source field (by index), the name of the
// address field it fills, or "". A memo goes to MEMO when no other source
// memo has it; any other field to the first target whose name or label
// equals its name, upper-cased, and which is not filled yet.
std::vector<std::string> guessDbfMatch(const xbase::Table& source, const std::vector<DbfTarget>& targets);

// The source field's value as text: character trimmed, numbers as written,
// dates in the short date format, logical values True or False, memos whole.
std::string sourceText(const xbase::Table& source, const char* record, int field);

// Appends one record per source record that is not marked deleted, in the
// source's order. `destForSource[i]` names the address field source field i
// fills. `progress` counts source record numbers over the source's records.
ImportCounts importDbf(xbase::Table& destination, const xbase::Table& source,
                       const std::vector<std::string>& destForSource, xbase::Progress* progress);

// The first field of the older layout that `source` lacks ("" when it has all).
std::string missingOlderField(const xbase::Table& source, bool version2);

// The fixed copy from a 1.x (version2 false) or 2.x address file.
ImportCounts importOlder(xbase::Table& destination, const xbase::Table& source, bool version2,
                         xbase::Progress* progress);

// A 1.x DATE value as the program keeps dates: eight digits kept, a short
// date (two-digit years in the current century) turned into eight digits,
// anything else empty.
std::string olderDate(const std::string& value, int currentYear);

// A memo as the program stores it: one blank added to its last line when its
// whole length is a positive multiple of 4.
std::string memoForSaving(std::string memo);

}  // namespace tools
