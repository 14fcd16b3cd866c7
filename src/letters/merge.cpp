#include "merge.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/home.h"
#include "platform/rtf/running_text.h"

namespace letters {

namespace {

// Where `token` ("[Name]") stands in `text` from `from` on, in any letter
// case, as a search that ignores case finds it: it starts at a bracket,
// and only what follows a bracket is compared, not the whole text folded.
qsizetype findToken(const QString& text, const QString& token, qsizetype from) {
  for (qsizetype at = text.indexOf(QLatin1Char('['), from); at >= 0 && at + token.size() <= text.size();
       at = text.indexOf(QLatin1Char('['), at + 1))
    if (QStringView(text).sliced(at, token.size()).compare(token, Qt::CaseInsensitive) == 0) return at;
  return -1;
}

// What stands between brackets in `text`, case-folded as a search that
// ignores case compares letters.
QSet<QString> tokensIn(const QString& text) {
  QSet<QString> names;
  for (qsizetype open = text.indexOf(QLatin1Char('[')); open >= 0; open = text.indexOf(QLatin1Char('['), open + 1)) {
    const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0) break;
    names.insert(text.mid(open + 1, close - open - 1).toCaseFolded());
  }
  return names;
}

}  // namespace

void DoMerge(QTextDocument& doc, const QString& name, const QString& value) {
  const QString token = QLatin1Char('[') + name + QLatin1Char(']');
  QString text = value;
  text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  // Each paragraph's text is taken once and its tokens replaced from the last
  // to the first, so that the places found stay where they are, all in one
  // edit: a search from each replacement on, and a cursor placed after each,
  // would cost the square of a paragraph's length.
  QTextCursor edit(&doc);
  edit.beginEditBlock();
  std::vector<int> found;
  for (QTextBlock block = doc.begin(); block.isValid();) {
    const QTextBlock next = block.next();  // a value's own lines are not searched
    QString inBlock = block.text();
    inBlock.replace(QChar::Nbsp, QLatin1Char(' '));  // as a search of the document matches them
    found.clear();
    for (qsizetype i = findToken(inBlock, token, 0); i >= 0; i = findToken(inBlock, token, i + token.size()))
      found.push_back(block.position() + int(i));
    for (auto at = found.rbegin(); at != found.rend(); ++at) {
      QTextCursor c(&doc);
      c.setPosition(*at);
      c.setPosition(*at + int(token.size()), QTextCursor::KeepAnchor);
      // The format of the token's first character, not of the character
      // before the selection's end.
      QTextCursor first(&doc);
      first.setPosition(*at + 1);
      c.insertText(text, first.charFormat());
    }
    block = next;
  }
  edit.endEditBlock();
}

void ReplaceTokens(QTextDocument& doc, const FieldText& record, const Date& today) {
  auto merge = [&](QTextDocument& d) {
    // Each name is a search of the whole text, and a letter holds a few of
    // them: only those the text holds are merged. (The text is read again
    // when a value brings a bracket, which may make a token of its own.)
    QSet<QString> held = tokensIn(d.toPlainText());
    for (const std::string& name : mergeOrder()) {
      const QString n = QString::fromLatin1(name.data(), qsizetype(name.size()));
      if (!held.contains(n.toCaseFolded())) continue;
      const QString value = platform::fromFileText(mergeValue(name, record, today));
      DoMerge(d, n, value);
      if (value.contains(QLatin1Char('['))) held = tokensIn(d.toPlainText());
    }
  };
  merge(doc);
  // A header or footer may hold tokens too.
  platform::rtf::forEachRunningText(doc, merge);
}

Date today() {
  const platform::DateTime now = platform::now();
  return Date{now.year, now.month, now.day};
}

}  // namespace letters
