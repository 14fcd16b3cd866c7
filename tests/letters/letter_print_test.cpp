// Printing letters: the printing rectangle's integer arithmetic, and the
// letters' page loop on the run frame's canvas: pages per record and copies,
// new pages between, never one after the last, and a stop between pages.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include "../labels/label_home.h"
#include "letters/letter_print.h"
#include "print/canvas.h"
#include "platform/rtf/page_painter.h"

using namespace letters;
using platform::rtf::PageLayout;

TEST(LetterPrint, PrintingRectangle) {
  struct Case {
    PageLayout page;
    int dx, dy, ox, oy;
    QRect rect;
  } cases[] = {
      {PageLayout{}, 600, 600, 0, 0, QRect(600, 600, 3900, 5400)},
      // 1000 twips at 300 dpi is 208.3: truncated before the offset is taken off
      {PageLayout{12240, 15840, 1000, 1000, 1000, 1000}, 300, 300, 25, 30, QRect(183, 178, 2159, 2914)},
      // A4 at 96 dpi, every term truncated on its own
      {PageLayout{11906, 16838, 1134, 1134, 1417, 1134}, 96, 96, 0, 0, QRect(75, 94, 643, 953)},
      // different resolutions across and down
      {PageLayout{}, 600, 300, 12, 7, QRect(588, 293, 3912, 2707)},
  };
  for (const auto& c : cases) EXPECT_EQ(DeterminePrinterBounds(c.page, c.dx, c.dy, c.ox, c.oy), c.rect);
}

namespace {

// A letter of `pages` pages, each starting with a hard break after the first.
void letterOf(QTextDocument& doc, int pages) {
  QTextCursor c(&doc);
  c.insertText(QStringLiteral("Dear [First] [Last],"));
  for (int p = 2; p <= pages; ++p) {
    QTextBlockFormat b;
    b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(b);
    c.insertText(QStringLiteral("Page %1 for [Last]").arg(p));
  }
}

// A canvas whose finished pages are counted.
struct Recorder {
  int pages = 0;
  print::Canvas canvas{QSizeF(8.5, 11), 600, [this](print::Page&&) { ++pages; }};
};

}  // namespace

TEST(LetterPrint, RunsOverRecordsWithCopies) {
  labeltest::LabelHome home;
  std::vector<labeltest::Address> recs;
  for (int i = 1; i <= 5; ++i) recs.push_back(labeltest::numbered(i));
  const std::string path = home.addressFile(recs);
  struct Case {
    const char* what;
    int pages, copies;
    bool onlyCurrent;
    int letters, counter, newPages;
    std::vector<int> counters;  // the page counter after each record
  } cases[] = {
      {"two pages for five records", 2, 1, false, 5, 10, 9, {2, 4, 6, 8, 10}},
      {"one page, two copies", 1, 2, false, 5, 10, 9, {2, 4, 6, 8, 10}},
      {"only the current record, three copies", 1, 3, true, 1, 3, 2, {}},
      {"only the current record, two pages, two copies", 2, 2, true, 1, 4, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    xbase::Environment env;
    data::DataSet records(env);
    bool indexValid = false;
    ASSERT_TRUE(data::openAddressFile(records, path, indexValid));
    ASSERT_TRUE(records.first());
    QTextDocument letter;
    letterOf(letter, c.pages);
    Recorder rec;
    // The page counter after each record's last page, read as the next record starts.
    std::vector<int> counters;
    int pages = 0;
    uint32_t printing = records.recno();
    LetterLoopInput in;
    in.letter = &letter;
    in.copies = c.copies;
    in.oneRecord = c.onlyCurrent;
    const LetterLoopResult result = composeLetters(rec.canvas, records, in, [&] {
      // Called after each page, the data set on the record the page was printed for.
      if (records.recno() != printing) counters.push_back(pages);
      printing = records.recno();
      ++pages;
      return true;
    });
    counters.push_back(pages);
    rec.canvas.finish();
    EXPECT_EQ(result.letters, c.letters);
    EXPECT_EQ(result.pages, c.counter);
    EXPECT_EQ(rec.pages - 1, c.newPages);
    if (!c.onlyCurrent) {
      EXPECT_EQ(counters, c.counters);
    }
    EXPECT_EQ(letter.toPlainText().left(12), "Dear [First]") << "the template is never merged";
  }
}

TEST(LetterPrint, StoppingAfterARecord) {
  labeltest::LabelHome home;
  const std::string path = home.addressFile({labeltest::numbered(1), labeltest::numbered(2), labeltest::numbered(3)});
  xbase::Environment env;
  data::DataSet records(env);
  bool indexValid = false;
  ASSERT_TRUE(data::openAddressFile(records, path, indexValid));
  ASSERT_TRUE(records.first());
  QTextDocument letter;
  letterOf(letter, 1);
  Recorder rec;
  LetterLoopInput in;
  in.letter = &letter;
  int calls = 0;
  const LetterLoopResult result = composeLetters(rec.canvas, records, in, [&] { return ++calls < 2; });
  EXPECT_EQ(result.letters, 2);
  EXPECT_EQ(result.pages, 2);
  EXPECT_TRUE(result.stopped);
}
