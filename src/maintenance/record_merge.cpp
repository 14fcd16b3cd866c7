#include "record_merge.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "write_ahead.h"
#include "xbase/error.h"
#include "xbase/record.h"

namespace maintenance {

namespace {

// The fields a merge looks at, in the order the window shows them.
const char* const kMergeFields[] = {"PREFIX", "FNAME", "MIDDLE", "LNAME",  "TITLE", "ORG",   "STREET",
                                    "STREET2", "CITY", "STATE",  "ZIP",    "COUNTRY", "PHONE", "PHONE2",
                                    "FAX",    "EMAIL", "DATE",   "USER1",  "USER2", "CODES", "TAG",  "MEMO"};

std::string trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A state or province as the post writes it: two letters.
bool postalCode(const std::string& value) {
  return value.size() == 2 && std::all_of(value.begin(), value.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

// How a value is written: in capitals and small letters as names are (2),
// all in capitals (1), or all in small letters (0).
int writtenAsNames(const std::string& v) {
  const bool upper = std::any_of(v.begin(), v.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  const bool lower = std::any_of(v.begin(), v.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  return upper && lower ? 2 : upper ? 1 : 0;
}

bool sameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

MergeField* fieldNamed(std::vector<MergeField>& fields, const char* name) {
  for (MergeField& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

// Two numbers for Phone 1 are both kept: the one not chosen goes into a
// Phone 2 neither record fills.
void keepSecondPhone(std::vector<MergeField>& fields) {
  MergeField *phone = fieldNamed(fields, "PHONE"), *second = fieldNamed(fields, "PHONE2");
  if (!phone || !second || phone->kept.empty() || phone->other.empty() || phone->kept == phone->other ||
      !second->kept.empty() || !second->other.empty())
    return;
  second->merged = phone->choice == 1 ? phone->kept : phone->other;
  second->joinable = true;
  second->choice = 2;
}

// An address line 1 that takes in the unit of the other record's line 2
// ("6969 Grant St Apt 4" beside "6969 Grant St" / "Apt 4") is not given
// that unit a second time on line 2.
void dropRepeatedUnit(std::vector<MergeField>& fields) {
  MergeField *street = fieldNamed(fields, "STREET"), *unit = fieldNamed(fields, "STREET2");
  if (!street || !unit) return;
  const std::string& line1 = chosenValue(*street);
  const std::string& line2 = chosenValue(*unit);
  if (line2.empty() || line1.size() <= line2.size() ||
      !sameNoCase(line1.substr(line1.size() - line2.size()), line2) || line1[line1.size() - line2.size() - 1] != ' ')
    return;
  if (unit->kept.empty()) unit->choice = 0;
  else if (unit->other.empty()) unit->choice = 1;
}

// Codes are words (or letters) set apart by blanks or commas: the other
// record's words that the kept one lacks are added after its own.
std::string unite(const std::string& kept, const std::string& other, std::size_t width) {
  auto words = [](const std::string& s) {
    std::vector<std::string> out;
    std::string w;
    for (char c : s + " ") {
      if (c == ' ' || c == ',') {
        if (!w.empty()) out.push_back(w);
        w.clear();
      } else {
        w.push_back(c);
      }
    }
    return out;
  };
  std::vector<std::string> all = words(kept);
  const bool commas = kept.find(',') != std::string::npos || other.find(',') != std::string::npos;
  for (const std::string& w : words(other))
    if (std::find(all.begin(), all.end(), w) == all.end()) all.push_back(w);
  std::string out;
  for (const std::string& w : all) {
    const std::string next = out.empty() ? w : out + (commas ? "," : " ") + w;
    if (next.size() > width) break;  // what the field cannot hold stays the kept record's
    out = next;
  }
  return out;
}

}  // namespace

std::vector<MergeField> proposeMerge(const xbase::Table& table, uint32_t kept, uint32_t other) {
  const xbase::Record a = table.read(kept), b = table.read(other);
  std::vector<MergeField> fields;
  for (const char* name : kMergeFields) {
    const int index = table.fieldIndex(name);
    if (index < 0) continue;
    MergeField f;
    f.name = name;
    f.kept = trim(a.text(index));
    f.other = trim(b.text(index));
    const std::string field = name;
    if (field == "MEMO") {
      f.joinable = true;
      f.merged = f.kept.empty() ? f.other
                 : f.other.empty() || f.kept.find(f.other) != std::string::npos ? f.kept
                                                                                : f.kept + "\r\n" + f.other;
      f.choice = 2;
    } else if (field == "CODES") {
      f.joinable = true;
      f.merged = unite(f.kept, f.other, std::size_t(table.field(index).width));
      f.choice = 2;
    } else if (field == "STATE" && (postalCode(f.kept) || postalCode(f.other))) {
      // The field holds the two-letter code the post and the state/ZIP check
      // read: "PA" rather than "Pennsylvania", though shorter.
      f.merged = f.kept;
      f.choice = postalCode(f.kept) ? 0 : 1;
    } else {
      f.merged = f.kept;
      // The fuller value; of two that differ only in case, the one written
      // as names are ("Greene" rather than "greene" or "GREENE").
      f.choice = f.other.size() != f.kept.size() ? (f.other.size() > f.kept.size() ? 1 : 0)
                 : sameNoCase(f.kept, f.other)   ? (writtenAsNames(f.other) > writtenAsNames(f.kept) ? 1 : 0)
                                                 : 0;
    }
    fields.push_back(std::move(f));
  }
  keepSecondPhone(fields);
  dropRepeatedUnit(fields);
  return fields;
}

const std::string& chosenValue(const MergeField& field) {
  return field.choice == 1 ? field.other : field.choice == 2 ? field.merged : field.kept;
}

BulkOutcome applyMerge(xbase::Table& table, uint32_t kept, uint32_t other, const std::vector<MergeField>& fields,
                       ChangeJournal* journal) {
  BulkOutcome outcome;
  const int isdel = table.fieldIndex("ISDEL");
  if (isdel < 0) throw xbase::Error(table.path(), "the file has no field ISDEL");
  // Both records are written once the undo rows of both are on disk.
  WriteAhead ahead(table, journal, outcome);
  try {
    xbase::Record record = table.read(kept);
    for (const MergeField& f : fields) {
      const std::string before = record.text(f.name);
      const std::string& value = chosenValue(f);
      if (trim(before) == value) continue;
      record.setText(f.name, value);
      if (!ahead.fieldChanged(kept, f.name, before, record.text(f.name))) return outcome;
    }
    xbase::Record gone = table.read(other);
    if (!ahead.marksChanged(other, table.rawRecord(other)[table.field(isdel).offset], table.isDeleted(other)))
      return outcome;
    gone.setText(isdel, "T");
    gone.setDeleted(true);
    ahead.write(std::move(record));
    ahead.write(std::move(gone));
    ahead.flush();
  } catch (const xbase::Error& e) {
    outcome.error = e.what();
  }
  return outcome;
}

std::string mergedText(const xbase::Table& table, uint32_t kept, uint32_t other) {
  const xbase::Record a = table.read(kept);
  std::string name = trim(a.text("LNAME"));
  const std::string first = trim(a.text("FNAME"));
  if (!first.empty()) name += (name.empty() ? "" : ", ") + first;
  std::ostringstream out;
  out << "Merged record " << other << " into record " << kept;
  if (!name.empty()) out << " (" << name << ")";
  return out.str();
}

}  // namespace maintenance
