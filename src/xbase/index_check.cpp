/*
 * Checks a table's production index against its records and returns what it finds as text lines,
 * capped at a limit. interruptionProblems reports the table's own flags first. checkIndexes then
 * walks each tag's tree once, marking the records the tag holds and comparing each stored key with
 * the value keyOf computes. Afterwards it scans every record for ones the tag should hold but
 * lacks.
 */
#include "index_check.h"

#include <cstring>
#include <set>

#include "error.h"
#include "index_set.h"
#include "table.h"

namespace xbase {

std::vector<std::string> interruptionProblems(Table& table) {
  std::vector<std::string> problems;
  if (table.countRepaired())
    problems.push_back("the table holds " + std::to_string(table.recordCount()) +
                       " whole records, fewer than its header counts (a write was interrupted)");
  if (table.indexes().markedAtOpen())
    problems.push_back(table.indexes().productionPath() +
                       ": the index is out of step with the records (a change to them was interrupted); rebuild it "
                       "with reindex");
  return problems;
}

std::vector<std::string> checkIndexes(Table& table, std::size_t limit) {
  std::vector<std::string> problems;
  // Problems past the limit are dropped, so callers get at most `limit` lines; the tag loop also
  // stops once that many are held.
  auto report = [&](const std::string& p) {
    if (problems.size() < limit) problems.push_back(p);
  };
  IndexSet& indexes = table.indexes();
  for (const std::string& p : interruptionProblems(table)) report(p);
  if (!indexes.error().empty()) {
    report(indexes.error());
    return problems;
  }
  IndexFile* production = indexes.production();
  if (!production) return problems;
  const uint32_t count = table.recordCount();
  std::string expected;
  for (std::size_t t = 0; t < production->tagCount() && problems.size() < limit; ++t) {
    IndexTag& tag = production->tag(t);
    // Indexed by record number, 1 to count; slot 0 is unused.
    std::vector<bool> seen(std::size_t(count) + 1, false);
    const std::string prefix = "tag " + tag.name + ": ";
    // Keys this engine cannot compute cannot be compared: say so rather
    // than pass the tag unexamined.
    const bool comparable = tag.unsupported.empty();
    if (!comparable) report(prefix + "not checked: " + tag.unsupported);
    // A UNIQUE tag holds one record per key: a record left out is right when
    // another with its key is there.
    const bool unique = tag.tree->header().options & kOptionUnique;
    std::set<std::string> uniqueKeys;
    try {
      tag.tree->walk([&](const char* key, uint32_t recno) {
        // An out-of-range record number is reported and skipped before it indexes seen, which has
        // only count + 1 slots.
        if (recno < 1 || recno > count) {
          report(prefix + "points at record " + std::to_string(recno) + ", which does not exist");
          return;
        }
        if (seen[recno]) report(prefix + "holds record " + std::to_string(recno) + " twice");
        seen[recno] = true;
        if (!comparable) return;
        // Collected before the FOR test, so every key the tag holds can excuse a missing record
        // later.
        if (unique) uniqueKeys.emplace(key, tag.keyForm.length);
        if (!tag.keyOf(table, table.rawRecord(recno), recno, expected))
          report(prefix + "holds record " + std::to_string(recno) + ", which its FOR condition leaves out");
        else if (std::memcmp(expected.data(), key, tag.keyForm.length) != 0)
          report(prefix + "the key of record " + std::to_string(recno) + " differs from its expression's value");
      });
      if (!comparable) continue;
      uint32_t missing = 0, first = 0;
      // missing++ == 0 holds only for the first missing record, so first keeps the lowest: records
      // 3 and 7 absent give missing 2 and first 3.
      for (uint32_t r = 1; r <= count; ++r)
        if (!seen[r] && tag.keyOf(table, table.rawRecord(r), r, expected) && !uniqueKeys.count(expected) &&
            missing++ == 0)
          first = r;
      if (missing == 1)
        report(prefix + "has no key for record " + std::to_string(first));
      else if (missing > 1)
        report(prefix + "has no key for " + std::to_string(missing) + " records, the first of them record " +
               std::to_string(first));
    } catch (const Error& e) {
      // A damaged tree ends this tag's check with its message; the next tag is still checked.
      report(e.what());
    }
  }
  return problems;
}

}  // namespace xbase
