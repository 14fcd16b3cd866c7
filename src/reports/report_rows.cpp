/*
 * Maps a ReportRow to and from the BINARY, DESCRIPT and LAYOUT fields of a data set's current row,
 * cutting them to 12, 60 and 60 characters on write, and finds a row by description through the
 * data layer's lookup.
 */
#include "report_rows.h"

#include "data/data_set.h"
#include "data/system_files.h"

namespace reports {

namespace {

std::string field(const data::DataSet& t, const char* name) {
  // A field the table lacks reads as empty instead of being asked for.
  if (t.fieldIndex(name) < 0) return {};
  std::string s = t.text(name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

ReportRow readReportRow(const data::DataSet& t) {
  ReportRow row;
  row.descript = field(t, "DESCRIPT");
  row.layout = field(t, "LAYOUT");
  row.binary = field(t, "BINARY");
  return row;
}

void writeReportRow(data::DataSet& t, const ReportRow& row) {
  t.setText("BINARY", row.binary.substr(0, 12));
  t.setText("DESCRIPT", row.descript.substr(0, 60));
  t.setText("LAYOUT", row.layout.substr(0, 60));
}

bool findReportRow(data::DataSet& table, const std::string& description) {
  return data::findByDescription(table, description);
}

}  // namespace reports
