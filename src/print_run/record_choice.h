// Which records a print run takes (all, the filter in force, the current
// record, the tagged ones) and the guard that puts the address file's query,
// order and record back however the run ends. Every kind of output (labels,
// envelopes, letters, reports) and its headless command choose the same way.
#pragma once

#include <cstdint>
#include <string>

namespace data {
class DataSet;
}

namespace print_run {

// `AllButDeletedPrefix` is the reports' "All records": every record not
// deleted whose PREFIX is not the word DELETED either (a way of setting a
// record aside that the lists honour while the labels and letters do not).
enum class RecordChoice { All, Filter, Current, Tagged, AllButDeletedPrefix };

// The engine query for a choice. `filterQuery` is the query in force (the
// main window's filter), `current` the current record's number, `tagId` the
// tag identifier in force.
std::string queryFor(RecordChoice choice, const std::string& filterQuery, uint32_t current, const std::string& tagId);

// What the run changes on the address file, put back when it goes.
class SelectionGuard {
 public:
  explicit SelectionGuard(data::DataSet& records);
  ~SelectionGuard();
  SelectionGuard(const SelectionGuard&) = delete;
  SelectionGuard& operator=(const SelectionGuard&) = delete;

  uint32_t recno() const { return recno_; }
  const std::string& query() const { return query_; }
  // The record to stand on afterwards instead (one the user moved to).
  void stayOn(uint32_t recno) { recno_ = recno; }

 private:
  data::DataSet& records_;
  uint32_t recno_;
  std::string query_;
  int order_;
};

// Stands on record `recno` when the query in force holds it; false, without
// moving, when it does not (0, a record marked deleted under "NOT ISDEL", one
// the filter leaves out). "Start from current record" and the headless
// commands' --current ask the same question here.
bool goToRecordInView(data::DataSet& records, uint32_t recno);

// Puts the choice's query in force and stands on the first record to print:
// the first of the selection, or the current one when `startFromCurrent`
// and it is in the selection (else the first, after saying "Current record
// is out of range. Starting with first record"). False, with the engine's
// message shown, when the query cannot be used.
bool selectRecords(data::DataSet& records, const SelectionGuard& guard, RecordChoice choice, bool startFromCurrent);

}  // namespace print_run
