// What every import shares: the gauge callback, how a run ended and the
// message that reports it, and the frame around the record loop (the index
// file removed before, the 26 tags rebuilt after, whatever happened).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "xbase/table.h"

namespace tools {

// Called with a percentage (0-100) as the work goes on; returning false asks
// the loop to stop after the record in hand. Called at most every few
// records, so that a window can let its messages run each time.
using Gauge = std::function<bool(int percent)>;

struct ImportCounts {
  enum class End { Complete, Cancelled, ReadError, WriteError };
  End end = End::Complete;
  uint32_t imported = 0;       // records posted
  std::size_t approximated = 0;  // characters stored in their closest form
  std::size_t skipped = 0;       // damaged input the loop passed over (vCards)
};

// The closing message the user sees, with a line for characters stored in
// their closest form and one for damaged entries passed over, when any.
std::string importMessage(const ImportCounts& counts);

// Before the loop: closes the table's indexes and deletes the index file of
// order 1 (or the production index), so that appending updates no tag.
void dropIndexForImport(xbase::Table& table);

// After the loop: builds the 26 tags (BuildAddressIndexes), the gauge going
// from 0 to 100 over all of them. False when the tags could not be built.
bool rebuildAddressTags(xbase::Table& table, const Gauge& gauge);

// After a write failed during an import's bulk append: writes what it can
// of the rest, marks the run a write error, and counts as imported only the
// records the file's header on disk holds beyond the `before` it had.
void endFailedImport(xbase::Table& destination, uint32_t before, ImportCounts& counts);

// The record every import starts from: blank, with ISDEL false (not deleted).
xbase::Record importedRecordTemplate(const xbase::Table& table);

// Calls the gauge every `every` records and whenever the percentage moves;
// remembers a cancel.
class GaugeStep {
 public:
  explicit GaugeStep(const Gauge& gauge, uint32_t every = 64) : gauge_(gauge), every_(every) {}
  // After a record: `done` of `total` units. False once cancelled.
  bool step(uint64_t done, uint64_t total);
  bool cancelled() const { return cancelled_; }
  // At the end of a whole run: the gauge shows it full, whatever the
  // estimate of the total was (a heading line, lines joined by quotes).
  void finish() {
    if (!cancelled_ && gauge_ && lastPercent_ != 100) gauge_(100);
  }

 private:
  const Gauge& gauge_;
  uint32_t every_;
  uint32_t sinceLast_ = 0;
  int lastPercent_ = -1;
  bool cancelled_ = false;
};

}  // namespace tools
