#include "state_zip_check.h"

#include "text_fold.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"

namespace maintenance {

const char* const kStateZipIndexName = "_chksz.idx";
const char* const kStateZipIndexExpression = "upper(LNAME)+upper(FNAME)";

std::string stateZipCountText(uint32_t count) {
  return "Found " + std::to_string(count) + " records with questionable state or zipcodes";
}

namespace {

int requiredField(const xbase::Table& table, const char* name) {
  int i = table.fieldIndex(name);
  if (i < 0) throw xbase::Error(table.path(), std::string("the file has no field ") + name);
  return i;
}

bool startsWithDigit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

}  // namespace

StateRanges StateRanges::read(const xbase::Table& csz) {
  const xbase::FieldDef& state = csz.field(requiredField(csz, "STATE"));
  const xbase::FieldDef& low = csz.field(requiredField(csz, "LOW_ZIP"));
  const xbase::FieldDef& high = csz.field(requiredField(csz, "HIGH_ZIP"));
  StateRanges ranges;
  for (uint32_t r = 1; r <= csz.recordCount(); ++r) {
    const char* rec = csz.rawRecord(r);
    if (rec[0] == '*') continue;
    ranges.add({xbase::fieldText(rec, state), xbase::fieldText(rec, low), xbase::fieldText(rec, high), r});
  }
  return ranges;
}

void StateRanges::add(StateRange range) {
  byKey_[upperAscii(range.state)].push_back(rows_.size());
  rows_.push_back(std::move(range));
}

const StateRange* StateRanges::find(const std::string& state) const {
  // The table is searched by its upper-case key: a record's state matches
  // only when it is written in capitals itself.
  if (state.empty() || upperAscii(state) != state) return nullptr;
  auto it = byKey_.find(state);
  return it == byKey_.end() ? nullptr : &rows_[it->second.front()];
}

bool StateRanges::covers(const std::string& state, const std::string& zip) const {
  if (state.empty() || upperAscii(state) != state) return false;
  auto it = byKey_.find(state);
  if (it == byKey_.end()) return false;
  for (std::size_t i : it->second)
    if (zip >= rows_[i].low && zip <= rows_[i].high) return true;
  return false;
}

std::vector<std::string> StateRanges::problems() const {
  std::vector<std::string> out;
  for (const StateRange& r : rows_) {
    const std::string name = "Row " + std::to_string(r.recno) + " (" + (r.state.empty() ? "no abbreviation" : r.state) + "): ";
    if (r.low.empty() || r.high.empty())
      out.push_back(name + "the starting or ending Zip/Post is empty");
    else if (r.low > r.high)
      out.push_back(name + "the starting Zip/Post " + r.low + " is above the ending Zip/Post " + r.high);
    else if (startsWithDigit(r.low) != startsWithDigit(r.high))
      out.push_back(name + "the starting Zip/Post " + r.low + " and the ending Zip/Post " + r.high +
                    " are not of the same kind");
  }
  return out;
}

bool questionable(const StateRanges& ranges, const std::string& state, const std::string& zip, bool includeBlank) {
  if (!includeBlank && (state.empty() || zip.empty())) return false;
  return !ranges.covers(state, zip);
}

StateZipOutcome findStateZipProblems(xbase::Cursor& cursor, const StateRanges& ranges, bool includeBlank,
                                     const std::function<void(uint32_t)>& found, xbase::Progress* progress) {
  xbase::Table& table = cursor.table();
  const xbase::FieldDef& state = table.field(requiredField(table, "STATE"));
  const xbase::FieldDef& zip = table.field(requiredField(table, "ZIP"));
  StateZipOutcome outcome;
  const uint32_t total = table.recordCount();
  const bool wasSequential = table.sequentialReading();
  table.setSequentialReading(true);
  for (uint32_t r = 1; r <= total; ++r) {
    // The view's test reads the record too: the bytes are fetched after it.
    const bool inView = cursor.visible(r);
    const char* rec = inView ? table.rawRecord(r) : nullptr;
    if (rec && rec[0] != '*' &&
        questionable(ranges, xbase::fieldText(rec, state), xbase::fieldText(rec, zip), includeBlank)) {
      ++outcome.count;
      found(r);
      if (progress) progress->setText(stateZipCountText(outcome.count));
    }
    if (progress && !progress->step(r, total)) {
      outcome.cancelled = true;
      break;
    }
  }
  table.setSequentialReading(wasSequential);
  return outcome;
}

}  // namespace maintenance
