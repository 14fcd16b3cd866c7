/*
 * Buffers the records a bulk change rewrites and writes them to the table in blocks, each block
 * only after the journal has committed the before values that were passed to it. Once a journal
 * call or a table update throws, the writer stays failed, and every later call returns false
 * without touching the table. The outcome collects the count of records written and the reason for
 * stopping.
 */
#include "write_ahead.h"

#include "platform/counted.h"
#include "xbase/error.h"

namespace maintenance {

namespace {

// Records per block: large enough that the journal's sync is rare, small
// enough that a disk with little room left still takes one block.
constexpr std::size_t kBlockRecords = 512;

}  // namespace

WriteAhead::WriteAhead(xbase::Table& table, ChangeJournal* journal, BulkOutcome& outcome)
    : table_(table), journal_(journal), outcome_(outcome) {}

// Drops the unwritten block so that none of its records reach the table without their journal
// rows. The message depends on whether any record was already written.
bool WriteAhead::journalFailed(const std::string& why) {
  failed_ = true;
  block_.clear();
  pendingCount_ = 0;
  outcome_.error = outcome_.records == 0
                       ? "the change could not be made undoable, so nothing was changed (" + why + ")"
                       : "the undo information could not be written, so the change stopped there (" + why +
                             "); \"Undo last bulk change\" puts back what it changed";
  return false;
}

bool WriteAhead::fieldChanged(uint32_t recno, const std::string& field, const std::string& before,
                              const std::string& after) {
  if (failed_) return false;
  // Without a journal the change goes ahead with nothing kept for undo.
  if (!journal_) return true;
  try {
    journal_->fieldChanged(recno, field, before, after);
  } catch (const xbase::Error& e) {
    return journalFailed(e.what());
  }
  return true;
}

bool WriteAhead::marksChanged(uint32_t recno, char isdelBefore, bool deletedBefore) {
  if (failed_) return false;
  if (!journal_) return true;
  try {
    journal_->marksChanged(recno, isdelBefore, deletedBefore);
  } catch (const xbase::Error& e) {
    return journalFailed(e.what());
  }
  return true;
}

bool WriteAhead::write(xbase::Record record, bool count) {
  if (failed_) return false;
  block_.push_back(std::move(record));
  if (count) ++pendingCount_;
  // The 512th buffered record triggers a flush. A failed flush returns false to the caller.
  return block_.size() < kBlockRecords || flush();
}

bool WriteAhead::flush() {
  if (failed_) return false;
  if (journal_ && !block_.empty()) {
    try {
      // Committing before any update keeps the journal ahead of the table.
      journal_->commit();
    } catch (const xbase::Error& e) {
      return journalFailed(e.what());
    }
  }
  // Once its rows are kept, a record the table refuses is told as the
  // reason the change stopped; the records before it stay changed.
  std::size_t written = 0;
  try {
    for (; written < block_.size(); ++written) table_.update(block_[written]);
  } catch (const xbase::Error& e) {
    failed_ = true;
    outcome_.error = e.what();
  }
  // On success only records passed with count true are added. On failure every record updated
  // before the refused one is added.
  outcome_.records += failed_ ? uint32_t(written) : pendingCount_;
  block_.clear();
  pendingCount_ = 0;
  return !failed_;
}

std::string stoppedText(std::string_view doing, const BulkOutcome& outcome, std::string_view one,
                        std::string_view many) {
  std::string text = std::string(doing) + " stopped";
  // With no record written, the count is left out of the text.
  if (outcome.records > 0) text += " after " + platform::counted(outcome.records, one, many, platform::Digits::Grouped);
  return text + ": " + outcome.error;
}

}  // namespace maintenance
