#include "delete_records.h"

#include <optional>

#include "xbase/error.h"
#include "xbase/expression.h"
#include "xbase/field_codec.h"
#include "platform/counted.h"

namespace maintenance {

const char* const kOptimumSpaceText = "For optimum space usage, please select\r\n[Rebuild Indexes] from the File menu";

std::string deletedText(uint32_t count) { return "Deleted " + platform::counted(count, "record"); }

std::string deletionCondition(DeleteScope scope, const std::string& filter) {
  if (scope == DeleteScope::All || filter.empty()) return scope == DeleteScope::NotFiltered ? ".F." : "";
  return scope == DeleteScope::Filtered ? filter : ".not.(" + filter + ")";
}

BulkOutcome deleteRecords(xbase::Table& table, DeleteScope scope, const std::string& filter,
                          xbase::Progress* progress, ChangeJournal* journal) {
  BulkOutcome outcome;
  if (scope == DeleteScope::All) {
    outcome.records = table.recordCount();
    try {
      table.zap();
    } catch (const xbase::Error& e) {
      outcome.records = 0;
      outcome.error = e.what();
    }
    if (progress) progress->step(1, 1);
    return outcome;
  }
  const int isdel = table.fieldIndex("ISDEL");
  if (isdel < 0) throw xbase::Error(table.path(), "the file has no field ISDEL");
  const std::string conditionText = deletionCondition(scope, filter);
  std::optional<xbase::Expression> condition;
  if (!conditionText.empty()) condition = xbase::Expression::compile(conditionText, table.fields());
  xbase::Environment env;
  const uint32_t total = table.recordCount();
  for (uint32_t r = 1; r <= total; ++r) {
    const char* rec = table.rawRecord(r);
    if (rec[0] != '*' && (!condition || condition->logical(xbase::EvalContext{rec, r, &table, &env}))) {
      try {
        xbase::Record record = table.read(r);
        if (journal) journal->marksChanged(r, rec[table.field(isdel).offset], false);
        record.setText(isdel, "T");
        record.setDeleted(true);
        table.update(record);
        ++outcome.records;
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
  return outcome;
}

}  // namespace maintenance
