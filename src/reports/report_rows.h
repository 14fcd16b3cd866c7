// A report row of REPORT.DBF: its description, layout name ("Letter Size,
// Portrait") and layout file name, read from and written to the current
// row, and a row found by its description.
#pragma once

#include <string>

namespace data {
class DataSet;
}

namespace reports {

struct ReportRow {
  std::string descript;  // at most 60 characters are stored
  std::string layout = "Letter Size, Portrait";
  std::string binary;    // "BIN" + five digits + ".R"; "" for none
};

// The current row; trailing blanks cut.
ReportRow readReportRow(const data::DataSet& table);
// Writes BINARY, DESCRIPT and LAYOUT (each cut to its field) of a row in edit or insert state.
void writeReportRow(data::DataSet& table, const ReportRow& row);
// Moves to the first visible row whose description equals `description`
// (any case, trailing blanks ignored); false when there is none.
bool findReportRow(data::DataSet& table, const std::string& description);

}  // namespace reports
