// The lines a memo prints as: its text broken at a width on the page in the
// printed font, so that the user-defined reports' memo band, the built-in
// reports' memo lines and the record printout's memo keep to their column
// whatever the screen's fonts. A memo that gives exactly one line that is
// blank gives none.
#pragma once

#include <QStringList>

#include "print/page_stream.h"

namespace reports {

// Broken as the page measures `font`, so that no printed line is wider than
// `widthInches`: at blanks, which stay at the end of their line, and a word
// wider than a line wherever it must.
QStringList memoLines(const QString& text, const print::FontSpec& font, double widthInches);

}  // namespace reports
