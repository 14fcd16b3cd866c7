// The records of a bulk change written in blocks, each block only once the
// journal rows describing it are on disk: a change the journal cannot keep
// stops before the records it could not keep, and tells why.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "change_journal.h"
#include "xbase/table.h"

namespace maintenance {

class WriteAhead {
 public:
  // `outcome.records` counts the records of the blocks written; the first
  // failure goes to `outcome.error`.
  WriteAhead(xbase::Table& table, ChangeJournal* journal, BulkOutcome& outcome);

  // Tells the journal what a record is about to lose; false (and the change
  // stops) when the journal refused.
  bool fieldChanged(uint32_t recno, const std::string& field, const std::string& before, const std::string& after);
  bool marksChanged(uint32_t recno, char isdelBefore, bool deletedBefore);
  // A record to write once its rows are committed, counted with its block;
  // `count` false for a write that is not one of the records counted.
  // Writes the block when it is full; false when the change must stop.
  bool write(xbase::Record record, bool count = true);
  // A record counted with the block that needs no write.
  void count() { ++pendingCount_; }
  // Commits the journal and writes the records gathered; false on failure.
  bool flush();
  bool failed() const { return failed_; }

 private:
  bool journalFailed(const std::string& why);

  xbase::Table& table_;
  ChangeJournal* journal_;
  BulkOutcome& outcome_;
  std::vector<xbase::Record> block_;
  uint32_t pendingCount_ = 0;
  bool failed_ = false;
};

// What a window tells, instead of its count of records changed, when a bulk
// change stopped on an error: "Standardizing stopped after 1,234 addresses:
// <why>", or "Standardizing stopped: <why>" when it had changed nothing.
std::string stoppedText(std::string_view doing, const BulkOutcome& outcome, std::string_view one,
                        std::string_view many);

}  // namespace maintenance
