// Typed or imported text into the code page of the files (Windows-1252),
// where a character the code page lacks is stored in its closest form (its
// base letter without the accent, a plain dash or quote), or "?" when it has
// none, instead of the SUB byte that toFileText writes for it.
#pragma once

#include <QString>
#include <cstddef>
#include <string>

namespace platform {

// Adds one to `approximated` for each character that had to be replaced.
std::string toFileTextClosest(const QString& text, std::size_t& approximated);

}  // namespace platform
