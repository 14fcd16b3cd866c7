/*
 * Builds and stores the bulk-mail presort list. sortForBulkMail walks the cursor's selection once
 * in natural order and feeds each ZIP field to a PresortTally. Its lines() turn the counts into
 * groups in print order. writePresortFile stores the lines in the home folder through a temporary
 * file that replaces the old one, and readPresortFile reads them back. countLeftOut repeats the
 * same pass only to count the records a presort leaves out.
 */
#include "presort.h"

#include <set>
#include <sstream>

#include "data/home_files.h"
#include "platform/home.h"
#include "xbase/cursor.h"
#include "xbase/error.h"
#include "xbase/whole_files.h"

namespace print_run {

bool countsForPresort(const std::string& zip5) {
  // Compared as strings; any five digits pass both bounds, while a code such as "K1A 0" fails the
  // upper bound and the leading-digit test alike.
  return !zip5.empty() && zip5 >= "00000" && zip5 <= "99999-999" && zip5[0] >= '0' && zip5[0] <= '9';
}

std::vector<std::string> leftOutNotices(const PresortLeftOut& o) {
  std::vector<std::string> out;
  // A count of 0 or less adds no line. A count of 3 gives "3 records were not printed: ... and
  // they have no ZIP code."
  auto say = [&](long n, const char* why) {
    if (n <= 0) return;
    out.push_back(std::to_string(n) + (n == 1 ? " record was" : " records were") +
                  " not printed: a presorted run takes only US ZIP codes, and " + (n == 1 ? "it has " : "they have ") +
                  why + ".");
  };
  say(o.noZip, "no ZIP code");
  say(o.notUs, "a ZIP code that is not a US one");
  return out;
}

void PresortTally::add(const std::string& zipField, PresortLeftOut* leftOut) {
  // substr at position 0 takes the whole field when it is shorter than five characters.
  const std::string zip5 = zipField.substr(0, 5);
  if (!countsForPresort(zip5)) {
    // An empty or all-blank prefix is counted as no ZIP code; any other prefix that does not count
    // is counted as not a US one.
    if (leftOut) ++(zip5.find_first_not_of(' ') == std::string::npos ? leftOut->noZip : leftOut->notUs);
    return;
  }
  // The leading digit picks one of the ten maps, and each map keeps its ZIP codes ascending.
  ++digits_[std::size_t(zip5[0] - '0')][zip5];
}

std::vector<std::string> PresortTally::lines() const {
  std::vector<std::string> out, threeDigit, residual;
  for (const auto& list : digits_) {
    std::vector<std::pair<std::string, int>> left;
    for (const auto& [zip, pieces] : list) {
      // A ZIP code with 10 or more pieces forms its own group, with its header written before it.
      if (pieces > 9) {
        out.push_back("** 5-digit " + zip);
        out.push_back(zip);
      } else {
        left.emplace_back(zip, pieces);
      }
    }
    // Runs of one prefix, in order; a run of 10 or more pieces is a group.
    std::size_t i = 0;
    // Because left is ascending, the ZIP codes of one prefix sit together. For example, 12301 with
    // 4 pieces and 12305 with 7 sum to 11 and form "** 3-digit 123".
    while (i < left.size()) {
      const std::string prefix = left[i].first.substr(0, 3);
      std::size_t end = i;
      int sum = 0;
      while (end < left.size() && left[end].first.substr(0, 3) == prefix) sum += left[end++].second;
      if (sum > 9) {
        threeDigit.push_back("** 3-digit " + prefix);
        for (std::size_t k = i; k < end; ++k) threeDigit.push_back(left[k].first);
      } else {
        for (std::size_t k = i; k < end; ++k) residual.push_back(left[k].first);
      }
      i = end;
    }
  }
  std::vector<std::string> adc;
  // The ADC rows go in table order, and each takes the residual ZIP codes whose prefix it lists.
  // What a row leaves passes on to the next, so a ZIP code goes to the first row listing its
  // prefix. A row that takes none writes no header.
  for (const AdcRow& row : adcTable()) {
    std::set<std::string> prefixes;
    std::istringstream words(row.prefixes);
    for (std::string p; words >> p;) prefixes.insert(p);
    bool headed = false;
    std::vector<std::string> rest;
    for (const std::string& zip : residual) {
      if (!prefixes.count(zip.substr(0, 3))) {
        rest.push_back(zip);
        continue;
      }
      if (!headed) adc.push_back(std::string("** ADC ") + row.name);
      headed = true;
      adc.push_back(zip);
    }
    residual.swap(rest);
  }
  // The groups come out in this order: five-digit groups of every leading digit, then three-digit
  // groups, then ADC groups, then what no ADC row listed, under "** Unknown".
  out.insert(out.end(), threeDigit.begin(), threeDigit.end());
  out.insert(out.end(), adc.begin(), adc.end());
  if (!residual.empty()) {
    out.push_back("** Unknown");
    out.insert(out.end(), residual.begin(), residual.end());
  }
  return out;
}

std::string presortPath() { return platform::pathNoCase(platform::homeFolder(), data::kPresortFileName); }

bool writePresortFile(const std::string& path, const std::vector<std::string>& lines) {
  // Written beside and renamed over, so a failed write leaves no short list.
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  try {
    xbase::replaceFile(path, bytes, ".tmp");
  } catch (const xbase::Error&) {
    return false;
  }
  return true;
}

std::optional<std::vector<std::string>> readPresortFile(const std::string& path) {
  // A line per five-digit ZIP code and heading: some 1.5 MiB at the most.
  constexpr std::size_t kMaxBytes = 16u << 20;
  std::string bytes;
  try {
    if (!xbase::readWholeFile(path, kMaxBytes, bytes)) return std::nullopt;
  } catch (const xbase::Error&) {
    return std::nullopt;
  }
  std::istringstream in(bytes);
  std::vector<std::string> lines;
  // Lines ending in either CR LF or LF are accepted, and blank lines are dropped.
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::optional<std::vector<std::string>> sortForBulkMail(xbase::Cursor& cursor, int zipField,
                                                       xbase::Progress* progress, PresortLeftOut* leftOut) {
  PresortTally tally;
  if (progress) progress->setText("Reading database records...");
  // Order 0 with read-ahead gives one pass in natural order. Read-ahead is switched off again
  // after the loop, cancelled or not; the order stays 0.
  cursor.setOrder(0);
  cursor.setSequentialReading(true);
  const uint32_t records = cursor.table().recordCount();
  bool stopped = false;
  for (bool more = cursor.first(); more; more = cursor.next()) {
    tally.add(cursor.read().text(zipField), leftOut);
    if (!progress) continue;
    const uint32_t recno = cursor.recno();
    if (recno % 100 == 0) progress->setText("Reading record " + std::to_string(recno));
    // The step is the record number out of the table's record count, not a count of records read.
    // A false answer ends the walk and the function returns nothing.
    if (!progress->step(recno, records)) {
      stopped = true;
      break;
    }
  }
  cursor.setSequentialReading(false);
  if (stopped) return std::nullopt;
  if (progress) progress->setText("Sorting Zip Codes...");
  return tally.lines();
}

PresortLeftOut countLeftOut(xbase::Cursor& cursor, int zipField) {
  PresortLeftOut leftOut;
  // The list is dropped and only the left-out counts are kept; with no progress given, the pass
  // cannot be cancelled.
  sortForBulkMail(cursor, zipField, nullptr, &leftOut);
  return leftOut;
}

}  // namespace print_run
