// The report settings as the fourth list of a ".R" layout file: nine
// lengths in thousandths of an inch (paper width and height, the four
// margins, header, detail and footer heights), the four band uses, the memo
// font and alignment, the default font, then per band (header, detail,
// memo, footer) four border flags (left, top, right, bottom) and the line
// width, shade percent and shade colour. A grouped list appends its group
// field, its length and the group header's height (thousandths); a report
// without a group writes nothing more.
//
// Reading checks what the file says: a list cut short or holding values of
// the wrong kind is refused (LayoutError with the user's message); values no
// report can print with (a paper of no size, negative or oversized margins,
// bands taller than the page, a font of 0 points) are brought back into a
// printable design, each change said once in `adjusted`.
#pragma once

#include <string>
#include <vector>

#include "design/layout_stream.h"
#include "report_record.h"

namespace reports {

void writeReportSettings(design::LayoutWriter& writer, const TReportRecord& settings, int ppi);

// REQUIRES: `values` is the settings list as read. Throws design::LayoutError.
TReportRecord readReportSettings(const std::vector<design::Value>& values, int ppi,
                                 std::vector<std::string>* adjusted = nullptr);

// Brings the settings into a printable design (see above); what it changed
// goes to `adjusted`.
void clampReportSettings(TReportRecord& settings, int ppi, std::vector<std::string>* adjusted = nullptr);

// The bands in use brought to fit the page between its top and bottom
// margins together: the header, the footer and, between them, the detail
// band or at least a quarter inch, a memo line and a group line, so that no
// band prints over another. The tallest band gives way first. What it
// changed goes to `adjusted`. Run before printing, after clampReportSettings.
// `groupLine`: the height (pixels) a group's heading or count line prints;
// in a grouped list a record fits with both, so that a heading prints on the
// page of its first record and a count with its last.
void fitBandsToPage(TReportRecord& settings, int ppi, std::vector<std::string>* adjusted = nullptr,
                    int groupLine = 0);

// "The report settings in the layout file are incomplete."
extern const char* const kIncompleteSettings;

}  // namespace reports
