#include "letter_print.h"

#include <QPainter>
#include <QTextDocument>
#include <memory>

#include "merge.h"
#include "data/data_set.h"
#include "platform/rtf/page_painter.h"
#include "platform/rtf/running_text.h"

namespace letters {

QRect DeterminePrinterBounds(const platform::rtf::PageLayout& page, int dx, int dy, int ox, int oy) {
  auto conv = [](int twips, int dpi) { return int((long long)twips * dpi / 1440); };
  const int x = conv(page.marginLeft, dx) - ox;
  const int y = conv(page.marginTop, dy) - oy;
  const int width = conv(page.paperWidth, dx) - (conv(page.marginRight, dx) + x);
  const int height = conv(page.paperHeight, dy) - (conv(page.marginBottom, dy) + y);
  return QRect(x, y, width, height);
}

void PrintThisRecord(QTextDocument& working, PageTarget& target, int copies) {
  for (int copy = 0; copy < copies; ++copy) {
    if (copy > 0) target.newPage();
    int start = 0;
    for (;;) {
      const int next = platform::rtf::paintPage(working, *target.painter, QRectF(target.rect), start);
      ++target.pageCounter;
      if (next <= 0) break;
      target.newPage();
      start = next;
    }
  }
}

FieldText recordFields(const data::DataSet& records) {
  return [&records](std::string_view field) { return records.text(field); };
}

int runLetters(const LetterRun& run, PageTarget& target) {
  int letters = 0;
  const FieldText fields = recordFields(*run.records);
  for (;;) {
    const std::unique_ptr<QTextDocument> working = platform::rtf::copyDocument(*run.letter);
    ReplaceTokens(*working, fields, run.today);
    PrintThisRecord(*working, target, run.copies);
    ++letters;
    if (run.onlyCurrent) break;
    const bool more = run.records->next();
    if (more) {
      if (run.betweenRecords) run.betweenRecords();
      else target.newPage();
    }
    if (run.afterRecord && !run.afterRecord(target.pageCounter)) break;
    if (!more) break;
  }
  return letters;
}

}  // namespace letters
