#include "record_choice.h"

#include <exception>

#include "data/data_set.h"
#include "data/filters.h"
#include "platform/prompts.h"

namespace print_run {

std::string queryFor(RecordChoice choice, const std::string& filterQuery, uint32_t current, const std::string& tagId) {
  switch (choice) {
    case RecordChoice::All: return "NOT ISDEL";
    // NOT ISDEL as well: a record marked deleted without the table's own
    // mark (an imported ISDEL column) stays out, as it does everywhere else.
    case RecordChoice::AllButDeletedPrefix: return "NOT ISDEL .AND. UPPER(PREFIX)<>\"DELETED\"";
    case RecordChoice::Current: return "Recno()=" + std::to_string(current);
    case RecordChoice::Tagged: {
      data::FilterValues tagged;
      tagged.tagged = true;
      return data::engineQuery(data::buildQueryString(tagged, tagId));
    }
    case RecordChoice::Filter: break;
  }
  return filterQuery;
}

SelectionGuard::SelectionGuard(data::DataSet& records)
    : records_(records),
      recno_(records.recno()),
      query_(records.cursor().query()),
      order_(records.cursor().orderNumber()) {}

SelectionGuard::~SelectionGuard() {
  try {
    records_.cursor().setQuery(query_);
    records_.cursor().setOrder(order_);
  } catch (const std::exception&) {
    // The query was in force before the run, so it compiles again.
  }
  if (recno_ > 0) records_.go(recno_);
  else records_.first();
}

bool goToRecordInView(data::DataSet& records, uint32_t recno) {
  // A go alone stands on any record of the file, whatever the query says.
  if (recno == 0 || !records.cursor().visible(recno)) return false;
  return records.go(recno) && records.recno() == recno;
}

bool selectRecords(data::DataSet& records, const SelectionGuard& guard, RecordChoice choice, bool startFromCurrent) {
  try {
    if (choice != RecordChoice::Filter)
      records.cursor().setQuery(queryFor(choice, guard.query(), guard.recno(), records.tagIdentifier()));
  } catch (const std::exception& e) {
    platform::prompts().error(e.what());
    return false;
  }
  if (startFromCurrent) {
    if (!goToRecordInView(records, guard.recno())) {
      platform::prompts().info("Current record is out of range. Starting with first record");
      records.first();
    }
  } else {
    records.first();
  }
  return true;
}

}  // namespace print_run
