// Two records of the same person made one: the fields side by side with a
// proposal (the fuller value of each), memos joined, tags and codes united;
// the kept record takes the values chosen and the other is deleted. A merge
// is kept as a bulk change, so "Undo last bulk change" takes it back whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "change_journal.h"
#include "xbase/table.h"

namespace maintenance {

struct MergeField {
  std::string name;    // LNAME, MEMO, ...
  std::string kept;    // the value in the record that stays
  std::string other;   // the value in the record that goes
  std::string merged;  // what the kept record will hold (a joined memo, united codes)
  // Which value is taken: 0 the kept record's, 1 the other's, 2 `merged`
  // (offered only where joining means something: memos, codes, tags).
  int choice = 0;
  bool joinable = false;
};

// The fields of the two records (address fields, codes, tags, memo) with the
// proposal: the fuller of two values (the longer once blanks are trimmed;
// the kept record's when they are as long: a tag kept when either record
// has one), memos joined, codes united. Records are numbers of `table`; both must exist.
std::vector<MergeField> proposeMerge(const xbase::Table& table, uint32_t kept, uint32_t other);

// The value a field's choice gives.
const std::string& chosenValue(const MergeField& field);

// Writes the chosen values into `kept` and marks `other` deleted, telling
// `journal` first. `outcome.records` is 2 when both were written.
BulkOutcome applyMerge(xbase::Table& table, uint32_t kept, uint32_t other, const std::vector<MergeField>& fields,
                       ChangeJournal* journal);

// "Merged record 12 into record 7 (Adams, Ann)".
std::string mergedText(const xbase::Table& table, uint32_t kept, uint32_t other);

}  // namespace maintenance
