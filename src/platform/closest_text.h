// Typed or imported text into the code page of the files (Windows-1252),
// where a character the code page lacks is stored in its closest form (its
// base letter without the accent, a plain dash or quote), or "?" when it has
// none, instead of the SUB byte that toFileText writes for it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <string>

namespace platform {

// Adds one to `approximated` for each character that had to be replaced.
std::string toFileTextClosest(const QString& text, std::size_t& approximated);
// Adds each change not yet in `changes` as the character typed and the form
// stored ("\u0141 as L"), for telling the user what was changed.
std::string toFileTextClosest(const QString& text, QStringList& changes);
// The characters of `text` that have no closest form and would be stored as
// "?", each once, in the order they first come.
QStringList lettersWithoutClosestForm(const QString& text);

}  // namespace platform
