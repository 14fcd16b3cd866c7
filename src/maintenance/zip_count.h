// Counting ZIP codes: the key of a record (the first five characters of its
// ZIP), the classes of keys (valid ones by first digit, others, blank), the
// counts found without regard to letter case, and the result lines the
// report prints ("%-10.10s" key, then the count with thousands separators).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "xbase/cursor.h"
#include "xbase/progress.h"

namespace maintenance {

// The first five characters of a ZIP.
std::string_view zipKey(std::string_view zip);
// Exactly five characters, a digit first, and between "00000" and
// "99999-999" in plain character order.
bool validZipKey(std::string_view key);
// "#,##0": 1234567 gives "1,234,567".
std::string thousands(uint64_t n);

class ZipCounter {
 public:
  void add(std::string_view zip);
  // The lines of the report: the ten digit classes 0 to 9 each sorted by key,
  // two empty lines, the other keys sorted, then "BLANK" when any ZIP was empty.
  std::vector<std::string> lines() const;
  // Every key with its count, in the order of the lines (empty ZIPs as "BLANK").
  std::vector<std::pair<std::string, uint64_t>> counts() const;
  uint64_t records() const { return records_; }

 private:
  struct Tally {
    std::vector<std::pair<std::string, uint64_t>> keys;  // the case first met, and the count
    std::unordered_map<std::string, std::size_t> byUpper;
    void add(std::string_view key);
    std::vector<std::pair<std::string, uint64_t>> sorted() const;
  };
  // The keys of one digit class in order: the keys of five digits merged
  // with the class's others.
  std::vector<std::pair<std::string, uint64_t>> digitClass(int digit) const;

  // Keys of five digits, nearly all of them, have no letter case to fold:
  // they are counted by their value, without hashing; the rest by `digits_`.
  std::vector<uint64_t> fiveDigits_;
  Tally digits_[10];
  Tally others_;
  uint64_t blank_ = 0;
  uint64_t records_ = 0;
};

// One result line: key and count.
std::string zipLine(std::string_view key, uint64_t count);

// Reads the ZIP of every record of the cursor's view, in record order.
// False when cancelled (the counter then holds a part).
bool countZipCodes(xbase::Cursor& cursor, ZipCounter& counter, xbase::Progress* progress = nullptr);

}  // namespace maintenance
