/*
 * Loads the four SYSDATA tables into lookup maps that the address standardizer queries. read opens
 * each file through readRows, which skips deleted records, puts every field value in capitals and
 * passes each row to an add method. The add methods also map each abbreviation to itself, so a
 * word already written in standard form is still found. The lookups return "" or null for a word
 * the tables lack. readIfThere turns a missing file or field into an empty optional.
 */
#include "address_tables.h"

#include "platform/home.h"
#include "text_fold.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "xbase/file.h"
#include "xbase/table.h"

namespace maintenance {

// Order matters: read addresses these by index as states, suffixes, units, directionals.
const char* const AddressTables::kFiles[4] = {"P28STATE.DBF", "P28SUFFX.DBF", "P28UNITS.DBF", "P28DIRS.DBF"};

namespace {

// Each live row of a delivered table as the texts of `fields`.
template <typename Row>
void readRows(const std::string& folder, const char* file, std::initializer_list<const char*> fields, Row row) {
  const std::string path = platform::pathNoCase(folder, file);
  if (!xbase::fileExists(path))
    throw xbase::Error(path, std::string("The file ") + file + " has been removed from the SYSDATA directory");
  auto table = xbase::Table::open(path, xbase::OpenMode::SharedReadOnly);
  std::vector<const xbase::FieldDef*> defs;
  for (const char* f : fields) {
    const int i = table->fieldIndex(f);
    if (i < 0) throw xbase::Error(path, std::string("the file has no field ") + f);
    defs.push_back(&table->field(i));
  }
  std::vector<std::string> values(defs.size());
  // Records are numbered from 1, so the bound is inclusive.
  for (uint32_t r = 1; r <= table->recordCount(); ++r) {
    const char* rec = table->rawRecord(r);
    // A '*' in the first byte marks an xBase record as deleted.
    if (rec[0] == '*') continue;
    for (std::size_t i = 0; i < defs.size(); ++i) values[i] = upperAscii(xbase::fieldText(rec, *defs[i]));
    row(values);
  }
}

}  // namespace

std::optional<AddressTables> AddressTables::readIfThere(const std::string& folder) {
  try {
    return read(folder);
  } catch (const xbase::Error&) {
    return std::nullopt;
  }
}

AddressTables AddressTables::read(const std::string& folder) {
  AddressTables t;
  readRows(folder, kFiles[0], {"NAME", "CODE"}, [&](const auto& v) { t.addState(v[0], v[1]); });
  readRows(folder, kFiles[1], {"VARIANT", "STANDARD"}, [&](const auto& v) { t.addSuffix(v[0], v[1]); });
  // The flag is in capitals already, so "t" and "y" also count; a blank RANGE gives a designator
  // that stands alone.
  readRows(folder, kFiles[2], {"NAME", "ABBREV", "RANGE"}, [&](const auto& v) { t.addUnit(v[0], v[1], v[2] == "T" || v[2] == "Y"); });
  readRows(folder, kFiles[3], {"WORD", "ABBREV"}, [&](const auto& v) { t.addDirectional(v[0], v[1]); });
  return t;
}

void AddressTables::addState(const std::string& name, const std::string& code) {
  // A repeated name keeps the last code, but codes_ keeps every code seen.
  states_[name] = code;
  codes_.insert(code);
}

void AddressTables::addSuffix(const std::string& variant, const std::string& standard) {
  // emplace keeps the first row for a duplicate variant, unlike the assignment the other add
  // methods use.
  suffixes_.emplace(variant, standard);
  suffixes_.emplace(standard, standard);
}

void AddressTables::addUnit(const std::string& name, const std::string& abbrev, bool range) {
  units_[name] = {abbrev, range};
  units_[abbrev] = {abbrev, range};
}

void AddressTables::addDirectional(const std::string& word, const std::string& abbrev) {
  directionals_[word] = abbrev;
  directionals_[abbrev] = abbrev;
}

std::string AddressTables::stateCode(const std::string& name) const {
  auto it = states_.find(name);
  return it == states_.end() ? std::string() : it->second;
}

std::string AddressTables::suffix(const std::string& word) const {
  auto it = suffixes_.find(word);
  return it == suffixes_.end() ? std::string() : it->second;
}

const UnitDesignator* AddressTables::unit(const std::string& word) const {
  auto it = units_.find(word);
  // The pointer is into units_, so it must not outlive this object.
  return it == units_.end() ? nullptr : &it->second;
}

std::string AddressTables::directional(const std::string& word) const {
  auto it = directionals_.find(word);
  return it == directionals_.end() ? std::string() : it->second;
}

}  // namespace maintenance
