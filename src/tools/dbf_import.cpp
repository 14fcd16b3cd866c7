/*
 * Turns the records of another DBF table into address records. guessDbfMatch proposes
 * source-to-target pairs by name. importDbf appends records using those pairs and converts each
 * value through sourceText. importOlder is a fixed copy from the 1.x and 2.x address files, with
 * its own rules for DATE, ISDEL and the memo. Both imports run through copyRecords, which skips
 * deleted source records, appends in bulk and reports progress and cancel. It also reports faults
 * in reading the source apart from faults in writing the destination. Character and memo text is
 * recoded from the source's code page to Windows ANSI by one cached recoder.
 */
#include "dbf_import.h"

#include <algorithm>
#include <array>

#include "data/short_date.h"
#include "xbase/code_pages.h"
#include "xbase/date.h"
#include "xbase/dbf_header.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"

namespace tools {

namespace {

// Upper-cases ASCII letters only; any other byte, including accented letters of the code page, is
// left as it is.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// Fields both older layouts hold, copied by name.
constexpr std::array<const char*, 14> kOlderCommon = {"LNAME", "FNAME", "PREFIX", "MIDDLE", "TITLE",   "ORG",   "STREET",
                                                      "CITY",  "STATE", "ZIP",    "COUNTRY", "PHONE", "FAX",   "EMAIL"};
// DATE is in both version lists, so missingOlderField requires it of either layout. importOlder
// takes DATE and ISDEL out of the plain copy and handles them itself.
constexpr std::array<const char*, 7> kOlder2 = {"CODES", "STREET2", "PHONE2", "USER1", "USER2", "ISDEL", "DATE"};
constexpr std::array<const char*, 2> kOlder1 = {"NOTES", "DATE"};

// The loop both imports share: one destination record per visible source
// record, `fill` copying the values.
template <typename Fill>
ImportCounts copyRecords(xbase::Table& destination, const xbase::Table& source, xbase::Progress* progress, Fill fill) {
  ImportCounts counts;
  // Each appended record starts as a copy of this template, so any field that no pair fills keeps
  // the template's value.
  const xbase::Record blank = importedRecordTemplate(destination);
  const uint32_t total = source.recordCount();
  // The destination's count before any append; endFailedImport receives it when a write fails.
  const uint32_t before = destination.recordCount();
  source.setSequentialReading(true);
  destination.beginBulk();
  try {
    for (uint32_t recno = 1; recno <= total; ++recno) {
      const char* raw = nullptr;
      xbase::Record record = blank;
      // What the source cannot give (a record or memo its files do not
      // hold) is the source's fault, told by its own file's name; only the
      // append below writes to the destination.
      try {
        raw = source.rawRecord(recno);
        // A deleted record is neither appended nor counted, and it does not step the progress.
        if (raw[0] == '*') continue;  // the engine hides deleted records
        fill(raw, record);
      } catch (const xbase::Error& e) {
        // A source fault ends the loop with ReadError and the engine's message. Records already
        // appended stay, and endBulk still runs.
        counts.end = ImportCounts::End::ReadError;
        counts.readFault = e.what();
        break;
      }
      destination.append(record);
      ++counts.imported;
      // The step gets the source record number over the source total, so skipped deleted records
      // still advance the gauge. The record just appended is counted before a cancel stops the
      // loop.
      if (progress && !progress->step(recno, total)) break;
    }
    destination.endBulk();
  } catch (const xbase::Error& e) {
    // A fault in append or endBulk is a destination fault and goes to endFailedImport with the
    // count taken before the loop.
    endFailedImport(destination, before, counts, e.what());
  }
  source.setSequentialReading(false);
  // A cancel replaces only Complete, so a read fault stays reported as a read fault even when the
  // user also cancelled.
  if (progress && progress->cancelled() && counts.end == ImportCounts::End::Complete)
    counts.end = ImportCounts::End::Cancelled;
  return counts;
}

void setQuietly(xbase::Record& record, int field, const std::string& text) {
  try {
    record.setText(field, text);
  } catch (const xbase::Error&) {
    // A value the field cannot hold leaves it empty.
  }
}

}  // namespace

bool importableField(const xbase::FieldDef& field) {
  using T = xbase::FieldType;
  switch (field.type) {
    case T::Character: case T::Logical: case T::Numeric: case T::Float: case T::Date: case T::Memo: return true;
    default: return false;
  }
}

// Returns one entry per source field (empty when unmatched), and each target is used at most once.
// For example, a source field "email" becomes "EMAIL" and takes the first unfilled non-memo target
// whose label or name upper-cases to "EMAIL"; a later source field with the same name finds that
// target filled.
std::vector<std::string> guessDbfMatch(const xbase::Table& source, const std::vector<DbfTarget>& targets) {
  std::vector<std::string> match(std::size_t(source.fieldCount()));
  std::vector<bool> filled(targets.size(), false);
  bool memoTaken = false;
  for (int i = 0; i < source.fieldCount(); ++i) {
    const xbase::FieldDef& f = source.field(i);
    if (!importableField(f)) continue;
    if (f.type == xbase::FieldType::Memo) {
      // Only the first source memo field can go to MEMO; later memo fields stay unmatched.
      if (memoTaken) continue;
      for (std::size_t t = 0; t < targets.size(); ++t)
        if (targets[t].name == "MEMO") {
          match[std::size_t(i)] = "MEMO";
          filled[t] = true;
          memoTaken = true;
        }
      continue;
    }
    const std::string name = upper(f.name);
    for (std::size_t t = 0; t < targets.size(); ++t) {
      // Memo targets are never offered to non-memo fields, and a filled target is skipped so that
      // no second source field takes it.
      if (filled[t] || targets[t].type == 'M') continue;
      if (upper(targets[t].label) == name || upper(targets[t].name) == name) {
        match[std::size_t(i)] = targets[t].name;
        filled[t] = true;
        break;
      }
    }
  }
  return match;
}

namespace {

// Character and memo bytes of the source table in the code page the address
// files keep; the recoder of the last table asked for is kept.
void toAnsi(const xbase::Table& source, std::string& text) {
  // Static and shared by every call: the recoder is rebuilt only when the source's code-page mark
  // differs from the previous call's.
  static uint8_t mark = 0;
  static std::unique_ptr<xbase::CodePageRecoder> recoder;
  const uint8_t sourceMark = source.header().codePage;
  if (!recoder || mark != sourceMark) {
    recoder = std::make_unique<xbase::CodePageRecoder>(sourceMark, xbase::kCodePageWindowsAnsi);
    mark = sourceMark;
  }
  recoder->recode(text);
}

}  // namespace

std::string sourceText(const xbase::Table& source, const char* record, int field) {
  const xbase::FieldDef& f = source.field(field);
  // A memo is recoded whole and never trimmed, unlike character fields.
  if (f.isMemo()) {
    std::string memo = source.memoText(record, f);
    toAnsi(source, memo);
    return memo;
  }
  switch (f.type) {
    case xbase::FieldType::Date: {
      xbase::JulianDay jd = xbase::fieldDate(record, f);
      // An empty date, or one whose calendar year comes out 0, gives empty text, so the import
      // leaves the field at the template value.
      if (!jd) return {};
      xbase::CalendarDate c = xbase::fromJulian(jd);
      if (c.year == 0) return {};
      // Written in the short date format currently set, which olderDate reads back in the same
      // order.
      return data::formatShortDate(c.year, c.month, c.day, data::shortDateFormat());
    }
    case xbase::FieldType::Logical: {
      const char c = record[f.offset];
      // Upper or lower T and Y give "True", F and N give "False", and anything else (a blank or
      // '?') gives empty.
      if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return "True";
      if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return "False";
      return {};
    }
    default: {
      std::string text = xbase::fieldText(record, f);
      // Only leading blanks are cut here, and an all-blank value gives empty. Numeric and float
      // text is returned without recoding.
      std::size_t b = text.find_first_not_of(' ');
      if (b == std::string::npos) return {};
      text.erase(0, b);
      if (f.type == xbase::FieldType::Character) toAnsi(source, text);
      return text;
    }
  }
}

ImportCounts importDbf(xbase::Table& destination, const xbase::Table& source,
                       const std::vector<std::string>& destForSource, xbase::Progress* progress) {
  std::vector<std::pair<int, int>> pairs;  // source field, destination field
  // Entries beyond the source's field count are ignored, and a name the destination does not have
  // drops that pair.
  for (std::size_t i = 0; i < destForSource.size() && int(i) < source.fieldCount(); ++i) {
    if (destForSource[i].empty()) continue;
    int d = destination.fieldIndex(destForSource[i]);
    if (d >= 0) pairs.emplace_back(int(i), d);
  }
  return copyRecords(destination, source, progress, [&](const char* raw, xbase::Record& record) {
    for (auto [s, d] : pairs) {
      std::string text = sourceText(source, raw, s);
      // Empty source text leaves the template value, so a blank source field never clears a
      // destination field.
      if (!text.empty()) setQuietly(record, d, text);
    }
  });
}

// Checks the common fields first, then the version's own list, then MEMO, and returns the first
// one missing.
std::string missingOlderField(const xbase::Table& source, bool version2) {
  for (const char* f : kOlderCommon)
    if (source.fieldIndex(f) < 0) return f;
  if (version2) {
    for (const char* f : kOlder2)
      if (source.fieldIndex(f) < 0) return f;
  } else {
    for (const char* f : kOlder1)
      if (source.fieldIndex(f) < 0) return f;
  }
  if (source.fieldIndex("MEMO") < 0) return "MEMO";
  return {};
}

std::string olderDate(const std::string& value, int currentYear) {
  std::string v = value;
  while (!v.empty() && v.back() == ' ') v.pop_back();
  while (!v.empty() && v.front() == ' ') v.erase(0, 1);
  // Eight digits are kept only when parseDtos accepts them; otherwise the result is empty.
  if (v.size() == 8 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return xbase::parseDtos(v) ? v : std::string();
  // The short date: its numbers in the order the pattern names day, month and year.
  const std::string& pattern = data::shortDateFormat();
  std::string order;
  for (char c : pattern) {
    // Keeps the first occurrence of d, M and y in the pattern, so "dd.MM.yyyy" gives "dMy". A
    // pattern that lacks one of the three falls back to "Mdy".
    char k = c == 'd' ? 'd' : c == 'M' ? 'M' : (c == 'y' ? 'y' : 0);
    if (k && order.find(k) == std::string::npos) order.push_back(k);
  }
  if (order.size() != 3) order = "Mdy";
  std::vector<std::string> numbers(1);
  // Digits collect into the current number, and a non-digit after digits starts the next one. A
  // non-digit at the start, or two non-digits in a row, gives empty. For example, "3/14/99" splits
  // into "3", "14" and "99".
  for (char c : v) {
    if (c >= '0' && c <= '9') numbers.back().push_back(c);
    else if (!numbers.back().empty()) numbers.emplace_back();
    else return {};
  }
  // A trailing separator leaves an empty last number and is refused, as is any count other than
  // three.
  if (numbers.size() != 3 || numbers.back().empty()) return {};
  int day = 0, month = 0, year = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    // More than four digits is refused, which also keeps stoi within int.
    if (numbers[i].size() > 4) return {};
    int n = std::stoi(numbers[i]);
    if (order[i] == 'd') day = n;
    else if (order[i] == 'M') month = n;
    else {
      year = n;
      // A year of one or two digits is placed in currentYear's century. With pattern "MM/dd/yyyy"
      // and currentYear 2150, "3/14/99" becomes year 2199, month 3, day 14, and the result is
      // "21990314".
      if (numbers[i].size() <= 2) year += currentYear / 100 * 100;
    }
  }
  // Day is only checked against 1 to 31 here; parseDtos then decides whether the day exists in
  // that month.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1) return {};
  char out[16];
  std::snprintf(out, sizeof out, "%04d%02d%02d", year, month, day);
  return xbase::parseDtos(out) ? std::string(out) : std::string();
}

std::string memoForSaving(std::string memo) {
  // Only lengths that are positive multiples of 4 change. "ab\r\ncd\r\n" (8 bytes) has its final
  // CR LF set aside, a blank is inserted before it, and the result is "ab\r\ncd \r\n", 9 bytes.
  if (memo.empty() || memo.size() % 4 != 0) return memo;
  // The last line ends before a closing line break, if any.
  std::size_t end = memo.size();
  if (end >= 2 && memo.compare(end - 2, 2, "\r\n") == 0) end -= 2;
  else if (memo.back() == '\n') end -= 1;
  memo.insert(end, " ");
  return memo;
}

ImportCounts importOlder(xbase::Table& destination, const xbase::Table& source, bool version2,
                         xbase::Progress* progress) {
  // Pairs filled below, each copied per record and written through setQuietly.
  std::vector<std::pair<int, int>> copies;  // source field, destination field, copied as text
  auto pair = [&](const char* from, const char* to) {
    int s = source.fieldIndex(from), d = destination.fieldIndex(to);
    if (s >= 0 && d >= 0) copies.emplace_back(s, d);
  };
  for (const char* f : kOlderCommon) pair(f, f);
  if (version2) {
    for (const char* f : kOlder2)
      if (std::string_view(f) != "DATE" && std::string_view(f) != "ISDEL") pair(f, f);
    pair("DATE", "DATE");
  } else {
    // A 1.x file's NOTES field fills CODES; its DATE is handled after the loop.
    pair("NOTES", "CODES");
  }
  const int sourceDate = source.fieldIndex("DATE"), destDate = destination.fieldIndex("DATE");
  const int sourceIsdel = source.fieldIndex("ISDEL"), destIsdel = destination.fieldIndex("ISDEL");
  const int sourceMemo = source.fieldIndex("MEMO"), destMemo = destination.fieldIndex("MEMO");
  // The current year is taken once per import and used only for olderDate's short years.
  const int year = xbase::today().year;
  return copyRecords(destination, source, progress, [&](const char* raw, xbase::Record& record) {
    for (auto [s, d] : copies) {
      const xbase::FieldDef& f = source.field(s);
      // A 2.x DATE of type character is copied as stored; other types as text.
      std::string text = f.type == xbase::FieldType::Character ? xbase::fieldText(raw, f) : sourceText(source, raw, s);
      // Date fields are written as eight DTOS digits instead of sourceText's short date.
      if (f.type == xbase::FieldType::Date) {
        xbase::JulianDay jd = xbase::fieldDate(raw, f);
        text = jd ? xbase::formatDtos(jd) : std::string();
      }
      setQuietly(record, d, text);
    }
    // A 1.x DATE of date type is written as DTOS digits, and any other type is parsed by
    // olderDate, which gives empty when it cannot read the value.
    if (!version2 && sourceDate >= 0 && destDate >= 0) {
      const xbase::FieldDef& f = source.field(sourceDate);
      std::string text;
      if (f.type == xbase::FieldType::Date) {
        xbase::JulianDay jd = xbase::fieldDate(raw, f);
        text = jd ? xbase::formatDtos(jd) : std::string();
      } else {
        text = olderDate(sourceText(source, raw, sourceDate), year);
      }
      setQuietly(record, destDate, text);
    }
    if (version2 && sourceIsdel >= 0 && destIsdel >= 0) {
      // Only a value that sourceText reads as "True" counts as deleted, which takes a logical
      // ISDEL with T, t, Y or y; any other value gives "F".
      const bool deleted = sourceText(source, raw, sourceIsdel) == "True";
      setQuietly(record, destIsdel, deleted ? "T" : "F");
      // A record deleted in the old file is deleted here the same way.
      record.setDeleted(deleted);
    }
    // The memo is copied only when the source MEMO really is a memo field. It is taken through
    // memoText without recoding, and an empty memo leaves the template's value.
    if (sourceMemo >= 0 && destMemo >= 0 && source.field(sourceMemo).isMemo()) {
      std::string memo = source.memoText(raw, source.field(sourceMemo));
      if (!memo.empty()) setQuietly(record, destMemo, memoForSaving(memo));
    }
  });
}

}  // namespace tools
