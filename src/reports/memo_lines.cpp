#include "memo_lines.h"

#include <QFont>
#include <QRegularExpression>

#include "design/elements/multiline_label.h"

namespace reports {

namespace {

QStringList wrap(const QString& text, int widthPixels, const QFont& font) {
  // Most records have no memo: nothing to lay out.
  bool blank = true;
  for (QChar c : text)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
      blank = false;
      break;
    }
  if (blank && !text.contains(QLatin1Char('\n'))) return {};
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);  // an edit box shows no line after the last break
  QStringList lines = design::WrapLines(t.split(QLatin1Char('\n')), font, std::max(widthPixels, 1));
  if (lines.size() == 1 && lines.front().trimmed().isEmpty()) lines.clear();
  return lines;
}

}  // namespace

QStringList memoLines(const QString& text, int widthPixels) {
  QFont font(QStringLiteral("System"));
  font.setPixelSize(13);
  return wrap(text, widthPixels, font);
}

QStringList memoLines(const QString& text, int widthPixels, const QFont& font) {
  return wrap(text, widthPixels, font);
}

QFont memoFont(const QString& name, int points, bool bold, bool italic) {
  QFont font(name);
  font.setPointSizeF(points > 0 ? points : 10);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

}  // namespace reports
