// Text typed in a window and kept in a file or setting of the code page the
// files use (Windows-1252), kept as the main window's record editing keeps
// a typed value: a letter the code page lacks is stored in its closest form
// ("?" when it has none), never as the SUB byte, and the user is told what
// was stored, or asked first where a form can stay open.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace platform {

struct TypedText {
  std::string bytes;    // for the file, in its code page
  QStringList changes;  // each letter changed, as typed and as stored ("\u0141 as L")
};

// `typed` in its closest form, and what had to change.
TypedText typedForFile(const QString& typed);

// Says, in an information box, that `what` ("The description") was stored
// with the `changes`; nothing when there are none.
void sayClosestForm(const QString& what, const QStringList& changes);

// The text as it will be stored and read back, said as above: for text the
// window keeps showing (a caption typed into a layout).
QString keptAsTyped(const QString& typed, const QString& what);

// Before a form that can stay open stores `typed`: when it holds letters
// with no closest form (stored as "?"), asks whether to store them so,
// naming them and the letters stored in their closest form (`asked` set:
// nothing more need be said of them). True when the form may store it.
bool mayStoreLettersAsQuestionMarks(const QString& what, const QString& typed, bool* asked = nullptr);

}  // namespace platform
