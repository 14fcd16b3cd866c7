// Opening a layout table of SYSDATA (REPORT.DBF, LABEL.DBF, ENVELOPE.DBF, LETTER.DBF)
// for a command that only prints from it: read only, from a copy while the
// window of a running instance holds the table, and never created, put aside
// or reindexed, as the window's own opening would.
#pragma once

#include <string>

#include "read_alongside.h"
#include "system_files.h"

namespace data {

// Opens `table` from SYSDATA into `dataSet` through `alongside` (which must
// outlive the data set's use of it). Returns "" when it is open, else what
// the user is told: "no label layouts in FOLDER (LABEL.DBF is missing)" with
// `kinds` "label layouts", or "Unable to Open LABEL.DBF" for a table that
// opens neither way or is not of the program's structure.
std::string openLayoutTableToRead(DataSet& dataSet, ReadAlongside& alongside, const SystemTable& table,
                                  const std::string& kinds);

}  // namespace data
