// Verifies the production index of a table against its records: every tag
// holds exactly one key per record (deleted ones included, FOR conditions
// honoured), in order, each equal to its expression's value on the record.
// An index carrying the mark of an interrupted change, and a record count
// repaired at open, are reported as well.
#pragma once

#include <string>
#include <vector>

namespace xbase {

class Table;

// The problems found, at most `limit` of them; empty when all is well.
std::vector<std::string> checkIndexes(Table& table, std::size_t limit = 20);
// What the check says of a table whose index a change left unfinished (an
// interrupted write, or the index marked as changing); empty when neither.
// An order walked from such an index may be stale.
std::vector<std::string> interruptionProblems(Table& table);

}  // namespace xbase
