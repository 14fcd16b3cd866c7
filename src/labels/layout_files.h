// Naming of layout files in SYSDATA: "BIN" + five digits + ".L" for labels
// (".E" for envelopes), the first number from 00001 on without a file.
#pragma once

#include <string>

namespace labels {

// The first free name "BIN00001" + `extension` ... "BIN99999" + `extension`
// in `folder` (a file of any case counts as taken); "" when all are taken.
std::string nextLayoutFileName(const std::string& folder, const std::string& extension);

}  // namespace labels
