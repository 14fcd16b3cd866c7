/*
 * Opens a SYSDATA layout table for reading after three refusals are ruled out in turn: a link
 * leaving the home, a missing file, and a failed or foreign-structured open.
 */
#include "layout_table_reading.h"

#include "home_links.h"
#include "platform/home.h"
#include "xbase/file.h"

namespace data {

std::string openLayoutTableToRead(DataSet& dataSet, ReadAlongside& alongside, const SystemTable& table,
                                  const std::string& kinds) {
  const std::string folder = platform::sysdataFolder();
  const std::string path = platform::pathNoCase(folder, table.fileName);
  const std::string unable = std::string("Unable to Open ") + table.fileName;
  // The link check comes before the existence check, so a link out of the home is refused even
  // when its target is missing.
  if (const std::string problem = tableLinkLeavingHome(path); !problem.empty()) return problem;
  if (!xbase::fileExists(path)) return "no " + kinds + " in " + folder + " (" + table.fileName + " is missing)";
  if (!alongside.open(dataSet, path))
    return alongside.copyProblem().empty() ? unable : unable + ": it is in use, and " + alongside.copyProblem();
  // Rows of another structure would hand the run names and sizes no table of ours holds.
  if (!hasStructure(dataSet.table(), table)) {
    // Closing keeps the caller from reading on in a table of another structure.
    dataSet.close();
    return unable;
  }
  return {};
}

}  // namespace data
