#include "state_zip_check.h"

#include <algorithm>

#include "text_fold.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "platform/counted.h"

namespace maintenance {

const char* const kStateZipIndexName = "_chksz.idx";
const char* const kStateZipIndexExpression = "upper(LNAME)+upper(FNAME)";

std::string stateZipCountText(uint32_t count) {
  return "Found " + platform::counted(count, "record") + " with questionable state or zipcodes";
}

namespace {

int requiredField(const xbase::Table& table, const char* name) {
  int i = table.fieldIndex(name);
  if (i < 0) throw xbase::Error(table.path(), std::string("the file has no field ") + name);
  return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The kind of each character: a digit, a letter, or itself (a blank, a
// hyphen or whatever else was typed).
char shapeOf(char c) { return isDigit(c) ? '9' : isLetter(c) ? 'A' : c; }

// Digits, letters, blanks and hyphens, at least one digit: what every Zip
// and postal code is made of (N/A, NONE, 10,000 are not codes).
bool codeLike(const std::string& s) {
  bool digit = false;
  for (char c : s) {
    if (isDigit(c)) digit = true;
    else if (!isLetter(c) && c != ' ' && c != '-') return false;
  }
  return digit;
}

// A ZIP+4 (five digits, then four more after a hyphen, a blank or nothing)
// is compared by its five-digit ZIP with a bound of five characters: the
// delivered table's ranges end at 83414, and 83414-1234 lies in them.
std::string_view comparedZip(std::string_view zip, const std::string& bound) {
  if (bound.size() != 5 || zip.size() < 9 || zip.size() > 10) return zip;
  const std::size_t four = zip.size() - 4;
  if (zip.size() == 10 && zip[5] != '-' && zip[5] != ' ') return zip;
  for (std::size_t i = 0; i < zip.size(); ++i)
    if ((i < 5 || i >= four) && !isDigit(zip[i])) return zip;
  return zip.substr(0, 5);
}

// Five digits and nothing else.
bool fiveDigits(std::string_view s) { return s.size() == 5 && std::all_of(s.begin(), s.end(), isDigit); }

// In a range of five-digit ZIP codes only a ZIP or a whole ZIP+4 lies: a
// code too short (1234 in a range from 10000 to 14999, which a comparison of
// characters alone lets in), or a ZIP+4 cut short or run on (12203-12,
// 122031), lies outside it.
bool fitsFiveDigitRange(std::string_view zip, const std::string& low, const std::string& high) {
  if (!fiveDigits(low) || !fiveDigits(high)) return true;
  return fiveDigits(zip) || comparedZip(zip, low) != zip;
}

}  // namespace

std::string rangeProblem(const StateRange& r) {
  if (r.low.empty() || r.high.empty()) return "the starting or ending Zip/Post is empty";
  // Bounds of different shapes compare by accident: 10000 to ABCDE takes in
  // every code beginning with a digit above 10000.
  const std::size_t common = std::min(r.low.size(), r.high.size());
  for (std::size_t i = 0; i < common; ++i)
    if (shapeOf(r.low[i]) != shapeOf(r.high[i]))
      return "the starting Zip/Post " + r.low + " and the ending Zip/Post " + r.high + " are not of the same kind";
  if (!codeLike(r.low) || !codeLike(r.high))
    return "the starting Zip/Post " + r.low + " and the ending Zip/Post " + r.high + " are not Zip or postal codes";
  if (r.low > r.high) return "the starting Zip/Post " + r.low + " is above the ending Zip/Post " + r.high;
  return {};
}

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
  usable_.push_back(rangeProblem(range).empty());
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
    if (usable_[i] && fitsFiveDigitRange(zip, rows_[i].low, rows_[i].high) &&
        comparedZip(zip, rows_[i].low) >= rows_[i].low && comparedZip(zip, rows_[i].high) <= rows_[i].high)
      return true;
  return false;
}

std::vector<std::string> StateRanges::problems() const {
  std::vector<std::string> out;
  for (const StateRange& r : rows_) {
    const std::string problem = rangeProblem(r);
    if (!problem.empty())
      out.push_back("Row " + std::to_string(r.recno) + " (" + (r.state.empty() ? "no abbreviation" : r.state) + "): " + problem);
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
