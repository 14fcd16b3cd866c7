/*
 * Converts typed text to the files' code page with toFileTextClosest, which also lists each letter
 * it changed, and then tells or asks the user about those changes through the prompts. keptAsTyped
 * reads the stored bytes back so that the window shows what the file will hold.
 */
#include "typed_text.h"

#include "ansi_text.h"
#include "closest_text.h"
#include "prompts.h"

namespace platform {

TypedText typedForFile(const QString& typed) {
  TypedText t;
  t.bytes = toFileTextClosest(typed, t.changes);
  return t;
}

void sayClosestForm(const QString& what, const QStringList& changes) {
  if (changes.isEmpty()) return;
  prompts().info((what + QStringLiteral(" holds letters the files of this program cannot keep; they were stored in "
                                        "their closest form: ") +
                  changes.join(QStringLiteral(", ")) + QStringLiteral("."))
                     .toStdString());
}

QString keptAsTyped(const QString& typed, const QString& what) {
  const TypedText t = typedForFile(typed);
  sayClosestForm(what, t.changes);
  return fromFileText(t.bytes);
}

bool mayStoreLettersAsQuestionMarks(const QString& what, const QString& typed, bool* asked) {
  if (asked) *asked = false;
  const QStringList lost = lettersWithoutClosestForm(typed);
  // When every letter has some form, nothing is asked and `asked` stays false, so the caller still
  // has to report any closer forms, with sayClosestForm for instance.
  if (lost.isEmpty()) return true;
  if (asked) *asked = true;
  // The letters that do have a closest form are named in the same box: one
  // box says all that will change.
  QStringList closer;
  for (const QString& change : typedForFile(typed).changes)
    if (!change.endsWith(QStringLiteral(" as ?"))) closer << change;
  QString question = what + QStringLiteral(" holds letters the files of this program cannot keep in any form: ") +
                     lost.join(QStringLiteral(" ")) + QStringLiteral(". Store them as \"?\"?");
  if (!closer.isEmpty())
    question += QStringLiteral(" (Others are stored in their closest form: ") + closer.join(QStringLiteral(", ")) +
                QStringLiteral(".)");
  return prompts().ask("Quillvane", question.toStdString(), true);
}

}  // namespace platform
