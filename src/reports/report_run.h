// Where the report windows hand a print or preview to the run frame: the
// records chosen (the address file's query, order and record put back
// afterwards), the status window, then the preview "Preview Report" at the
// page width. Built-in reports position by their tag first; user-defined
// reports read their layout file and take its paper; the record printout
// prints the current record alone.
#pragma once

#include <QString>
#include <array>
#include <string>

#include "print_run/record_choice.h"
#include "single_record.h"

class QWidget;

namespace data {
class DataSet;
}

namespace reports {

using print_run::RecordChoice;

struct ReportRunRequest {
  data::DataSet* addresses = nullptr;  // with the main window's query in force
  RecordChoice records = RecordChoice::Filter;
  bool startFromCurrent = false;
  bool printing = true;                // false: preview
  QString pdfFile;                     // the PDF file the print dialog named, if any
  QString pdfName;                     // the name "Print to PDF file" proposes
  QWidget* parent = nullptr;
};

// DoPrintBuiltIns. True when the run completed.
bool runBuiltInReport(const ReportRunRequest& request, int report, const QString& title, bool memo, bool codes);

// DoPrintUserDefined: the report of `binary` (its layout file in SYSDATA);
// a missing layout file is said and nothing printed.
bool runUserReport(const ReportRunRequest& request, const std::string& descript, const std::string& binary,
                   bool onePerPage);
// DoPrint of the record printout: the current record, the fields chosen.
bool runRecordPrintout(data::DataSet& addresses, const std::array<bool, kRecordFields>& chosen, bool printing,
                       QWidget* parent);

}  // namespace reports
