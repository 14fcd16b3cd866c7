// Headers and footers: read apart from the body, printed at the top and the
// bottom of every page (the first page's own where the document has a title
// page), page-number fields showing the page's number, and kept through a
// save and a load.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <optional>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/rtf/page_layout.h"
#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/rtf/running_text.h"

using namespace platform::rtf;

namespace {

struct Line {
  QString text;
  double top = 0, bottom = 0;  // inches from the page's top
};

// The lines of text of each page of a PDF, as pdftotext places them.
std::vector<std::vector<Line>> pdfLines(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  std::vector<std::vector<Line>> pages;
  static const QRegularExpression tag(
      QStringLiteral(R"re(<page |<line xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">|<word [^>]*>([^<]*)</word>)re"));
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0) == QLatin1String("<page ")) {
      pages.emplace_back();
    } else if (!m.captured(1).isEmpty() && !pages.empty()) {
      pages.back().push_back({QString(), m.captured(1).toDouble() / 72, m.captured(2).toDouble() / 72});
    } else if (!pages.empty() && !pages.back().empty()) {
      Line& l = pages.back().back();
      l.text += (l.text.isEmpty() ? QString() : QStringLiteral(" ")) + m.captured(3);
    }
  }
  return pages;
}

const Line* lineOf(const std::vector<Line>& page, const QString& text) {
  for (const Line& l : page)
    if (l.text == text) return &l;
  return nullptr;
}

// Two pages of Letter paper, 1-inch margins, the header and footer half an
// inch from the paper's edges unless `setup` says otherwise.
QByteArray twoPages(const QByteArray& setup, const QByteArray& running) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\paperw12240\\paperh15840\\margt1440\\margb1440" + setup +
         running + "\\pard\\f0\\fs24 First page body\\par\\page Second page body\\par}";
}

const QByteArray kRunning =
    "{\\header \\pard\\f0\\fs24 Head\\par}"
    "{\\footer \\pard\\f0\\fs24 Page {\\field{\\*\\fldinst { PAGE }}{\\fldrslt {9}}} of "
    "{\\field{\\*\\fldinst NUMPAGES \\\\* MERGEFORMAT}{\\fldrslt 9}}\\par}";

std::vector<std::vector<Line>> printed(QTextDocument& doc) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
  EXPECT_TRUE(writePdf(doc, pdf));
  return pdfLines(pdf);
}

}  // namespace

TEST(RtfRunning, HeaderAndFooterOnEveryPageWithItsNumber) {
  struct Case {
    const char* what;
    QByteArray setup;
    double headerTop, footerBottom;  // inches from the paper's top
  } cases[] = {
      {"half an inch from the edges by default", "", 0.5, 10.5},
      {"where \\headery and \\footery put them", "\\headery360\\footery1080", 0.25, 10.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTextDocument doc;
    readRtf(twoPages(c.setup, kRunning), doc);
    // the body holds the body's text only
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("First page body\nSecond page body"));
    const auto pages = printed(doc);
    ASSERT_EQ(pages.size(), 2u);
    for (int p = 0; p < 2; ++p) {
      SCOPED_TRACE(p + 1);
      const Line* head = lineOf(pages[size_t(p)], QStringLiteral("Head"));
      const Line* foot = lineOf(pages[size_t(p)], QStringLiteral("Page %1 of 2").arg(p + 1));
      ASSERT_TRUE(head);
      ASSERT_TRUE(foot);
      // the text's own top and bottom lie a little inside its line's box
      EXPECT_NEAR(head->top, c.headerTop, 0.08);
      EXPECT_LT(head->bottom, 1.0);
      EXPECT_NEAR(foot->bottom, c.footerBottom, 0.08);
      EXPECT_GT(foot->top, 10.0);
    }
  }
}

TEST(RtfRunning, TitlePageHasItsOwnHeader) {
  struct Case {
    const char* what;
    QByteArray running;
    QString firstHeader;  // empty: none on page 1
  } cases[] = {
      {"an empty first header", "\\titlepg{\\headerf \\pard\\par}" + kRunning, QString()},
      {"no first header at all", "\\titlepg" + kRunning, QString()},
      {"a first header of its own", "\\titlepg{\\headerf \\pard\\f0 Title head\\par}" + kRunning,
       QStringLiteral("Title head")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTextDocument doc;
    readRtf(twoPages("", c.running), doc);
    const auto pages = printed(doc);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(lineOf(pages[0], QStringLiteral("Head")));
    EXPECT_FALSE(lineOf(pages[0], QStringLiteral("Page 1 of 2")));  // nor the footer: no first footer
    if (!c.firstHeader.isEmpty()) {
      EXPECT_TRUE(lineOf(pages[0], c.firstHeader));
    }
    EXPECT_TRUE(lineOf(pages[1], QStringLiteral("Head")));
    EXPECT_TRUE(lineOf(pages[1], QStringLiteral("Page 2 of 2")));
  }
}

TEST(RtfRunning, EvenPagesOfFacingPages) {
  QTextDocument doc;
  readRtf(twoPages("\\facingp", kRunning + "{\\headerl \\pard\\f0 Left head\\par}"), doc);
  const auto pages = printed(doc);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(lineOf(pages[0], QStringLiteral("Head")));
  EXPECT_TRUE(lineOf(pages[1], QStringLiteral("Left head")));
  EXPECT_FALSE(lineOf(pages[1], QStringLiteral("Head")));
}

TEST(RtfRunning, PageNumberFieldsAndChpgnShowThePage) {
  QTextDocument doc;
  readRtf(twoPages("", "{\\footer \\pard\\f0 p\\chpgn /{\\field{\\*\\fldinst SECTIONPAGES}{\\fldrslt }}"
                       " {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\par}"),
          doc);
  QTextDocument* footer = runningText(doc, RunningKind::Footer, RunningPages::All);
  ASSERT_TRUE(footer);
  EXPECT_EQ(withPageNumbers(*footer, 7, 12)->toPlainText(), QStringLiteral("p7/12 link"));
}

TEST(RtfRunning, SavedAndLoadedKeepsHeadersFootersAndWhereTheyPrint) {
  QTextDocument doc;
  readRtf(twoPages("\\headery500\\footery600\\titlepg",
                   kRunning + "{\\headerf \\pard\\f0\\b Title head\\par}{\\footerf \\pard\\f0 First foot\\par}"),
          doc);
  QTextDocument again;
  readRtf(writeRtf(doc), again);
  EXPECT_EQ(again.toPlainText(), doc.toPlainText());
  const RunningSetup setup = runningSetupOf(again);
  EXPECT_EQ(setup, runningSetupOf(doc));
  EXPECT_TRUE(setup.titlePage);
  EXPECT_EQ(setup.headerY, 500);
  EXPECT_EQ(setup.footerY, 600);
  for (auto [kind, pages, text] :
       {std::tuple{RunningKind::Header, RunningPages::All, "Head"},
        std::tuple{RunningKind::Footer, RunningPages::All, "Page 3 of 4"},
        std::tuple{RunningKind::Header, RunningPages::First, "Title head"},
        std::tuple{RunningKind::Footer, RunningPages::First, "First foot"}}) {
    SCOPED_TRACE(text);
    QTextDocument* d = runningText(again, kind, pages);
    ASSERT_TRUE(d);
    EXPECT_EQ(withPageNumbers(*d, 3, 4)->toPlainText(), QString::fromUtf8(text));
  }
  EXPECT_FALSE(runningText(again, RunningKind::Header, RunningPages::Even));
  const QTextCharFormat bold = runningText(again, RunningKind::Header, RunningPages::First)->begin().begin().fragment().charFormat();
  EXPECT_EQ(bold.fontWeight(), QFont::Bold);

  // a document without headers writes none and reads back without any
  QTextDocument plain;
  QTextCursor(&plain).insertText(QStringLiteral("Dear [First],"));
  const QByteArray rtf = writeRtf(plain);
  EXPECT_FALSE(rtf.contains("\\header"));
  EXPECT_FALSE(rtf.contains("\\footer"));
  readRtf(rtf, again);
  EXPECT_FALSE(hasRunningText(again));
}

TEST(RtfRunning, CopiesCarryThemAndInsertedRtfKeepsTheirText) {
  QTextDocument doc;
  readRtf(twoPages("\\titlepg", kRunning), doc);
  const auto copy = copyDocument(doc);
  EXPECT_TRUE(runningSetupOf(*copy).titlePage);
  ASSERT_TRUE(runningText(*copy, RunningKind::Header, RunningPages::All));
  EXPECT_EQ(runningText(*copy, RunningKind::Header, RunningPages::All)->toPlainText(), QStringLiteral("Head"));
  EXPECT_EQ(pageLayoutOf(*copy), pageLayoutOf(doc));

  // RTF inserted into a letter brings no headers of its own, nor their text
  // into the body: the letter keeps its own, and the caller hears of it.
  QTextDocument letter;
  QTextCursor c(&letter);
  EXPECT_TRUE(insertRtf(twoPages("", kRunning), c).runningLeftOut);
  EXPECT_FALSE(hasRunningText(letter));
  EXPECT_FALSE(letter.toPlainText().contains(QStringLiteral("Head")));
  EXPECT_FALSE(letter.toPlainText().isEmpty());
  QTextDocument plain;
  QTextCursor p(&plain);
  EXPECT_FALSE(insertRtf("{\\rtf1 body\\par}", p).runningLeftOut);
}

// A header taller than its line (a logo in it) moves the text down on every
// page alike: the first line of text lies at the same height on each page
// after the first, below the logo, whether the page starts with a paragraph
// of its own or one carried over.
TEST(RtfRunning, ATallHeaderMovesTheTextAlikeOnEveryPage) {
  QImage logo(8, 8, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  // the logo an inch tall, the header half an inch from the paper's top
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\paperw12240\\paperh15840\\margt1080\\headery720"
                   "{\\header \\pard\\f0\\fs24 {\\pict\\pngblip\\picwgoal1440\\pichgoal1440 " +
                   png.toHex() + "} Head\\par}\\pard\\f0\\fs24 ";
  int word = 0;
  for (int p = 0; p < 12; ++p) {
    rtf += "Para" + QByteArray::number(p);
    for (int i = 0; i < 160; ++i) rtf += " w" + QByteArray::number(++word);
    rtf += "\\par ";
  }
  QTextDocument doc;
  readRtf(rtf + "}", doc);
  const auto pages = printed(doc);
  ASSERT_GE(pages.size(), 4u);
  std::optional<double> first;
  for (size_t p = 1; p < pages.size(); ++p) {
    SCOPED_TRACE(p + 1);
    const Line* top = nullptr;  // the page's first line of text, the header's aside
    for (const Line& l : pages[p])
      if (l.text != QLatin1String("Head") && (!top || l.top < top->top)) top = &l;
    ASSERT_TRUE(top);
    EXPECT_GT(top->top, 1.5) << top->text.toStdString();  // below the logo
    if (!first) first = top->top;
    EXPECT_NEAR(top->top, *first, 0.01) << top->text.toStdString();
  }
}
