// The run of a user-defined (banded) report: the header and footer bands at
// every page's top and bottom, the detail band once a record, the memo band
// as the record's memo text broken into lines and carried over pages, band
// shading and borders, and, for a grouped list, a group line with the value
// before each group and its count at its foot. Values keep their size: the
// run's notices count the records with a value cut at its field's end and
// name the first. The status window and the headless `report --report`
// command both run this loop.
#pragma once

#include <QSizeF>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "report_record.h"

namespace data {
class DataSet;
}
namespace design {
class LayoutToPrint;
class TGGraphicControl;
}
namespace print {
class Canvas;
}

namespace reports {

struct UserReportInput {
  TReportRecord settings;
  // The bands' elements, printing; the detail's data set is `records`.
  design::LayoutToPrint* header = nullptr;
  design::LayoutToPrint* detail = nullptr;
  design::LayoutToPrint* footer = nullptr;
  data::DataSet* records = nullptr;  // standing on the first record to print
  bool onePerPage = false;
  int ppi = 96;                      // of the settings' pixels
  // What reading the design changed to make it printable: said in the run's
  // notices with what the run itself has to change.
  std::vector<std::string> notices;
};

struct UserReportResult {
  long records = 0;
  bool stopped = false;  // `keepGoing` said no
};

// The lowest bottom of a band's elements, design pixels; 0 for an empty band.
// No band is sized shorter than this in the designer.
int elementsBottom(const design::LayoutToPrint* band);

// The first data field of `elements` that lies over another text element,
// said as the designer's status line and the run's question say it ("Data
// field STATE overlaps ..."); "" when none does.
QString firstOverlap(const std::vector<design::TGGraphicControl*>& elements);

// What the run changes to print the design, in the words the run's notices
// use: settings brought into a printable design (the bands fitted to the
// page), bands whose elements reach beyond them (those print cut at the
// band's edges: no element prints outside its band), and a data field that
// prints over another text. `printed`: the
// settings the run prints with.
std::vector<std::string> userReportChanges(const UserReportInput& input, TReportRecord* printed = nullptr);

// The page loop. `keepGoing` runs after every record.
UserReportResult printUserReport(print::Canvas& canvas, const UserReportInput& input,
                                 const std::function<bool()>& keepGoing = {});

// The paper the settings name: Letter or A4 in either orientation (inches,
// as printed); `fallback` when they name none of the four.
QSizeF reportPaperSize(const TReportRecord& settings, int ppi, QSizeF fallback);

// The fields a list can be grouped by: those the address file has a tag of.
const std::vector<std::string>& groupFieldNames();
// The tag a grouped list walks its field in: the address file's tag of the
// field's name ("STATE"), "" when it has none (natural order).
std::string groupTag(const ReportGroup& group);
// The height a group line prints at when its band is shorter: one line of
// the default font, bold, in inches.
double groupLineHeight(const TReportRecord& settings);
// The group value of a field value: its leading `length` characters, trimmed.
QString groupValue(const QString& value, int length);

}  // namespace reports
