// The tables this process has open through its data sets (a window's
// address file, the layout tables its windows hold): what nothing the
// process writes may overwrite.
#pragma once

#include <string>
#include <vector>

namespace data {

// The paths of the data sets open now, as they were opened.
std::vector<std::string> openTablePaths();

}  // namespace data
