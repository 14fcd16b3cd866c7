// The four built-in list reports: their titles, index tags, columns and
// headings, how the address file is positioned before the run (soft seek of
// "0" on the report's tag for reports 1 to 3), and the page loop that draws
// them (page header, record lines, codes and memo under each record). The
// status window and the headless `report` command both run this loop.
#pragma once

#include <string>

#include <QString>
#include <QStringList>
#include <functional>

namespace data {
class DataSet;
}
namespace print {
class Canvas;
}

namespace reports {

// Today in the short date format: the date the reports print.
QString todayText();

// "1. Name,Address,City,State,Zip,Phone" ... (the "Select Report:" items).
QStringList builtInReportNames();
// "LNAME" or "ORG".
const char* builtInReportTag(int report);

struct BuiltInInput {
  int report = 1;             // 1 to 4
  QString title;              // "Report 1"
  bool printMemo = false, printCodes = false;
  data::DataSet* records = nullptr;  // standing on the first record to print
  QString date;               // today in the short date format
  // Records of the selection the list leaves out (positionBuiltIn): said
  // in the run's notices, never silently.
  long leftOut = 0;
};

struct BuiltInResult {
  long records = 0;
  bool stopped = false;  // `keepGoing` said no
  long cut = 0;  // records with a value cut at its column (ending in "…")
};

// Sets the report's order; stands where the run starts: at the current
// record (already placed by the caller when `fromCurrent`), else on the first
// record and, for reports 1 to 3, on the first whose key is "0" or after.
// Returns how many records of the selection that leaves out (those whose
// key sorts below "0"), 0 when starting from the current record.
long positionBuiltIn(data::DataSet& records, int report, bool fromCurrent);

// The page loop. `keepGoing` runs after every record.
BuiltInResult printBuiltInReport(print::Canvas& canvas, const BuiltInInput& input,
                                 const std::function<bool()>& keepGoing = {});

// The texts of a record's lines, as the reports build them (tested alone).
QString reportName(const QString& lname, const QString& fname, const QString& middle);
QString report4Name(const QString& lname, const QString& prefix, const QString& fname, const QString& middle);
QString report1CityLine(const QString& city, const QString& state, const QString& zip);
QString report4CityLine(const QString& city, const QString& state, const QString& zip);

}  // namespace reports
