// Naming of layout files in SYSDATA: "BIN" + five digits + ".L" for labels,
// ".E" for envelopes, ".R" for reports: the first number from 00001 on
// without a file of that kind. A name read back from a table is resolved by
// data/layout_file_names.h.
#pragma once

#include <string>

namespace print_run {

enum class LayoutKind { Label, Envelope, Report };

// ".L", ".E" or ".R".
const char* layoutExtension(LayoutKind kind);

// The first free name of the kind in SYSDATA; "" when all are taken.
std::string nextLayoutFileName(LayoutKind kind);

// The first free name "BIN00001" + `extension` ... "BIN99999" + `extension`
// in `folder` (a file of any case counts as taken); "" when all are taken.
std::string nextLayoutFileName(const std::string& folder, const std::string& extension);

// The path of the kind's layout file a BINARY field names, in SYSDATA; "" when
// the value names none (data/layout_file_names.h), which every caller treats
// as a missing layout file.
std::string layoutFilePath(LayoutKind kind, const std::string& binary);

// What the user is told when a layout file cannot be read: the kind ("label",
// "envelope"), the layout's description, the file, and why.
std::string damagedLayoutMessage(const std::string& kind, const std::string& layout, const std::string& file,
                                 const std::string& problem);

}  // namespace print_run
