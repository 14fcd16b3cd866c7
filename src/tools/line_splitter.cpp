#include "line_splitter.h"

#include <algorithm>

namespace tools {

namespace {

// Code 127 stands in for a protected delimiter while the line is cut.
constexpr char kProtected = '\x7f';

// Marks the delimiters that lie inside quotes. A quote turns the switch over
// unless it follows another quote; a quote after a quote turns it off only
// at the end of the line or before a delimiter. Returns the switch at the end.
bool protect(std::string& line, char delimiter) {
  std::size_t start = line.find('"');
  if (start == std::string::npos) return false;
  bool inQuotes = false;
  for (std::size_t i = start; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      const bool afterQuote = i > start && line[i - 1] == '"';
      if (!afterQuote) {
        inQuotes = !inQuotes;
      } else if (inQuotes && (i + 1 == line.size() || line[i + 1] == delimiter)) {
        inQuotes = false;
      }
    } else if (c == delimiter && inQuotes) {
      line[i] = kProtected;
    }
  }
  return inQuotes;
}

void finishValue(std::string& value, char delimiter, std::size_t most) {
  std::replace(value.begin(), value.end(), kProtected, delimiter);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value.erase(value.size() - 1, 1);
    value.erase(0, 1);
  }
  if (value.size() > most) value.resize(most);
}

// RFC 4180 reading. Calls `add` for every value when given; returns whether
// the text ends inside a quoted value.
template <typename Add>
bool scanSpreadsheet(std::string_view line, char delimiter, Add add) {
  std::string value;
  bool quoted = false;   // inside a quoted value
  bool atStart = true;   // no character of the value read yet
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        value.push_back(c);
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        value.push_back('"');
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == delimiter) {
      add(value);
      value.clear();
      atStart = true;
      continue;
    } else if (c == '"' && atStart) {
      quoted = true;
    } else {
      value.push_back(c);
    }
    atStart = false;
  }
  add(value);
  return quoted;
}

// True when every value of the line is wrapped in quotes the standard way
// (a quote inside written twice, the closing quote right before a delimiter
// or the end), as the program's own export writes its lines.
bool allStandardQuoted(std::string_view line, char delimiter) {
  if (line.empty() || line.front() != '"') return false;
  bool quoted = false, closed = false, atStart = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') continue;
      if (i + 1 < line.size() && line[i + 1] == '"') {
        ++i;
        continue;
      }
      quoted = false;
      closed = true;
    } else if (c == delimiter) {
      if (!closed) return false;
      closed = false;
      atStart = true;
      continue;
    } else if (c == '"' && atStart) {
      quoted = true;
    } else {
      return false;  // a character outside the quotes
    }
    atStart = false;
  }
  return closed;
}

}  // namespace

std::size_t splitLine(std::string_view text, std::vector<std::string>& values, const SplitOptions& options) {
  values.clear();
  std::size_t count = 0;
  const std::size_t most = options.longValues ? std::string::npos : kMaxValueLength;
  // The program's own export doubles a quote inside a value; a line in that
  // shape reads back as written (older files, which left such quotes single,
  // are not in it and keep the older rule).
  if (options.spreadsheetQuotes ||
      (text.find("\"\"") != std::string_view::npos && allStandardQuoted(text, options.delimiter))) {
    scanSpreadsheet(text, options.delimiter, [&](std::string& value) {
      ++count;
      if (values.size() >= kMaxColumns) return;
      if (value.size() > most) value.resize(most);
      values.push_back(value);
    });
    return count;
  }
  std::string line(text);
  // A delimiter that is itself the stand-in would be lost; no file uses it.
  const char delimiter = options.delimiter == kProtected ? ',' : options.delimiter;
  protect(line, delimiter);
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = line.find(delimiter, begin);
    if (end == std::string::npos) end = line.size();
    ++count;
    if (values.size() < kMaxColumns) {
      values.emplace_back(line, begin, end - begin);
      finishValue(values.back(), delimiter, most);
    }
    if (end == line.size()) break;
    begin = end + 1;
  }
  return count;
}

bool quotesCloseCleanly(std::string_view text, char delimiter) {
  bool quoted = false, atStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') continue;
      if (i + 1 < text.size() && text[i + 1] == '"') {
        ++i;
        continue;
      }
      quoted = false;
      if (i + 1 < text.size() && text[i + 1] != delimiter && text[i + 1] != '\n' && text[i + 1] != '\r') return false;
    } else if (c == delimiter) {
      atStart = true;
      continue;
    } else if (c == '"' && atStart) {
      quoted = true;
    }
    atStart = false;
  }
  return true;
}

bool endsInsideQuotes(std::string_view text, const SplitOptions& options) {
  if (text.find('"') == std::string_view::npos) return false;
  if (options.spreadsheetQuotes) return scanSpreadsheet(text, options.delimiter, [](std::string&) {});
  if (allStandardQuoted(text, options.delimiter)) return false;
  std::string line(text);
  return protect(line, options.delimiter);
}

}  // namespace tools
