// Paging: where pages start, hard breaks, margins, and the same pages
// painted at any resolution.
#include <gtest/gtest.h>

#include <QImage>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/rtf/page_layout.h"
#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_reader.h"
#include "soffice_support.h"

using namespace platform::rtf;

namespace {

QByteArray paragraphs(int n, const char* pageSetup = "") {
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}";
  rtf += pageSetup;
  rtf += "\\f0\\fs24 ";
  for (int i = 0; i < n; ++i) rtf += "Paragraph " + QByteArray::number(i) + " of the letter, long enough to be one line.\\par ";
  return rtf + "}";
}

}  // namespace

TEST(RtfPaging, PagesFollowTheTextAreaOfThePage) {
  struct Case {
    const char* setup;
    int lines;
    int minPages, maxPages;
  } cases[] = {
      {"", 10, 1, 1},
      {"", 100, 2, 3},                                          // ~46 lines of 12 pt to a 9-inch text area
      {"\\paperw12240\\paperh15840\\margt5040\\margb5040", 100, 5, 6},  // 4 inches of text height
      {"\\paperw15840\\paperh12240", 100, 3, 4},                 // landscape: 6.5 inches
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    QTextDocument doc;
    readRtf(paragraphs(c.lines, c.setup), doc);
    const QList<int> starts = pageStarts(doc);
    EXPECT_GE(starts.size(), c.minPages);
    EXPECT_LE(starts.size(), c.maxPages);
    EXPECT_EQ(starts.first(), 0);
    for (int i = 1; i < starts.size(); ++i) {
      EXPECT_GT(starts[i], starts[i - 1]);
      // a page starts at the beginning of a line of text
      EXPECT_TRUE(doc.characterAt(starts[i]) == QChar('P')) << starts[i];
    }
  }
}

TEST(RtfPaging, PaintingWalksThePagesAndEndsWithZero) {
  QTextDocument doc;
  readRtf(paragraphs(120), doc);
  const QList<int> starts = pageStarts(doc);
  ASSERT_GE(starts.size(), 3);
  // at two resolutions the walk gives the same page starts
  for (double dpi : {96.0, 300.0}) {
    SCOPED_TRACE(dpi);
    QImage image(int(8.5 * dpi), int(11 * dpi), QImage::Format_RGB32);
    QPainter p(&image);
    const QRectF area = textArea(doc, dpi, dpi);
    int start = 0;
    QList<int> walked{0};
    for (int guard = 0; guard < 100; ++guard) {
      image.fill(Qt::white);
      start = paintPage(doc, p, area, start);
      if (start <= 0) break;
      walked << start;
    }
    EXPECT_EQ(walked, starts);
    // a start inside a page paints that page
    image.fill(Qt::white);
    EXPECT_EQ(paintPage(doc, p, area, starts[1] + 3), starts[2]);
    // the last page painted left ink in the text area only
    image.fill(Qt::white);
    paintPage(doc, p, area, 0);
    p.end();
    bool inkOutside = false, inkInside = false;
    for (int y = 0; y < image.height(); y += 3)
      for (int x = 0; x < image.width(); x += 3) {
        if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
        (area.adjusted(-1, -1, 1, 1).contains(x, y) ? inkInside : inkOutside) = true;
      }
    EXPECT_TRUE(inkInside);
    EXPECT_FALSE(inkOutside);
  }
}

TEST(RtfPaging, HardBreaksAndAnEmptyDocument) {
  struct Case {
    const char* rtf;
    int pages;
  } cases[] = {
      {"{\\rtf1}", 1},
      {"{\\rtf1 one}", 1},
      {"{\\rtf1 one\\page two}", 2},
      {"{\\rtf1 one\\page\\page three}", 3},
      {"{\\rtf1 one\\par\\page two\\par\\page three\\par}", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    QTextDocument doc;
    readRtf(c.rtf, doc);
    EXPECT_EQ(pageCount(doc), c.pages);
  }
}

TEST(RtfPaging, PdfHasThePagesAndThePaperOfTheDocument) {
  QTemporaryDir dir;
  QTextDocument doc;
  readRtf(paragraphs(30, "\\paperw11906\\paperh16838") + "", doc);
  QTextCursor c(&doc);
  c.movePosition(QTextCursor::End);
  QTextBlockFormat br;
  br.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  c.insertBlock(br);
  c.insertText(QStringLiteral("Second page"));
  const QString pdf = dir.filePath("doc.pdf");
  ASSERT_TRUE(writePdf(doc, pdf));
  EXPECT_EQ(qvtest::pdfPages(pdf), 2);
  const QSizeF size = qvtest::pdfPageSize(pdf);
  EXPECT_NEAR(size.width(), 595.3, 0.5);
  EXPECT_NEAR(size.height(), 841.9, 0.5);
  const QString text = qvtest::pdfText(pdf);
  EXPECT_TRUE(text.contains("Paragraph 29 of the letter"));
  EXPECT_TRUE(text.contains("Second page"));
}

// Lines keep their fonts' true heights (not rounded to whole pixels of a
// screen): eleven-point Liberation Serif fits 51 lines on a Letter page with
// 1-inch margins, as LibreOffice prints it.
TEST(RtfPaging, LinesAsTallAsTheirFonts) {
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs22 ";
  for (int i = 0; i < 104; ++i) rtf += "Line " + QByteArray::number(i) + "\\par ";
  QTextDocument doc;
  readRtf(rtf + "}", doc);
  const QList<int> starts = pageStarts(doc);
  ASSERT_EQ(starts.size(), 3);
  QTextCursor c(&doc);
  c.setPosition(starts[1]);
  EXPECT_EQ(c.block().text(), "Line 51");
}

// A paragraph that runs on over a page is printed once: the PDF held an
// invisible copy of the previous page's last line at the top of the next
// page (clipped from the paper, found by copying, searching and screen
// readers), with and without a header above the text.
TEST(RtfPaging, EveryLineIsInThePdfOnce) {
  struct Case {
    const char* what;
    QByteArray running;
  } cases[] = {
      {"no header", ""},
      {"a header", "{\\header \\pard\\f0\\fs24 Head\\par}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}" + c.running + "\\pard\\f0\\fs24 ";
    int word = 0;
    for (int p = 0; p < 5; ++p) {  // paragraphs of about a page each, every word its own
      for (int i = 0; i < 450; ++i) rtf += "w" + QByteArray::number(++word) + " ";
      rtf += "\\par ";
    }
    QTextDocument doc;
    readRtf(rtf + "}", doc);
    const QList<int> starts = pageStarts(doc);
    ASSERT_GE(starts.size(), 4);
    int carried = 0;  // pages that begin inside a paragraph
    for (int s : starts) carried += s > doc.findBlock(s).position();
    ASSERT_GE(carried, 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("doc.pdf");
    ASSERT_TRUE(writePdf(doc, pdf));
    ASSERT_EQ(qvtest::pdfPages(pdf), starts.size());
    QMap<QString, int> seen;
    for (const QString& w : qvtest::wordsOf(qvtest::pdfText(pdf)))
      if (w.startsWith('w')) ++seen[w];
    EXPECT_EQ(seen.size(), word);
    QStringList twice;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
      if (it.value() != 1) twice << it.key();
    EXPECT_TRUE(twice.isEmpty()) << twice.join(' ').toStdString();
  }
}

// A letter longer than the text layout's coordinates reach at a twip a
// pixel (about 2,589 pages of 9 inches) prints every page: its pages were
// blank beyond that. One word a page, each its own.
TEST(RtfPaging, LongLettersPrintEveryPage) {
  constexpr int kPages = 3000;
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
  for (int i = 1; i <= kPages; ++i) rtf += (i > 1 ? "\\page w" : "w") + QByteArray::number(i) + " ";
  QTextDocument doc;
  readRtf(rtf + "\\par}", doc);
  const QList<int> starts = pageStarts(doc);
  ASSERT_EQ(starts.size(), kPages);
  for (int page : {0, 1, 2588, 2589, 2590, kPages - 1}) {
    QTextCursor c(&doc);
    c.setPosition(starts[page]);
    c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    EXPECT_EQ(c.selectedText(), "w" + QString::number(page + 1)) << page;
  }
  QTemporaryDir dir;
  const QString pdf = dir.filePath("long.pdf");
  ASSERT_TRUE(writePdf(doc, pdf));
  ASSERT_EQ(qvtest::pdfPages(pdf), kPages);
  const std::vector<qvtest::PdfWord> words = qvtest::pdfWords(pdf);
  ASSERT_EQ(words.size(), size_t(kPages));
  for (int i = 0; i < kPages; ++i) {
    ASSERT_EQ(words[size_t(i)].page, i + 1);
    ASSERT_EQ(words[size_t(i)].text, "w" + QString::number(i + 1));
    ASSERT_NEAR(words[size_t(i)].top, words[0].top, 0.5) << "page " << i + 1;
  }
}

// One paragraph longer than a part of the layout goes on across the parts
// line by line: every word once, in order, and no page left half empty.
TEST(RtfPaging, AParagraphLongerThanAPartGoesOnWhole) {
  // Words of one width: numbers written without the digit 1, which the
  // font sets closer ("111"), so that every full line holds as many words.
  const auto word = [](int n) {
    QByteArray digits;
    for (; n > 0; n /= 9) digits.prepend("023456789"[n % 9]);
    return "w" + digits.rightJustified(6, '0');
  };
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs20\\fi720 ";
  constexpr int kWords = 150000;  // some 1.2 million characters
  for (int i = 1; i <= kWords; ++i) rtf += word(i) + " ";
  QTextDocument doc;
  readRtf(rtf + "\\par}", doc);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("paragraph.pdf");
  ASSERT_TRUE(writePdf(doc, pdf));
  const std::vector<qvtest::PdfWord> words = qvtest::pdfWords(pdf);
  ASSERT_EQ(words.size(), size_t(kWords));
  const int pages = qvtest::pdfPages(pdf);
  ASSERT_GE(pages, 100);
  std::vector<int> perPage(size_t(pages) + 1);  // characters, spaces included
  std::vector<int> lines(size_t(pages) + 1);
  double lastTop = -1;
  for (int i = 0; i < kWords; ++i) {
    ASSERT_EQ(words[size_t(i)].text, QString::fromLatin1(word(i + 1)));
    const auto& w = words[size_t(i)];
    perPage[size_t(w.page)] += int(w.text.size()) + 1;
    if (w.top != lastTop) ++lines[size_t(w.page)];
    lastTop = w.top;
  }
  // Every page but the last as full as the second, line for line: the cut
  // between two parts shows neither as a gap nor as an overlap.
  for (int p = 2; p < pages; ++p) {
    EXPECT_EQ(lines[size_t(p)], lines[2]) << "page " << p;
    EXPECT_NEAR(perPage[size_t(p)], perPage[2], perPage[2] / 20) << "page " << p;
  }
}

// The space after a paragraph and the space before the next add up, as in
// word processors; a hard page break leaves the space after behind.
TEST(RtfPaging, SpaceAfterAndSpaceBeforeAddUp) {
  const QByteArray rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
      "\\pard\\sa240 First\\par\\pard\\sb360 Second\\par\\pard Third\\par"
      "\\pard\\sa480 Fourth\\par\\pard\\pagebb\\sb120 Fifth\\par}";
  QTextDocument doc;
  readRtf(rtf, doc);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("spacing.pdf");
  ASSERT_TRUE(writePdf(doc, pdf));
  const std::vector<qvtest::PdfWord> w = qvtest::pdfWords(pdf);
  ASSERT_EQ(w.size(), 5u);
  const double line = w[2].top - w[1].top;  // Second to Third: no spacing
  EXPECT_NEAR(w[1].top - w[0].top, line + 12 + 18, 0.5);  // 240 + 360 twips
  EXPECT_NEAR(w[3].top - w[2].top, line, 0.5);
  // After the break: the space before only.
  EXPECT_EQ(w[4].page, 2);
  EXPECT_NEAR(w[4].top - w[0].top, 6, 0.5);
  // The document itself keeps its spacing as it was read.
  EXPECT_EQ(doc.begin().blockFormat().bottomMargin(), unitsFromTwips(240));
}
