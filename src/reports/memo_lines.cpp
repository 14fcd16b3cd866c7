#include "memo_lines.h"

#include <optional>

#include "print/canvas.h"

namespace reports {

namespace {

// The memo's paragraphs, as an edit box holds them; none for a blank memo.
std::optional<QStringList> paragraphs(const QString& text) {
  // Most records have no memo: nothing to lay out.
  bool blank = true;
  for (QChar c : text)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
      blank = false;
      break;
    }
  if (blank && !text.contains(QLatin1Char('\n'))) return std::nullopt;
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);  // an edit box shows no line after the last break
  return t.split(QLatin1Char('\n'));
}

QStringList noBlankLine(QStringList lines) {
  if (lines.size() == 1 && lines.front().trimmed().isEmpty()) lines.clear();
  return lines;
}

// One paragraph broken greedily: words (each with the blanks after it) are
// measured alone, a line's whole text once more before it is taken.
void breakParagraph(const QString& paragraph, const print::FontSpec& font, double width, QStringList& out) {
  if (paragraph.isEmpty()) {
    out << QString();
    return;
  }
  auto fits = [&](const QString& s) {
    QString shown = s;
    while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);  // a blank at the end prints nothing
    return print::measureTextWidth(font, shown) <= width;
  };
  QString line;
  double summed = 0;  // the line's words measured one by one
  qsizetype i = 0;
  while (i < paragraph.size()) {
    qsizetype end = i;
    while (end < paragraph.size() && paragraph[end] != QLatin1Char(' ')) ++end;
    while (end < paragraph.size() && paragraph[end] == QLatin1Char(' ')) ++end;
    QString word = paragraph.mid(i, end - i);
    i = end;
    // Words side by side measure about their sum: well inside the width that
    // is enough, near it the line is measured whole.
    const double alone = print::measureTextWidth(font, word);
    if (summed + alone <= width * 0.95 || fits(line + word)) {
      line += word;
      summed += alone;
      continue;
    }
    if (!line.isEmpty()) {
      out << line;
      line.clear();
      summed = 0;
      if (fits(word)) {
        line = word;
        summed = alone;
        continue;
      }
    }
    // A word wider than a line: as much of it as fits on each.
    while (!word.isEmpty() && !fits(word)) {
      qsizetype n = 1;
      while (n < word.size() && fits(word.left(n + 1))) ++n;
      out << word.left(n);
      word.remove(0, n);
    }
    line = word;
    summed = print::measureTextWidth(font, word);
  }
  if (!line.isEmpty()) out << line;
}

}  // namespace

QStringList memoLines(const QString& text, const print::FontSpec& font, double widthInches) {
  const auto p = paragraphs(text);
  if (!p) return {};
  QStringList lines;
  for (const QString& paragraph : *p) breakParagraph(paragraph, font, std::max(widthInches, 0.01), lines);
  return noBlankLine(lines);
}

}  // namespace reports
