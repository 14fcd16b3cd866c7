/*
 * Turns the 18 filter entries and the tagged and reverse switches into an xBase condition, applies
 * it to a cursor, stores the values as 20-line filter files, and writes the tag into every record
 * of a view. buildQueryString calls buildCondition for each non-blank entry. buildCondition splits
 * the entry on its separators recursively and quotes each value through stringLiteral. applyFilter
 * keeps the result in FilterState and joins it with kBaseJoin. It falls back to kBaseFilter alone,
 * clearing the state, when the condition is too long, unreadable or matches nothing. saveFilterTo
 * writes the line layout that filterLines and valuesOf read back.
 */
#include "filters.h"

#include "files_read.h"
#include "output_file.h"

#include <fstream>

#include "platform/prompts.h"
#include "xbase/error.h"
#include "xbase/string_ops.h"
#include "xbase/whole_files.h"

namespace data {

// Same order as FilterValues::entries. "CITY+STATE" is an expression, and it is wrapped whole in
// UPPER(...).
const std::array<const char*, 18> kFilterFields = {"LNAME",  "FNAME",  "TITLE", "ORG",   "STREET", "STREET2",
                                                   "ZIP",    "CITY+STATE", "STATE", "COUNTRY", "PHONE", "PHONE2",
                                                   "FAX",    "EMAIL",  "DATE",  "CODES", "USER1",  "USER2"};

namespace {

constexpr std::size_t kQueryLimit = 255;
const char* kBaseFilter = "!ISDEL";
// Appended to any user filter, so deleted records stay excluded.
const char* kBaseJoin = ".and. !ISDEL";

std::string upper(std::string s) {
  xbase::upperInPlace(s.data(), s.size());
  return s;
}

// The text as an xBase string literal. The delimiter is one the text does
// not hold ("", [] or ''); text holding all three is joined from pieces,
// each double quote given in single quotes.
std::string stringLiteral(const std::string& text) {
  // Picks the first delimiter the text lacks: it"s becomes [it"s]. Text holding all three, such as
  // a"b]'c, becomes "a"+'"'+"b]'c".
  if (text.find('"') == std::string::npos) return "\"" + text + "\"";
  if (text.find(']') == std::string::npos) return "[" + text + "]";
  if (text.find('\'') == std::string::npos) return "'" + text + "'";
  std::string out, piece;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : "+") + part; };
  for (char c : text) {
    if (c != '"') {
      piece.push_back(c);
      continue;
    }
    if (!piece.empty()) add("\"" + piece + "\"");
    piece.clear();
    add("'\"'");
  }
  if (!piece.empty()) add("\"" + piece + "\"");
  return out;
}

std::string trimBlanks(const std::string& s) {
  // Trims spaces only, not tabs.
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::string buildCondition(const std::string& field, const std::string& value) {
  struct Split {
    char separator;
    const char* joiner;
  };
  // ";" is tried first, so it binds loosest: "A+B;C" splits into "A+B" and "C", and "A+B" is then
  // split on "+" by the recursive call.
  static const Split splits[] = {{';', ".or."}, {'+', ".and."}, {'^', ".and..not."}};
  for (const Split& s : splits) {
    if (value.find(s.separator) == std::string::npos) continue;
    std::string out;
    std::size_t start = 0;
    // The <= lets a trailing separator produce one final empty piece, which is then skipped.
    while (start <= value.size()) {
      std::size_t end = value.find(s.separator, start);
      std::string piece = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!piece.empty()) out += (out.empty() ? "" : s.joiner) + ("(" + buildCondition(field, piece) + ")");
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // An entry made only of separators, such as ";;", yields ".T." and matches every record.
    return "(" + (out.empty() ? std::string(".T.") : out) + ")";
  }
  std::string op = "=", rest = value;
  // The two-character operators are tested before their one-character prefixes, so ">=" is never
  // read as ">" with "=" left in the value.
  if (value.compare(0, 2, ">=") == 0) op = ">=", rest = value.substr(2);
  else if (value.compare(0, 1, ">") == 0) op = ">", rest = value.substr(1);
  else if (value.compare(0, 2, "<=") == 0) op = "<=", rest = value.substr(2);
  else if (value.compare(0, 1, "<") == 0) op = "<", rest = value.substr(1);
  else if (value.compare(0, 1, "$") == 0) op = "$", rest = value.substr(1);
  // Only values with an operator are cut to 99 characters.
  if (op != "=") rest = rest.substr(0, 99);
  std::string literal = stringLiteral(upper(rest));
  // "$" means "contained in": "$smith" on LNAME gives "SMITH"$UPPER(LNAME).
  if (op == "$") return literal + "$UPPER(" + field + ")";
  return "UPPER(" + field + ")" + op + literal;
}

std::string buildQueryString(const FilterValues& values, const std::string& tagIdentifier) {
  // The fields in the order the expression lists them (comment 1 and 2 before date and codes).
  static const int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 14, 15};
  std::string expression, joiner;
  for (int i : order) {
    const std::string& v = values.entries[std::size_t(i)];
    // A blank-only entry is skipped, but a non-blank entry is passed through untrimmed.
    if (trimBlanks(v).empty()) continue;
    expression += joiner + buildCondition(kFilterFields[std::size_t(i)], v);
    joiner = " and ";
  }
  // The tag identifier is cut to 8 characters and upper-cased before quoting.
  if (values.tagged) {
    // A value as any other: a literal, never text of the expression.
    expression += joiner + "(UPPER(TAG)=" + stringLiteral(upper(tagIdentifier.substr(0, 8))) + ")";
    joiner = " and ";
  }
  // Reverse negates the whole condition, the tag test included. With nothing set, it has no
  // effect.
  if (!expression.empty() && values.reverse) expression = "(!(" + expression + "))";
  return expression;
}

void clearQueryVars(FilterState& state) {
  state.values = FilterValues();
  state.userFilter.clear();
}

bool filterTooComplex(const std::string& userFilter) {
  // The base join is 12 characters, so a 244-character filter (256 in total) is too complex.
  return userFilter.size() + std::string(kBaseJoin).size() > kQueryLimit;
}

std::string engineQuery(const std::string& userFilter) {
  return userFilter.empty() ? std::string(kBaseFilter) : userFilter + kBaseJoin;
}

uint32_t applyFilter(FilterState& state, xbase::Cursor& cursor, const std::string& tagIdentifier) {
  state.userFilter = buildQueryString(state.values, tagIdentifier);
  if (state.userFilter.empty()) {
    cursor.setQuery(kBaseFilter);
    return 0;
  }
  // On this path the entered values are cleared too, not only the query.
  if (filterTooComplex(state.userFilter)) {
    platform::prompts().info("Sorry - filter is too complex.Please simplify it.");
    cursor.setQuery(kBaseFilter);
    clearQueryVars(state);
    return 0;
  }
  uint32_t matches = 0;
  try {
    cursor.setQuery(engineQuery(state.userFilter));
    matches = cursor.count();
  } catch (const xbase::ExpressionError&) {
    matches = 0;  // an entry the engine cannot read matches nothing
  }
  // A filter that matches no record is dropped, so the full view returns.
  if (matches == 0) {
    clearQueryVars(state);
    cursor.setQuery(kBaseFilter);
    return 0;
  }
  return matches;
}

bool saveFilterTo(const std::string& path, const FilterValues& values, std::string* problem) {
  std::string text;
  // 18 entry lines plus the two switch lines give the 20-line layout.
  for (const std::string& e : values.entries) text += e + "\r\n";
  text += std::string(values.tagged ? "T" : "F") + "\r\n" + (values.reverse ? "T" : "F") + "\r\n";
  OutputFile out;
  // Opening against openTables refuses a path this process reads. The short-circuit means nothing
  // counts as saved unless commit succeeds.
  if (out.open(path, FilesRead::openTables()) && out.write(text) && out.commit()) return true;
  if (problem) *problem = out.error();
  return false;
}

namespace {

// The first 20 lines of a filter file's text (CR LF or LF); false when one
// of them is longer than kMaxFilterLineBytes, which is then cut to it.
bool filterLines(const std::string& text, std::vector<std::string>& lines) {
  bool fits = true;
  std::size_t at = 0;
  // Reads at most 20 lines. A last line without a newline still counts.
  while (lines.size() < 20 && at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Drops the CR of a CR LF ending.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxFilterLineBytes) {
      fits = false;
      line.resize(kMaxFilterLineBytes);
    }
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return fits;
}

FilterValues valuesOf(std::vector<std::string> lines) {
  // Pads missing lines with empty strings, so absent switch lines read as off.
  lines.resize(20);
  FilterValues v;
  for (std::size_t i = 0; i < 18; ++i) v.entries[i] = lines[i];
  // Only an exact "T" turns a switch on; "t" or " T" do not.
  v.tagged = lines[18] == "T";
  v.reverse = lines[19] == "T";
  return v;
}

}  // namespace

FilterValues readFilterValues(std::istream& in) {
  std::string text(kMaxFilterFileBytes, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  // gcount trims the buffer to the bytes actually read.
  text.resize(std::size_t(in.gcount()));
  std::vector<std::string> lines;
  // The fit result is ignored here: over-long lines are just cut.
  filterLines(text, lines);
  return valuesOf(std::move(lines));
}

bool restoreFilterFrom(const std::string& path, FilterValues& values, std::string* problem) {
  if (problem) problem->clear();
  std::string text;
  try {
    // A false return leaves `problem` empty. Only a thrown error fills it.
    if (!xbase::readWholeFile(path, kMaxFilterFileBytes, text)) return false;
  } catch (const xbase::Error& e) {
    if (problem) *problem = e.what();
    return false;
  }
  std::vector<std::string> lines;
  if (!filterLines(text, lines)) {
    if (problem)
      *problem = path + ": a line is longer than " + std::to_string(kMaxFilterLineBytes) +
                 " characters; it is not a filter file";
    return false;
  }
  values = valuesOf(std::move(lines));
  return true;
}

uint32_t tagAllRecords(DataSet& dataSet, const std::string& tagIdentifier, xbase::Progress* progress,
                       std::string* failure) {
  // The view is known before the first tag is written (a tag can move a
  // record out of a "not tagged" filter): one pass lists it, a second
  // writes the tag into each of its records, straight to the table.
  uint32_t tagged = 0;
  // Controls are turned off for the loop and turned back on on both the normal and the error path.
  dataSet.disableControls();
  try {
    xbase::Table& table = dataSet.table();
    const int tagField = table.fieldIndex("TAG");
    // The snapshot is taken before any write, so records that a new tag moves out of the filter
    // are still tagged.
    for (uint32_t recno : dataSet.cursor().viewSnapshot()) {
      xbase::Record record = table.read(recno);
      // A record already holding the identifier is not rewritten, but it is still counted.
      if (record.text(tagField) != tagIdentifier) {
        record.setText(tagField, tagIdentifier);
        table.update(record);
      }
      ++tagged;
      // The step comes after the count, so a cancel stops after the record in hand.
      if (progress && !progress->step(tagged, 0)) break;
    }
  } catch (const xbase::Error& e) {
    // With no `failure` to fill, controls are turned back on before the error is rethrown.
    if (!failure) {
      dataSet.enableControls();
      throw;
    }
    *failure = e.what();
  }
  dataSet.enableControls();
  dataSet.first();
  return tagged;
}

}  // namespace data
