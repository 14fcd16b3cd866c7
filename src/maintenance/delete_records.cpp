/*
 * Decides which records a bulk deletion touches and carries it out, either by emptying the table
 * or by walking every record and giving each one that qualifies both ISDEL "T" and the table's
 * deletion mark. ToDelete compiles the condition from deletionCondition once and tests raw records
 * against it. The count shown before asking and the deletion itself both use ToDelete, so they
 * pick the same records.
 */
#include "delete_records.h"

#include <optional>

#include "write_ahead.h"
#include "xbase/error.h"
#include "xbase/expression.h"
#include "xbase/field_codec.h"
#include "platform/counted.h"

namespace maintenance {

const char* const kOptimumSpaceText = "For optimum space usage, please select\r\n[Rebuild Indexes] from the File menu";

std::string deletedText(uint32_t count) { return "Deleted " + platform::counted(count, "record", "records", platform::Digits::Grouped); }

std::string deletionCondition(DeleteScope scope, const std::string& filter) {
  // With an empty filter, Filtered selects every unmarked record and NotFiltered selects none
  // through the false literal ".F.". For example, filter "STATE='CA'" gives ".not.(STATE='CA')"
  // for NotFiltered.
  if (scope == DeleteScope::All || filter.empty()) return scope == DeleteScope::NotFiltered ? ".F." : "";
  return scope == DeleteScope::Filtered ? filter : ".not.(" + filter + ")";
}

namespace {

// The records a deletion by condition marks: those without the deletion
// mark that meet the condition.
class ToDelete {
 public:
  ToDelete(const xbase::Table& table, DeleteScope scope, const std::string& filter) : table_(table) {
    const std::string text = deletionCondition(scope, filter);
    if (!text.empty()) condition_ = xbase::Expression::compile(text, table.fields());
  }
  bool operator()(uint32_t r) {
    const char* rec = table_.rawRecord(r);
    // The first byte of a raw record is the deletion mark, so marked records never qualify; with
    // no condition, every other record does.
    return rec[0] != '*' && (!condition_ || condition_->logical(xbase::EvalContext{rec, r, &table_, &env_}));
  }

 private:
  const xbase::Table& table_;
  std::optional<xbase::Expression> condition_;
  xbase::Environment env_;
};

}  // namespace

uint32_t recordsToDelete(const xbase::Table& table, DeleteScope scope, const std::string& filter) {
  // Emptying counts every record the file holds, including those already marked deleted.
  if (scope == DeleteScope::All) return table.recordCount();
  ToDelete toDelete(table, scope, filter);
  uint32_t count = 0;
  for (uint32_t r = 1; r <= table.recordCount(); ++r) count += toDelete(r) ? 1 : 0;
  return count;
}

BulkOutcome deleteRecords(xbase::Table& table, DeleteScope scope, const std::string& filter,
                          xbase::Progress* progress, ChangeJournal* journal) {
  BulkOutcome outcome;
  if (scope == DeleteScope::All) {
    const uint32_t count = table.recordCount();
    try {
      // The file as it was is kept whole before anything goes; a file that
      // cannot be kept is not emptied.
      if (journal && count > 0) {
        try {
          journal->beforeEmptying(table);
        } catch (const xbase::Error& e) {
          outcome.error = std::string("the change could not be made undoable, so nothing was changed (") + e.what() + ")";
          return outcome;
        }
      }
      table.zap();
      outcome.records = count;
    } catch (const xbase::Error& e) {
      outcome.error = e.what();
    }
    // The single step reports the emptying as done; the early return after a failed journal entry
    // skips it.
    if (progress) progress->step(1, 1);
    return outcome;
  }
  const int isdel = table.fieldIndex("ISDEL");
  if (isdel < 0) throw xbase::Error(table.path(), "the file has no field ISDEL");
  ToDelete toDelete(table, scope, filter);
  const uint32_t total = table.recordCount();
  WriteAhead writes(table, journal, outcome);
  for (uint32_t r = 1; r <= total; ++r) {
    if (toDelete(r)) {
      try {
        // The ISDEL byte is taken from the raw record before the change so it can be handed to
        // marksChanged.
        const char isdelBefore = table.rawRecord(r)[table.field(isdel).offset];
        xbase::Record record = table.read(r);
        record.setText(isdel, "T");
        record.setDeleted(true);
        // A false from marksChanged or write ends the loop without setting an error here.
        if (!writes.marksChanged(r, isdelBefore, false) || !writes.write(std::move(record))) break;
      } catch (const xbase::Error& e) {
        outcome.error = e.what();
        break;
      }
    }
    if (progress && !progress->step(r, total)) {
      outcome.cancelled = true;
      break;
    }
  }
  // flush runs only when neither writes nor the loop failed; a cancelled run still reaches it.
  if (!writes.failed() && outcome.error.empty()) writes.flush();
  return outcome;
}

}  // namespace maintenance
