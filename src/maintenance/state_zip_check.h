// The state and ZIP check: the states of CSZ.DBF with their lowest and
// highest ZIP or postal code, what is wrong with rows of that table, and the
// pass over an address file's view that finds the records whose state is
// not in the table or whose ZIP lies outside its state's range (plain
// character comparisons, so that postal codes with letters work too).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "xbase/cursor.h"
#include "xbase/progress.h"
#include "xbase/table.h"

namespace maintenance {

struct StateRange {
  std::string state;  // as CSZ.DBF holds it, without trailing blanks
  std::string low;    // LOW_ZIP
  std::string high;   // HIGH_ZIP
  uint32_t recno = 0;
};

// What is wrong with a row's range, in words fit to show the user after
// "Row n (STATE): "; empty for a range the check can use. Codes are
// compared character by character, so both bounds must be codes of one
// shape (digits where the other has digits, letters where it has letters:
// 10000 to 14999, K0A 0A0 to P9Z 9Z9, ZIP+4 beside five digits) with at
// least one digit, and the starting one must not lie above the ending one.
std::string rangeProblem(const StateRange& range);

class StateRanges {
 public:
  // Reads the rows of CSZ.DBF that carry no deletion mark. A state may have
  // several rows, one per range of its codes (the delivered table lists
  // Georgia as 30000-31999 and 39800-39999): a ZIP in any of them is its.
  // Throws xbase::Error when the table lacks the fields.
  static StateRanges read(const xbase::Table& csz);
  void add(StateRange range);

  // The first row of a state in exactly the form a record holds it: the
  // table's keys are upper case, so "ny" is not NY. Null when there is none.
  const StateRange* find(const std::string& state) const;
  // Whether the state is in the table and the ZIP in one of its usable
  // ranges (a row with a rangeProblem is not used: a record of its state is
  // reported unless another row of the state covers it). A ZIP+4 is
  // compared by its first five digits with a five-character bound; any
  // other code (1234, 12203-12) is in no range of five-digit ZIP codes.
  bool covers(const std::string& state, const std::string& zip) const;
  // The rows that are not used, "Row n (STATE): " + their rangeProblem.
  std::vector<std::string> problems() const;
  std::size_t size() const { return rows_.size(); }

 private:
  std::vector<StateRange> rows_;
  std::vector<bool> usable_;                                          // per row: no rangeProblem
  std::unordered_map<std::string, std::vector<std::size_t>> byKey_;  // upper-case state -> its rows
};

// "_chksz.idx", and the key its records are kept in.
extern const char* const kStateZipIndexName;
extern const char* const kStateZipIndexExpression;
// "Found " + count + " records with questionable state or zipcodes"
std::string stateZipCountText(uint32_t count);

// Whether a record with this state and ZIP is questionable; with
// `includeBlank` off a record with an empty state or ZIP never is.
bool questionable(const StateRanges& ranges, const std::string& state, const std::string& zip, bool includeBlank);

struct StateZipOutcome {
  uint32_t count = 0;
  bool cancelled = false;
};

// Visits the cursor's view in record order and calls found(recno) for
// each questionable record.
StateZipOutcome findStateZipProblems(xbase::Cursor& cursor, const StateRanges& ranges, bool includeBlank,
                                     const std::function<void(uint32_t)>& found,
                                     xbase::Progress* progress = nullptr);

}  // namespace maintenance
