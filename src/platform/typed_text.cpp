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

bool mayStoreLettersAsQuestionMarks(const QString& what, const QString& typed) {
  const QStringList lost = lettersWithoutClosestForm(typed);
  if (lost.isEmpty()) return true;
  return prompts().ask("Quillvane",
                       (what + QStringLiteral(" holds letters the files of this program cannot keep in any form: ") +
                        lost.join(QStringLiteral(" ")) + QStringLiteral(". Store them as \"?\"?"))
                           .toStdString(),
                       true);
}

}  // namespace platform
