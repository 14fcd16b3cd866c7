// A description given on a command line (UTF-8 there) in the form a system
// table keeps it: the bytes of the table's code page, which the windows read
// back and show. One rule for every command that names a new row
// (`labels --new`, `envelopes --new`, `letters --import-rtf`).
#pragma once

#include <cstddef>
#include <string>

#include "data_set.h"

namespace data {

struct StoredDescription {
  std::string bytes;  // for DESCRIPT, in the table's code page
  std::string text;   // the same characters as UTF-8, for the command's messages
};

// `typed` recoded to the code page of `table` (within the DESCRIPT field's
// bytes). Throws platform::CommandFailure when `typed` is not UTF-8, is
// longer than `width` characters (blanks at its end aside), or holds letters
// the code page lacks (named in the message): cut, or stored as '?', it would
// show as something else in the window and could not be given again to find
// the row.
StoredDescription descriptionToStore(DataSet& table, const std::string& typed, std::size_t width);

}  // namespace data
