/*
 * Changes the letter case of address field values and applies that change to records. convertCase
 * either passes first-capital conversion to addressCapitals with the field's name, or upper- or
 * lower-cases the whole value and then copies back each space-delimited word holding an '@'.
 * convertRecords resolves the requested names to field indexes and converts each record of the
 * view, or one record. Each replaced value is told through WriteAhead before a changed record is
 * written, and the writes are flushed at the end.
 */
#include "case_conversion.h"

#include <algorithm>

#include "address_case.h"
#include "text_fold.h"
#include "write_ahead.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"

namespace maintenance {

const std::array<CaseField, 15> kCaseFields = {{
    {"LNAME", "Last"},           {"FNAME", "First"},
    {"MIDDLE", "Middle"},        {"TITLE", "Title"},
    {"ORG", "Organization"},     {"STREET", "Address 1"},
    {"STREET2", "Address 2"},    {"CITY", "City"},
    {"STATE", "State/Province"}, {"ZIP", "Zip/Postal Code"},
    {"COUNTRY", "Country"},      {"PREFIX", "Prefix"},
    {"USER1", "Comment 1"},      {"USER2", "Comment 2"},
    {"CODES", "Codes"},
}};

std::string convertCase(std::string_view value, CaseKind kind, std::string_view field) {
  if (kind == CaseKind::FirstCapital) return addressCapitals(value, field);
  std::string out = kind == CaseKind::Upper ? upper1252(value) : lower1252(value);
  // An e-mail address among the words keeps its letters as they were.
  for (std::size_t at = 0; (at = value.find('@', at)) != std::string_view::npos;) {
    std::size_t from = value.rfind(' ', at), to = value.find(' ', at);
    from = from == std::string_view::npos ? 0 : from + 1;
    if (to == std::string_view::npos) to = value.size();
    out.replace(from, to - from, value.substr(from, to - from));
    at = to;
  }
  return out;
}

BulkOutcome convertRecords(xbase::Cursor& cursor, const std::vector<std::string>& fields, CaseKind kind,
                           uint32_t onlyRecno, xbase::Progress* progress, ChangeJournal* journal) {
  xbase::Table& table = cursor.table();
  std::vector<int> chosen;
  for (const CaseField& f : kCaseFields) {
    // Walking kCaseFields rather than fields fixes the conversion order, and a name listed twice
    // is taken only once.
    if (std::find(fields.begin(), fields.end(), f.name) == fields.end()) continue;
    int i = table.fieldIndex(f.name);
    if (i < 0) throw xbase::Error(table.path(), std::string("the file has no field ") + f.name);
    chosen.push_back(i);
  }
  for (const std::string& name : fields)
    if (std::none_of(kCaseFields.begin(), kCaseFields.end(), [&](const CaseField& f) { return name == f.name; }))
      throw xbase::Error("no field " + name + " can be converted");

  std::vector<uint32_t> records;
  if (onlyRecno) records.push_back(onlyRecno);
  else records = cursor.viewSnapshot();

  BulkOutcome outcome;
  WriteAhead writes(table, journal, outcome);
  for (std::size_t n = 0; n < records.size(); ++n) {
    try {
      xbase::Record record = table.read(records[n]);
      bool changed = false;
      // Once fieldChanged returns false, the && stops telling later fields, and the loop breaks
      // before the record is written.
      bool told = true;
      for (int i : chosen) {
        std::string before = record.text(i);
        std::string after = convertCase(before, kind, table.field(i).name);
        if (after == before) continue;
        record.setText(i, after);
        told = told && writes.fieldChanged(records[n], table.field(i).name, before, record.text(i));
        changed = true;
      }
      if (!told || (changed && !writes.write(std::move(record)))) break;
    } catch (const xbase::Error& e) {
      outcome.error = e.what();
      break;
    }
    if (progress && !progress->step(n + 1, records.size())) {
      outcome.cancelled = true;
      break;
    }
  }
  // What was converted before a cancel is written all the same.
  if (!writes.failed() && outcome.error.empty()) writes.flush();
  return outcome;
}

}  // namespace maintenance
