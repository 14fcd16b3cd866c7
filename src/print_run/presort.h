// Bulk-mail presort: the pieces per ZIP code of the selected records are
// counted, grouped (ZIP codes with 10 or more pieces, then three-digit
// prefixes with 10 or more, then area distribution centres, then the rest)
// and written as the print order "PRESORT.PSL" in the home: group header
// lines ("** 5-digit 12345", "** 3-digit 123", "** ADC ALBANY NY 120",
// "** Unknown") each followed by its five-character ZIP lines, CR LF ended.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "xbase/progress.h"

namespace xbase {
class Cursor;
}

namespace print_run {

struct AdcRow {
  const char* name;      // as written into its header
  const char* prefixes;  // blank-separated three-digit prefixes
};
const std::vector<AdcRow>& adcTable();

// The first five characters of a ZIP field count when they are not below
// "00000", not above "99999-999" and start with a digit.
bool countsForPresort(const std::string& zip5);

// The records a presorted run leaves out, and why: no ZIP code at all, or
// one that is not a US ZIP code (it must start with a digit).
struct PresortLeftOut {
  long noZip = 0, notUs = 0;
};
// What the run says about them ("3 records were not printed: ..."), a line each.
std::vector<std::string> leftOutNotices(const PresortLeftOut& leftOut);

// Counts pieces and makes the print order.
class PresortTally {
 public:
  // One record's ZIP field as stored; only its first five characters count.
  // A record that does not count is counted in `leftOut` when given.
  void add(const std::string& zipField, PresortLeftOut* leftOut = nullptr);
  // The lines of the presort list, in print order.
  std::vector<std::string> lines() const;

 private:
  std::array<std::map<std::string, int>, 10> digits_;  // per leading digit: ZIP -> pieces, ascending
};

// home + "PRESORT.PSL".
std::string presortPath();
// False when the file cannot be written (nothing half-written is left).
bool writePresortFile(const std::string& path, const std::vector<std::string>& lines);
// The lines; nothing when the file cannot be read.
std::optional<std::vector<std::string>> readPresortFile(const std::string& path);

// The sort of the selected records (the cursor's query in force), in natural
// order with read-ahead on. `progress` counts record numbers over the
// table's records; its text is "Reading database records...", "Reading
// record " + N every 100 records and "Sorting Zip Codes...". Nothing when
// cancelled.
std::optional<std::vector<std::string>> sortForBulkMail(xbase::Cursor& cursor, int zipField,
                                                       xbase::Progress* progress,
                                                       PresortLeftOut* leftOut = nullptr);

// The records of the selection a presorted run leaves out (one pass, in
// natural order), for a run whose list was sorted before.
PresortLeftOut countLeftOut(xbase::Cursor& cursor, int zipField);

}  // namespace print_run
