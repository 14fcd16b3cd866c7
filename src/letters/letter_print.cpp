#include "letter_print.h"

#include <QPainter>
#include <QTextDocument>
#include <cmath>

#include "merge.h"
#include "data/data_set.h"
#include "print/canvas.h"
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

QSizeF letterPaper(const QTextDocument& letter) {
  const platform::rtf::PageLayout page = platform::rtf::sanitised(platform::rtf::pageLayoutOf(letter));
  return QSizeF(page.paperWidth / 1440.0, page.paperHeight / 1440.0);
}

bool PrintThisRecord(const std::shared_ptr<QTextDocument>& working, LetterPages& pages, int copies) {
  // Where each page starts, laid out once for every copy and every device.
  const QList<int> starts = platform::rtf::pageStarts(*working);
  for (int copy = 0; copy < copies; ++copy) {
    for (const int start : starts) {
      if (pages.started) pages.canvas->newPage();
      pages.started = true;
      // The canvas's origin is the paper's corner on every device (a
      // printer's page is taken whole), so no printable offsets come off.
      pages.canvas->paint([working, page = pages.page, start](QPainter& painter, double dpi) {
        const int d = int(std::lround(dpi));
        platform::rtf::paintPage(*working, painter, QRectF(DeterminePrinterBounds(page, d, d, 0, 0)), start);
      });
      ++pages.pageCounter;
      if (pages.keepGoing && !pages.keepGoing()) return false;
    }
  }
  return true;
}

FieldText recordFields(const data::DataSet& records) {
  return [&records](std::string_view field) { return records.text(field); };
}

LetterLoopResult composeLetters(print::Canvas& canvas, data::DataSet& records, const LetterLoopInput& in,
                                const std::function<bool()>& keepGoing) {
  LetterLoopResult result;
  if (!in.letter || records.recno() == 0) return result;  // an empty selection prints nothing
  LetterPages pages;
  pages.canvas = &canvas;
  pages.page = platform::rtf::sanitised(platform::rtf::pageLayoutOf(*in.letter));
  pages.keepGoing = keepGoing;
  const FieldText fields = recordFields(records);
  do {
    // A fresh working copy each record: the template is never merged itself.
    const std::shared_ptr<QTextDocument> working = platform::rtf::copyDocument(*in.letter);
    ReplaceTokens(*working, fields, in.today);
    ++result.letters;
    if (!PrintThisRecord(working, pages, in.copies)) {
      result.stopped = true;
      break;
    }
  } while (!in.oneRecord && records.next());
  result.pages = pages.pageCounter;
  return result;
}

}  // namespace letters
