// The "Zip Code Count Report": the count's lines in up to four columns a
// page (key left, count right, every other row shaded 5 %), each page
// framed with its title, its page number, a box around the section and the
// column rules; and TZipReport, its run window ("Print Status" or "Preview
// Status") through the print-run frame.
#pragma once

#include <QSizeF>
#include <functional>
#include <string>
#include <vector>

#include "data/data_set.h"

class QWidget;
namespace print {
class Canvas;
}

namespace maintenance {

// Letter paper: the report's margins and columns are laid out for it.
QSizeF zipReportSheet();
// Draws the lines; `keepGoing` is asked after every row.
void printZipReport(print::Canvas& canvas, const std::vector<std::string>& lines,
                    const std::function<bool()>& keepGoing = {});

// TZipReport: prints or previews the lines ("Preview Zipcode Count"); the
// address file is only what the frame keeps as it was. True when completed.
bool runZipReport(data::DataSet& records, const std::vector<std::string>& lines, bool printing, QWidget* parent);

}  // namespace maintenance
