/*
 * Reads and writes a report's layout file as one stream: the header, detail and footer bands'
 * elements in that order, then the report settings. existingReportLayout turns a binary name into
 * its layout path and gives an empty string when no file is there. loadReportFile checks the path
 * and the file's size, reads the whole file into memory and passes the bytes to loadReportBytes,
 * which reads the elements and then the settings through one LayoutReader. saveReportFile writes
 * the same three bands and passes the settings writer as a callback, so reading and writing keep
 * the same order.
 */
#include "report_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "design/label_object_filer.h"
#include "report_settings_stream.h"
#include "print_run/layout_files.h"
#include "xbase/file.h"

namespace reports {

std::string existingReportLayout(const std::string& binary) {
  // An empty binary name gives an empty path without asking for a file path at all.
  if (binary.empty()) return {};
  const std::string path = print_run::layoutFilePath(print_run::LayoutKind::Report, binary);
  return !path.empty() && xbase::fileExists(path) ? path : std::string();
}

void loadReportBytes(std::string bytes, QObject* owner, design::ElementPanel& header, design::ElementPanel& detail,
                     design::ElementPanel& footer, TReportRecord& settings, int ppi,
                     std::vector<std::string>* adjusted) {
  design::LayoutReader reader(std::move(bytes));
  // The bands are read in the same order saveReportFile passes them: header, detail, footer.
  for (design::ElementPanel* band : {&header, &detail, &footer})
    design::TGLabelObjectFiler::ReadElements(reader, owner, *band);
  // settings is assigned only after the whole value list has been read and converted, so a throw
  // anywhere before this leaves the caller's settings as they were.
  settings = readReportSettings(reader.readValueList(), ppi, adjusted);
}

bool loadReportFile(const std::string& path, QObject* owner, design::ElementPanel& header,
                    design::ElementPanel& detail, design::ElementPanel& footer, TReportRecord& settings, int ppi,
                    std::vector<std::string>* adjusted) {
  if (path.empty() || !xbase::fileExists(path)) return false;
  std::error_code ec;
  // A directory or a file over the size limit is refused before anything is read; if file_size
  // itself fails, the standard's error value (the largest uintmax_t) is over the limit, so that
  // throws too.
  if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > design::kMaxLayoutFileBytes)
    throw design::LayoutError("Invalid stream format");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw design::LayoutError("Cannot open file " + path);
  std::stringstream whole;
  // The whole file goes into memory at once; the size check above bounds how much that can be.
  whole << in.rdbuf();
  loadReportBytes(whole.str(), owner, header, detail, footer, settings, ppi, adjusted);
  return true;
}

void saveReportFile(const std::string& path, const design::ElementPanel& header, const design::ElementPanel& detail,
                    const design::ElementPanel& footer, const TReportRecord& settings, int ppi) {
  design::TGLabelObjectFiler::SaveReportLayout(
      header, detail, footer, [&](design::LayoutWriter& w) { writeReportSettings(w, settings, ppi); }, path);
}

}  // namespace reports
