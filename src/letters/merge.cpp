#include "merge.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/ansi_text.h"
#include "platform/home.h"
#include "platform/rtf/running_text.h"

namespace letters {

void DoMerge(QTextDocument& doc, const QString& name, const QString& value) {
  const QString token = QLatin1Char('[') + name + QLatin1Char(']');
  QString text = value;
  text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  int from = 0;
  for (;;) {
    const QTextCursor found = doc.find(token, from);  // no flags: any letter case
    if (found.isNull()) break;
    QTextCursor c = found;
    // The format of the token's first character, not of the character
    // before the selection's end.
    QTextCursor first(&doc);
    first.setPosition(found.selectionStart() + 1);
    const QTextCharFormat format = first.charFormat();
    c.insertText(text, format);
    from = c.position();
  }
}

void ReplaceTokens(QTextDocument& doc, const FieldText& record, const Date& today) {
  auto merge = [&](QTextDocument& d) {
    for (const std::string& name : mergeOrder())
      DoMerge(d, QString::fromLatin1(name.data(), qsizetype(name.size())),
              platform::fromFileText(mergeValue(name, record, today)));
  };
  merge(doc);
  // A header or footer may hold tokens too.
  platform::rtf::forEachRunningText(doc, merge);
}

void ReplaceTokens(QTextEdit& editor, const FieldText& record, const Date& today) {
  ReplaceTokens(*editor.document(), record, today);
  QTextCursor c = editor.textCursor();
  c.movePosition(QTextCursor::Start);
  editor.setTextCursor(c);
}

Date today() {
  const platform::DateTime now = platform::now();
  return Date{now.year, now.month, now.day};
}

}  // namespace letters
