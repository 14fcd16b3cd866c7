// The duplicate check's search: the records of a view visited in the order
// of the NAME or STREET tag, each compared with the one before it (last
// and first name, last name and first initial, or the first n characters of
// the street, letter case aside). The window puts what it finds into its
// temporary index; the headless command lists it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/home_files.h"
#include "xbase/cursor.h"
#include "xbase/progress.h"

namespace maintenance {

// Similar: "Similar names and addresses" (similar_names.h).
enum class DupKind { Name, Initial, Street, Similar };

class AddressTables;

struct DupSettings {
  DupKind kind = DupKind::Name;
  int streetChars = 30;                   // 1 to 30, the street check only
  const AddressTables* tables = nullptr;  // similar names: addresses in the postal standard's form
};

struct DupOutcome {
  uint32_t count = 0;      // pairs found
  bool cancelled = false;  // stopped early; what was found so far stands
};

// The work index in the home (data::kDupIndexName), and the key its records are kept in.
using data::kDupIndexName;
const char* dupIndexExpression(DupKind kind);
// The tag the records are visited in: NAME or STREET.
const char* dupVisitTag(DupKind kind);
// "Found " + count + " possible duplicate(s)", the noun agreeing with the count
std::string dupCountText(uint32_t count);
// The fields a check compares, in the order a listing shows them.
std::vector<std::string> dupComparedFields(DupKind kind);

// Visits the cursor's view (its query and the Deleted switch apply) in the
// order of the kind's tag (NAME or STREET: the records are read in record
// order and sorted by the tag's key, so the index itself is not read) and
// calls found(previous, current) for each pair of neighbours that compare
// equal; a group of k equal records gives k - 1 pairs. Records with an
// empty compared field, or carrying the deletion mark, take no part. The
// cursor's order is not changed. Similar: see findSimilar, called from here.
DupOutcome findDuplicates(xbase::Cursor& cursor, const DupSettings& settings,
                          const std::function<void(uint32_t previous, uint32_t current)>& found,
                          xbase::Progress* progress = nullptr);

}  // namespace maintenance
