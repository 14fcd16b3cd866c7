// The layout files that system tables name (the BINARY field of LABEL.DBF,
// ENVELOPE.DBF and REPORT.DBF): the one resolver of such a name to a path,
// so that a name from a table someone else made can only ever lead to a file
// in SYSDATA itself.
#pragma once

#include <string>

namespace data {

// Whether `name` is a plain DOS (8.3) file name: one to eight characters,
// then optionally a dot and one to three more, each a letter, a digit or one
// of ! # $ % & ' ( ) - @ ^ _ ` { } ~. No folder, no "..", nothing absolute.
bool isPlainFileName(const std::string& name);

// The path of the layout file a BINARY field names (trailing blanks ignored),
// in SYSDATA and found without regard to case; "" when the value is not a
// plain file name with the kind's `extension` (".L", ".E" or ".R", any case):
// a row naming LABEL.DBF, or another kind's layout, must not lead Delete to
// it. Every caller treats "" as a layout whose file is missing, as it does a
// name whose file is not there.
std::string layoutFilePath(const std::string& binary, const std::string& extension);

}  // namespace data
