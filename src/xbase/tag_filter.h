// Which records a query can let through, told by the production index's
// tags instead of the records: a condition comparing a tag's key expression
// (or the leading part of a key built by "+") with constant text, or a
// logical expression that a tag indexes, is answered from the tag's keys;
// AND, OR and NOT combine the answers. The Deleted switch is answered from a
// tag on DELETED(). Anything else is left to reading the records.
#pragma once

#include <optional>

#include "environment.h"
#include "expression.h"
#include "record_set.h"

namespace xbase {

class Table;

struct TagAnswer {
  RecordSet records;   // exactly the visible records, or a superset of them
  bool exact = false;  // true: no record needs reading
};

// The records that pass the Deleted switch and `query` (null: none), as far
// as the tags tell. Nothing when the index cannot be trusted to list the
// table's records as they are (none open, out of step, a change under way,
// appends not yet indexed) or no tag helps at all.
std::optional<TagAnswer> answerFromTags(Table& table, const Environment& env, const Expression* query);

}  // namespace xbase
