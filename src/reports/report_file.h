// A report's layout file (".R" in SYSDATA): the header, detail and footer
// bands' elements, then the report settings (report_settings_stream.h).
#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "design/graphic_control.h"
#include "report_record.h"

namespace reports {

// Said (and nothing printed) when a report's layout file is missing.
inline constexpr const char* kRemovedReportFile = "Report definition file has been removed from the sysdata directory";
// The layout file of `binary` in SYSDATA when it is there, else empty.
std::string existingReportLayout(const std::string& binary);

// Reads the file into the three bands and the settings. A missing file
// reads nothing and leaves the settings as they were (false). A damaged
// one throws design::LayoutError; the elements read before the damage stay
// on their bands and the settings as they were.
bool loadReportFile(const std::string& path, QObject* owner, design::ElementPanel& header,
                    design::ElementPanel& detail, design::ElementPanel& footer, TReportRecord& settings, int ppi,
                    std::vector<std::string>* adjusted = nullptr);

// The same from the file's bytes; throws design::LayoutError.
void loadReportBytes(std::string bytes, QObject* owner, design::ElementPanel& header, design::ElementPanel& detail,
                     design::ElementPanel& footer, TReportRecord& settings, int ppi,
                     std::vector<std::string>* adjusted = nullptr);

// Writes the three bands and the settings. Throws std::exception on a write failure.
void saveReportFile(const std::string& path, const design::ElementPanel& header, const design::ElementPanel& detail,
                    const design::ElementPanel& footer, const TReportRecord& settings, int ppi);

}  // namespace reports
