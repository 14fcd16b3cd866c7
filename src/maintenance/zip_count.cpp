/*
 * Counts ZIP keys read from a table. countZipCodes feeds each visible record's ZIP to
 * ZipCounter::add, which files the key in one of four places: a flat array indexed by value when
 * it is five digits, a per-digit Tally when it only passes validZipKey, a Tally of others, or the
 * blank count. counts() and lines() then walk the ten digit classes, merging array and tally
 * entries in folded key order, and follow them with the other keys and BLANK.
 */
#include "zip_count.h"

#include <algorithm>
#include <cstdio>

#include "platform/counted.h"
#include "text_fold.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"

namespace maintenance {

std::string_view zipKey(std::string_view zip) { return firstChars(zip, 5); }

bool validZipKey(std::string_view key) {
  // Example: "1234A" passes; "0-123" fails, because '-' sorts below '0' and puts the key under
  // "00000".
  return key.size() == 5 && key[0] >= '0' && key[0] <= '9' && key >= "00000" && key <= "99999-999";
}

std::string thousands(uint64_t n) { return platform::grouped(n); }

std::string zipLine(std::string_view key, uint64_t count) {
  char head[16];
  // The key is padded or cut to ten columns, so key "02134" with count 1234 gives "02134
  // 1,234"; the report reads the key from the first five characters and the count after them.
  std::snprintf(head, sizeof head, "%-10.10s", std::string(key).c_str());
  return head + thousands(count);
}

void ZipCounter::Tally::add(std::string_view key) {
  std::string upper = upperAscii(key);
  auto it = byUpper.find(upper);
  // A key differing only in letter case, such as "ab123" after "AB123", adds to the entry kept
  // under the spelling met first.
  if (it != byUpper.end()) {
    ++keys[it->second].second;
    return;
  }
  byUpper.emplace(std::move(upper), keys.size());
  keys.emplace_back(std::string(key), 1);
}

std::vector<std::pair<std::string, uint64_t>> ZipCounter::Tally::sorted() const {
  // Keys differ once folded (byUpper), so the order is the same whatever the sort.
  std::vector<std::pair<std::string, std::size_t>> byKey;
  byKey.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) byKey.emplace_back(upperAscii(keys[i].first), i);
  std::sort(byKey.begin(), byKey.end());
  std::vector<std::pair<std::string, uint64_t>> out;
  out.reserve(keys.size());
  for (const auto& [upper, i] : byKey) out.push_back(keys[i]);
  return out;
}

namespace {

bool fiveDigits(std::string_view key) {
  if (key.size() != 5) return false;
  for (char c : key)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

void ZipCounter::add(std::string_view zip) {
  ++records_;
  std::string_view key = zipKey(zip);
  if (fiveDigits(key)) {
    // The 100000 counters are allocated only on the first five-digit key; an empty array means
    // none were seen.
    if (fiveDigits_.empty()) fiveDigits_.resize(100000);
    uint32_t value = 0;
    // "02134" gives 2134, its index in the array.
    for (char c : key) value = value * 10 + uint32_t(c - '0');
    ++fiveDigits_[value];
  } else if (validZipKey(key)) {
    digits_[key[0] - '0'].add(key);
  } else if (!key.empty()) {
    others_.add(key);
  } else {
    ++blank_;
  }
}

std::vector<std::pair<std::string, uint64_t>> ZipCounter::digitClass(int digit) const {
  const std::vector<std::pair<std::string, uint64_t>> others = digits_[digit].sorted();
  std::vector<std::pair<std::string, uint64_t>> out;
  auto other = others.begin();
  char key[6];
  for (uint32_t v = uint32_t(digit) * 10000; !fiveDigits_.empty() && v < uint32_t(digit + 1) * 10000; ++v) {
    if (fiveDigits_[v] == 0) continue;
    std::snprintf(key, sizeof key, "%05u", v);
    while (other != others.end() && upperAscii(other->first) < std::string_view(key, 5)) out.push_back(*other++);
    out.emplace_back(std::string(key, 5), fiveDigits_[v]);
  }
  // Tally keys above the last five-digit key go here, or all of them when the array is empty.
  out.insert(out.end(), other, others.end());
  return out;
}

std::vector<std::pair<std::string, uint64_t>> ZipCounter::counts() const {
  std::vector<std::pair<std::string, uint64_t>> out;
  for (int d = 0; d < 10; ++d)
    for (auto& kc : digitClass(d)) out.push_back(std::move(kc));
  for (auto& kc : others_.sorted()) out.push_back(kc);
  if (blank_) out.emplace_back("BLANK", blank_);
  return out;
}

std::vector<std::string> ZipCounter::lines() const {
  std::vector<std::string> out;
  for (int d = 0; d < 10; ++d)
    for (auto& [key, count] : digitClass(d)) out.push_back(zipLine(key, count));
  out.emplace_back();
  out.emplace_back();
  for (auto& [key, count] : others_.sorted()) out.push_back(zipLine(key, count));
  if (blank_) out.push_back(zipLine("BLANK", blank_));
  return out;
}

bool countZipCodes(xbase::Cursor& cursor, ZipCounter& counter, xbase::Progress* progress) {
  xbase::Table& table = cursor.table();
  const int zipIndex = table.fieldIndex("ZIP");
  if (zipIndex < 0) throw xbase::Error(table.path(), "the file has no field ZIP");
  const xbase::FieldDef& zip = table.field(zipIndex);
  const uint32_t total = table.recordCount();
  // The table's reading mode is put back after the loop, whether it finished or was cancelled.
  const bool wasSequential = table.sequentialReading();
  table.setSequentialReading(true);
  bool finished = true;
  if (progress) progress->setText("Reading database records...");
  for (uint32_t r = 1; r <= total; ++r) {
    // Records the cursor hides are skipped, yet progress is still stepped against every record
    // number up to the total.
    if (cursor.visible(r)) counter.add(xbase::fieldChars(table.rawRecord(r), zip));
    if (progress && r % 100 == 0) progress->setText("Reading record " + std::to_string(r));
    if (progress && !progress->step(r, total)) {
      finished = false;
      break;
    }
  }
  table.setSequentialReading(wasSequential);
  return finished;
}

}  // namespace maintenance
