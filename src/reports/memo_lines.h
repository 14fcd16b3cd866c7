// The lines a memo prints as: its text broken at a width in pixels of the
// screen font of the run's hidden text box ("System", 13 pixels high), as
// word wrapping in an edit box shows them. A memo that gives exactly one
// line that is blank gives none.
#pragma once

#include <QFont>
#include <QStringList>

namespace reports {

QStringList memoLines(const QString& text, int widthPixels);
// The same in a font of the report (the memo band's).
QStringList memoLines(const QString& text, int widthPixels, const QFont& font);
// The memo band's font: name, points, bold, italic.
QFont memoFont(const QString& name, int points, bool bold, bool italic);

}  // namespace reports
