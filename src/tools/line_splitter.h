// Splitting one line of delimited text into values the way the ASCII import
// always has: a delimiter inside double quotes is protected, the line is cut
// at every other delimiter, and a value wrapped in quotes loses them.
// Qt-free, so the fuzzer and the benchmark use it as it stands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Most columns and most characters per value the import keeps.
inline constexpr std::size_t kMaxColumns = 255;
inline constexpr std::size_t kMaxValueLength = 255;

struct SplitOptions {
  char delimiter = ',';
  // Spreadsheet programs quote as RFC 4180 says: a value that starts with a
  // quote runs to the next lone quote, and a quote inside it is written
  // twice. With this on, such values are read that way; off, the program's
  // own rule holds (doubled quotes stay doubled), except on a line whose
  // every value is quoted the standard way, as the program's export writes.
  bool spreadsheetQuotes = false;
  // For an import that fills a memo field: no value is cut (each field
  // keeps what fits it), and a line is read whole up to kMaxLongLineLength.
  bool longValues = false;
};

// Splits `line` into `values` (at most kMaxColumns of them, each cut to
// kMaxValueLength unless the options ask for long values). Returns the number of values the line held, which may
// exceed the values kept.
std::size_t splitLine(std::string_view line, std::vector<std::string>& values, const SplitOptions& options = {});

// True when the quote protection of `line` ends inside quotes, so that a line
// break in the file belongs to the value rather than ending the line.
bool endsInsideQuotes(std::string_view line, const SplitOptions& options = {});

// Read the spreadsheet way: true when every quoted value's closing quote is
// followed by the delimiter, a line break or the end, as a file written by a
// spreadsheet has it ("Mary"Jo has a quote that closes nothing).
bool quotesCloseCleanly(std::string_view text, char delimiter);

}  // namespace tools
