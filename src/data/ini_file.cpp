/*
 * Holds an INI file as a vector of its lines without endings, so set touches only one line and
 * every other line is written back unchanged. Lookups scan linearly: findSection takes the first
 * header matching without regard to case, and findKey scans from it up to the next header. A file
 * whose reading throws sets refused_, and save then leaves it alone.
 */
#include "ini_file.h"

#include <strings.h>

#include <sstream>

#include "xbase/error.h"
#include "xbase/whole_files.h"

namespace data {

namespace {

constexpr std::size_t npos = std::string::npos;

std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t");
  if (a == npos) return {};
  std::size_t b = s.find_last_not_of(" \t");
  // For example, "  a = b \t" becomes "a = b".
  return s.substr(a, b - a + 1);
}

bool sameNoCase(const std::string& a, const std::string& b) {
  // The size test comes first; without it "Mail" against "MailX" would match over four characters.
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The section name of a header line, or nothing.
std::optional<std::string> headerName(const std::string& line) {
  std::string t = trim(line);
  // Text after the first ']' is ignored: "[Main] ; note" names "Main"; a line with no ']' is no
  // header.
  if (t.size() < 2 || t[0] != '[') return std::nullopt;
  std::size_t close = t.find(']');
  if (close == npos) return std::nullopt;
  return trim(t.substr(1, close - 1));
}

// The key of a "key=value" line, or nothing (comments and other lines).
std::optional<std::string> keyOf(const std::string& line) {
  std::string t = trim(line);
  // Lines starting with '[' are left to headerName, even malformed ones; the key ends at the first
  // '=', so a value may hold '='.
  if (t.empty() || t[0] == ';' || t[0] == '[') return std::nullopt;
  std::size_t eq = t.find('=');
  if (eq == npos) return std::nullopt;
  return trim(t.substr(0, eq));
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  std::string bytes;
  try {
    // A false return (no file) leaves lines_ empty with refused_ unset, so save may create the
    // file.
    if (!xbase::readWholeFile(path_, kMaxIniBytes, bytes)) return;
  } catch (const xbase::Error&) {
    refused_ = true;
    return;
  }
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    // Only one trailing CR is dropped, so LF and CR LF files read alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
  }
}

std::size_t IniFile::findSection(const std::string& section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    auto name = headerName(lines_[i]);
    // With duplicate headers only the first section is ever searched.
    if (name && sameNoCase(*name, section)) return i;
  }
  return npos;
}

std::size_t IniFile::findKey(std::size_t header, const std::string& key) const {
  for (std::size_t i = header + 1; i < lines_.size(); ++i) {
    if (headerName(lines_[i])) break;
    auto k = keyOf(lines_[i]);
    if (k && sameNoCase(*k, key)) return i;
  }
  return npos;
}

bool IniFile::hasSection(const std::string& section) const { return findSection(section) != npos; }

std::optional<std::string> IniFile::get(const std::string& section, const std::string& key) const {
  std::size_t header = findSection(section);
  if (header == npos) return std::nullopt;
  std::size_t line = findKey(header, key);
  if (line == npos) return std::nullopt;
  const std::string& text = lines_[line];
  // The value is everything after the first '=', trimmed: "a = b=c" gives "b=c".
  return trim(text.substr(text.find('=') + 1));
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
  std::vector<std::string> out;
  std::size_t header = findSection(section);
  if (header == npos) return out;
  for (std::size_t i = header + 1; i < lines_.size() && !headerName(lines_[i]); ++i)
    if (auto k = keyOf(lines_[i])) out.push_back(*k);
  return out;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
  std::size_t header = findSection(section);
  if (header == npos) {
    // A blank line separates the new section from a non-blank last line.
    if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.push_back("");
    lines_.push_back("[" + section + "]");
    lines_.push_back(key + "=" + value);
    return;
  }
  std::size_t line = findKey(header, key);
  if (line != npos) {
    // The rewritten line keeps the key as spelled in the file but loses leading blanks and those
    // around '='.
    lines_[line] = *keyOf(lines_[line]) + "=" + value;
    return;
  }
  // After the section's last non-blank line.
  std::size_t at = header + 1;
  // `at` starts just after the header, so an empty section takes the key right below it; with
  // lines "[S]", "a=1", "", "[T]", `at` ends at 2, before the blank.
  for (std::size_t i = header + 1; i < lines_.size() && !headerName(lines_[i]); ++i)
    if (!trim(lines_[i]).empty()) at = i + 1;
  lines_.insert(lines_.begin() + long(at), key + "=" + value);
}

bool IniFile::save() const {
  // What could not be read is not written over with the little this knows of it.
  if (refused_) return false;
  std::string bytes;
  // Every line, the last included, ends in CR LF.
  for (const std::string& line : lines_) bytes += line + "\r\n";
  try {
    xbase::replaceFile(path_, bytes, ".saving");
  } catch (const xbase::Error&) {
    return false;
  }
  return true;
}

}  // namespace data
