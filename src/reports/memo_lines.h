// The lines a memo prints as: its text broken at a width in pixels of the
// screen font of the run's hidden text box ("System", 13 pixels high), as
// word wrapping in an edit box shows them, or at a width on the page in the
// printed font. A memo that gives exactly one line that is blank gives none.
#pragma once

#include <QFont>
#include <QStringList>

#include "platform/print/page_stream.h"

namespace reports {

QStringList memoLines(const QString& text, int widthPixels);
// The same broken as the page measures `font` (the memo band's), so that no
// printed line is wider than `widthInches`: at blanks, which stay at the end
// of their line, and a word wider than a line wherever it must.
QStringList memoLines(const QString& text, const print::FontSpec& font, double widthInches);

}  // namespace reports
