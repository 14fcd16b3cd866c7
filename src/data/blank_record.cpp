/*
 * Tests the record buffer for text the user typed: a field counts as blank when it holds nothing
 * or only spaces. A field the data set does not declare counts as blank and never vetoes either
 * answer.
 */
#include "blank_record.h"

#include <string>

namespace data {

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

bool lacksNameAndAddress(const DataSet& dataSet) {
  for (const char* f : {"LNAME", "FNAME", "ORG", "STREET", "STREET2", "CITY"})
    if (dataSet.fieldIndex(f) >= 0 && !blank(dataSet.text(f))) return false;
  return true;
}

bool nothingTyped(const DataSet& dataSet, bool memoEmpty) {
  if (!memoEmpty) return false;
  for (const DataField& f : dataSet.fields()) {
    if (f.calculated || f.name == "COUNTRY" || f.name == "DATE" || f.name == "ISDEL" || f.name == "TAG" ||
        f.name == "MEMO")
      continue;
    if (!blank(dataSet.text(f.name))) return false;
  }
  return true;
}

}  // namespace data
