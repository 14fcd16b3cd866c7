// LibreOffice as a peer: RTF we write converts there to the same text, the
// same number of pages and the same paper; RTF it writes loads here with its
// text, fonts, bold and italic, alignment, tabs and page settings, and merge
// tokens survive the trip through it. Skipped where soffice is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/rtf/page_layout.h"
#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "soffice_support.h"

using namespace platform::rtf;

namespace {

struct Letter {
  const char* name;
  PageLayout page;
  int paragraphs;
  bool pageBreak;
};

// A letter as the designer makes one: a heading, merge tokens, tabbed
// lines, body paragraphs in a serif face, a hard page break.
void buildLetter(QTextDocument& doc, const Letter& l) {
  setPageLayout(doc, l.page);
  QTextCursor c(&doc);
  QTextCharFormat body;
  body.setFontFamilies({QStringLiteral("Liberation Serif")});
  body.setFontPointSize(12);
  QTextCharFormat heading = body;
  heading.setFontFamilies({QStringLiteral("Liberation Sans")});
  heading.setFontPointSize(16);
  heading.setFontWeight(QFont::Bold);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  c.setBlockFormat(centred);
  c.setBlockCharFormat(heading);
  c.insertText(QStringLiteral("Quarterly Newsletter"), heading);
  QTextBlockFormat left;
  left.setBottomMargin(8);
  left.setTabPositions({QTextOption::Tab(192, QTextOption::LeftTab)});
  c.insertBlock(left, body);
  c.insertText(QStringLiteral("[Name and Address]"), body);
  c.insertBlock(left, body);
  c.insertText(QStringLiteral("Date:\t[Long Date]"), body);
  c.insertBlock(left, body);
  QTextCharFormat boldToken = body;
  boldToken.setFontWeight(QFont::Bold);
  c.insertText(QStringLiteral("Dear "), body);
  c.insertText(QStringLiteral("[First]"), boldToken);
  c.insertText(QStringLiteral(","), body);
  QTextBlockFormat justified = left;
  justified.setAlignment(Qt::AlignJustify);
  justified.setTextIndent(24);
  for (int i = 0; i < l.paragraphs; ++i) {
    if (l.pageBreak && i == l.paragraphs / 3) {
      QTextBlockFormat broken = justified;
      broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      c.insertBlock(broken, body);
    } else {
      c.insertBlock(justified, body);
    }
    QTextCharFormat italic = body;
    italic.setFontItalic(true);
    c.insertText(QStringLiteral("Paragraph %1. ").arg(i + 1), italic);
    c.insertText(QStringLiteral("We write to tell you about the season's news from the garden club: the "
                                "spring show, the seed exchange, the new allotments by the river and the "
                                "autumn walk, with the dates and the people to ask."),
                 body);
  }
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  c.insertBlock(right, body);
  c.insertText(QStringLiteral("Yours sincerely, [Full Name]"), body);
}

QString readUtf8(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Space before and after paragraphs, in inches as Writer keeps them.
struct TableSpacing {
  QByteArray cellBefore = "0in", cellAfter = "0in";  // of the paragraphs in the cells
  QByteArray beforeTable = "0in";                     // after the paragraph before the table
  QByteArray afterTable = "0in";                      // before the paragraph after it
  int rows = 70;
};

// A statement table as Writer makes one: borders, cell padding, a cell
// whose text wraps every seventh row; 70 rows run over onto further pages.
QByteArray tableDocument(const TableSpacing& spacing) {
  QByteArray rows;
  for (int i = 1; i <= spacing.rows; ++i) {
    const QByteArray note = i % 7 == 0 ? "a longer note that does not fit on one line of its cell and so wraps onto a "
                                         "second line as Writer wraps it"
                                       : "paid";
    rows += "<table:table-row><table:table-cell table:style-name=\"C1\"><text:p text:style-name=\"Cell\">Row" + QByteArray::number(i) +
            "</text:p></table:table-cell><table:table-cell table:style-name=\"C1\"><text:p text:style-name=\"Cell\">" + note +
            "</text:p></table:table-cell></table:table-row>\n";
  }
  return
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
      "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.3\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
      "<office:font-face-decls><style:font-face style:name=\"Liberation Serif\" svg:font-family=\"'Liberation Serif'\"/>"
      "</office:font-face-decls>\n"
      "<office:styles><style:default-style style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-top=\"0in\" fo:margin-bottom=\"0in\"/><style:text-properties style:font-name=\"Liberation Serif\" "
      "fo:font-size=\"12pt\"/></style:default-style><style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
      "<style:style style:name=\"Cell\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"" +
      spacing.cellBefore + "\" fo:margin-bottom=\"" + spacing.cellAfter + "\"/></style:style>"
      "<style:style style:name=\"Lead\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"0in\" "
      "fo:margin-bottom=\"" + spacing.beforeTable + "\"/></style:style>"
      "<style:style style:name=\"Close\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"" +
      spacing.afterTable + "\" fo:margin-bottom=\"0in\"/></style:style>"
      "</office:styles>\n"
      "<office:automatic-styles><style:style style:name=\"T1\" style:family=\"table\"><style:table-properties "
      "style:width=\"6.5in\" table:align=\"left\"/></style:style>"
      "<style:style style:name=\"A\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"2in\"/></style:style>"
      "<style:style style:name=\"B\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"4.5in\"/></style:style>"
      "<style:style style:name=\"C1\" style:family=\"table-cell\"><style:table-cell-properties fo:padding=\"0.04in\" "
      "fo:border=\"0.5pt solid #000000\"/></style:style>"
      "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"8.5in\" fo:page-height=\"11in\" "
      "fo:margin-top=\"1in\" fo:margin-bottom=\"1in\" fo:margin-left=\"1in\" fo:margin-right=\"1in\"/></style:page-layout>"
      "</office:automatic-styles>\n"
      "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/></office:master-styles>\n"
      "<office:body><office:text><text:p text:style-name=\"Lead\">Statement</text:p>\n"
      "<table:table table:name=\"T\" table:style-name=\"T1\"><table:table-column table:style-name=\"A\"/>"
      "<table:table-column table:style-name=\"B\"/>\n" +
      rows + "</table:table><text:p text:style-name=\"Close\">Closing</text:p></office:text></office:body></office:document>\n";
}

// A document written by Writer (a flat OpenDocument text), converted by it
// to RTF and to PDF: read here, it prints as Writer prints the document,
// every word on the same page and within a point of where Writer puts it;
// written back and read again, it prints the same.
void printsAsWriter(const QByteArray& fodt, int leastPages) {
  QTemporaryDir dir;
  const QString source = dir.filePath("table.fodt");
  ASSERT_TRUE(writeFile(source, fodt));
  const QString out = dir.filePath("out");
  QDir().mkpath(out);
  ASSERT_TRUE(qvtest::sofficeConvert({source}, QStringLiteral("rtf"), out));
  ASSERT_TRUE(qvtest::sofficeConvert({source}, QStringLiteral("pdf"), out));
  QFile f(out + "/table.rtf");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray rtf = f.readAll();
  const std::vector<qvtest::PdfWord> there = qvtest::pdfWords(out + "/table.pdf");
  ASSERT_GE(qvtest::pdfPages(out + "/table.pdf"), leastPages);
  for (int trip = 0; trip < 2; ++trip) {
    SCOPED_TRACE(trip == 0 ? "as Writer wrote it" : "written back");
    QTextDocument doc;
    readRtf(rtf, doc);
    if (trip == 1) {
      const QByteArray again = writeRtf(doc);
      readRtf(again, doc);
    }
    const QString ours = dir.filePath(QStringLiteral("ours%1.pdf").arg(trip));
    ASSERT_TRUE(writePdf(doc, ours));
    EXPECT_EQ(qvtest::pdfPages(ours), qvtest::pdfPages(out + "/table.pdf"));
    const std::vector<qvtest::PdfWord> here = qvtest::pdfWords(ours);
    ASSERT_EQ(here.size(), there.size());
    double worst = 0;
    for (size_t i = 0; i < here.size(); ++i) {
      ASSERT_EQ(here[i].text, there[i].text);
      ASSERT_EQ(here[i].page, there[i].page) << here[i].text.toStdString();
      // within the page, from the first word of the document's first page
      const double off = std::abs(here[i].top - there[i].top);
      worst = std::max(worst, off);
      EXPECT_LE(off, 1.0) << here[i].text.toStdString();
      EXPECT_LE(std::abs(here[i].x - there[i].x), 1.0) << here[i].text.toStdString();
    }
    std::printf("table: %zu words, at most %.2f pt from LibreOffice\n", here.size(), worst);
  }
}

}  // namespace

TEST(RtfLibreOffice, WhatWeWriteHasTheSameTextPagesAndPaperThere) {
  if (qvtest::sofficePath().isEmpty()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  const Letter letters[] = {
      {"letter-short", PageLayout{}, 3, false},
      {"letter-two-pages", PageLayout{}, 14, false},
      {"a4-break", PageLayout{11906, 16838, 1134, 1134, 1417, 1134}, 20, true},
      {"legal-wide-margins", PageLayout{12240, 20160, 2160, 2160, 1800, 1800}, 30, false},
      {"landscape", PageLayout{15840, 12240, 1080, 1080, 1080, 1080}, 16, true},
  };
  QTemporaryDir dir;
  QStringList files;
  for (const Letter& l : letters) {
    QTextDocument doc;
    buildLetter(doc, l);
    const QString path = dir.filePath(QString::fromLatin1(l.name) + ".rtf");
    ASSERT_TRUE(writeFile(path, writeRtf(doc)));
    files << path;
  }
  const QString out = dir.filePath("out");
  QDir().mkpath(out);
  ASSERT_TRUE(qvtest::sofficeConvert(files, QStringLiteral("txt:Text (encoded):UTF8"), out));
  ASSERT_TRUE(qvtest::sofficeConvert(files, QStringLiteral("pdf"), out));
  for (const Letter& l : letters) {
    SCOPED_TRACE(l.name);
    QTextDocument doc;
    buildLetter(doc, l);
    const QString txt = readUtf8(out + "/" + l.name + ".txt");
    EXPECT_EQ(qvtest::wordsOf(txt), qvtest::wordsOf(doc.toPlainText()));
    const QString pdf = out + "/" + l.name + ".pdf";
    EXPECT_EQ(qvtest::pdfPages(pdf), pageCount(doc));
    const QSizeF size = qvtest::pdfPageSize(pdf);
    EXPECT_NEAR(size.width(), l.page.paperWidth / 20.0, 0.5);
    EXPECT_NEAR(size.height(), l.page.paperHeight / 20.0, 0.5);
  }
}

TEST(RtfLibreOffice, WhatItWritesLoadsHereAndTokensSurvive) {
  if (qvtest::sofficePath().isEmpty()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  QTemporaryDir dir;
  const Letter l{"token-letter", PageLayout{11906, 16838, 1134, 1134, 1417, 1134}, 6, true};
  QTextDocument ours;
  buildLetter(ours, l);
  const QString path = dir.filePath("token-letter.rtf");
  ASSERT_TRUE(writeFile(path, writeRtf(ours)));
  // LibreOffice's own documents: to ODT and DOCX, and from there its RTF.
  const QString stage1 = dir.filePath("odt"), stage2 = dir.filePath("rtf");
  QDir().mkpath(stage1);
  QDir().mkpath(stage2);
  ASSERT_TRUE(qvtest::sofficeConvert({path}, QStringLiteral("odt"), stage1));
  ASSERT_TRUE(qvtest::sofficeConvert({path}, QStringLiteral("docx"), stage1));
  ASSERT_TRUE(qvtest::sofficeConvert({stage1 + "/token-letter.odt"}, QStringLiteral("rtf"), stage2));
  QFile f(stage2 + "/token-letter.rtf");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QTextDocument back;
  const ReadResult r = readRtf(f.readAll(), back);
  EXPECT_TRUE(r.wasRtf);
  EXPECT_TRUE(r.warning.isEmpty());
  EXPECT_EQ(qvtest::wordsOf(back.toPlainText()), qvtest::wordsOf(ours.toPlainText()));
  for (const char* token : {"[Name and Address]", "[Long Date]", "[First]", "[Full Name]"})
    EXPECT_FALSE(back.find(QString::fromLatin1(token)).isNull()) << token;
  EXPECT_EQ(pageLayoutOf(back), pageLayoutOf(ours));
  // fonts, bold, italic
  QTextCursor heading = back.find(QStringLiteral("Quarterly"));
  ASSERT_FALSE(heading.isNull());
  EXPECT_EQ(heading.charFormat().fontFamilies().toStringList().value(0), "Liberation Sans");
  EXPECT_GE(heading.charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(heading.charFormat().fontPointSize(), 16);
  EXPECT_EQ(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  QTextCursor para = back.find(QStringLiteral("Paragraph 1."));
  ASSERT_FALSE(para.isNull());
  EXPECT_TRUE(para.charFormat().fontItalic());
  EXPECT_EQ(para.charFormat().fontFamilies().toStringList().value(0), "Liberation Serif");
  EXPECT_EQ(para.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
  QTextCursor token = back.find(QStringLiteral("[First]"));
  EXPECT_GE(token.charFormat().fontWeight(), QFont::Bold);
  QTextCursor tabbed = back.find(QStringLiteral("Date:"));
  ASSERT_FALSE(tabbed.isNull());
  EXPECT_EQ(tabbed.block().text(), "Date:\t[Long Date]");
  ASSERT_FALSE(tabbed.blockFormat().tabPositions().isEmpty());
  EXPECT_NEAR(tabbed.blockFormat().tabPositions().first().position, 192, 1);
  EXPECT_EQ(back.find(QStringLiteral("Yours")).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(pageCount(back), pageCount(ours));
}

// The words of an RTF document as LibreOffice prints it and as it prints
// here, read from the RTF or, `throughSave`, written back and read again.
// Both empty when the document could not be printed either way.
struct BothPrints {
  std::vector<qvtest::PdfWord> here, there;
};
BothPrints printedBothWays(const QByteArray& rtf, bool throughSave) {
  BothPrints both;
  QTemporaryDir dir;
  const QString path = dir.filePath("letter.rtf"), out = dir.filePath("out"), ours = dir.filePath("ours.pdf");
  QDir().mkpath(out);
  if (!writeFile(path, rtf) || !qvtest::sofficeConvert({path}, QStringLiteral("pdf"), out)) return both;
  QTextDocument doc, back;
  readRtf(rtf, doc);
  if (throughSave) readRtf(writeRtf(doc), back);
  if (!writePdf(throughSave ? back : doc, ours)) return both;
  both.there = qvtest::pdfWords(out + "/letter.pdf");
  both.here = qvtest::pdfWords(ours);
  return both;
}

// Paragraphs with space after and space before stand where LibreOffice
// puts them, within a point: the two spaces of a pair add up (they were
// taken as the larger of the two, everything after the first pair too high),
// and in a Word document (\htmautsp, as Writer exports one) the larger of
// the two is taken, as Writer does.
TEST(RtfLibreOffice, ParagraphSpacingMeasuresAsThere) {
  if (qvtest::sofficePath().isEmpty()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  for (const bool word : {false, true}) {
    SCOPED_TRACE(word ? "a Word document" : "a Writer document");
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\paperw12240\\paperh15840";
    if (word) rtf += "\\htmautsp";
    rtf += "\\f0\\fs24 ";
    // The first paragraph's space before stands above it at the top of the
    // first page; over several pages, a paragraph the text carries on to a
    // new page starts at its top, with no space above it.
    rtf += "\\pard\\sb400\\sa0 Line0\\par ";
    const struct {
      int before, after;
    } spacing[] = {{0, 144}, {144, 0}, {0, 240}, {360, 120}, {0, 0}, {200, 200}, {0, 0}, {480, 0}, {0, 720}, {240, 0}};
    int n = 0;
    for (int round = 0; round < 7; ++round)
      for (const auto& s : spacing)
        rtf += "\\pard\\sb" + QByteArray::number(s.before) + "\\sa" + QByteArray::number(s.after) + " Line" +
               QByteArray::number(++n) + "\\par ";
    rtf += "}";
    // Kept through a save: written back, it reads the same way.
    const BothPrints both = printedBothWays(rtf, true);
    const std::vector<qvtest::PdfWord>& here = both.here;
    const std::vector<qvtest::PdfWord>& there = both.there;
    ASSERT_FALSE(there.empty());
    ASSERT_EQ(here.size(), there.size());
    ASSERT_EQ(here.size(), size_t(n + 1));
    ASSERT_GT(here.back().page, 1) << "the lines run over several pages";
    double worst = 0;
    for (size_t i = 0; i < here.size(); ++i) {
      ASSERT_EQ(here[i].text, there[i].text);
      ASSERT_EQ(here[i].page, there[i].page) << here[i].text.toStdString();
      const double off = std::abs(here[i].top - there[i].top);
      worst = std::max(worst, off);
      EXPECT_LE(off, 1.0) << here[i].text.toStdString();
    }
    std::printf("paragraph spacing (%s): %zu lines on %d pages, at most %.2f pt from LibreOffice\n",
                word ? "Word" : "Writer", here.size(), here.back().page, worst);
  }
}

// Indents as the Letter Designer and word processors set them: a left and
// a right indent, a first-line indent and a hanging one, in the body and in
// the header, and tabs in paragraphs set in. Every line starts where
// LibreOffice starts it, within a point, the lines break at the same words,
// and every word after a tab stands where it stands there.
TEST(RtfLibreOffice, IndentsMeasureAsThere) {
  if (qvtest::sofficePath().isEmpty()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  const QByteArray text = " alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november "
                          "oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu\\par ";
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\paperw12240\\paperh15840\\f0\\fs24 "
                   "{\\header \\pard\\li2880 Header set in\\par}";
  for (const char* indent : {"", "\\li1440\\fi720", "\\li1440\\fi-720", "\\ri2160", "\\li720\\ri720\\fi360"})
    rtf += QByteArray("\\pard") + indent + text;
  // Tabs in paragraphs set in: a list item's label and its text at the left
  // indent, a stop of its own, and the default stops.
  rtf += "\\pard\\li1440\\fi-1080\\tx1440 Chapter 1.\\tab Our history\\par "
         "\\pard\\li720\\tx2880 Tabbed\\tab stop\\tab default\\par "
         "\\pard\\li500\\fi300 Grid\\tab one\\tab two\\par ";
  rtf += "}";
  const BothPrints both = printedBothWays(rtf, false);
  ASSERT_FALSE(both.there.empty());
  // Each line's first word, with where it starts.
  const auto lineStarts = [](const std::vector<qvtest::PdfWord>& words) {
    std::vector<qvtest::PdfWord> starts;
    for (const qvtest::PdfWord& w : words)
      if (starts.empty() || std::abs(w.top - starts.back().top) > 1) starts.push_back(w);
    return starts;
  };
  const std::vector<qvtest::PdfWord> there = lineStarts(both.there), here = lineStarts(both.here);
  ASSERT_EQ(here.size(), there.size());
  ASSERT_GE(here.size(), size_t(14));
  for (size_t i = 0; i < here.size(); ++i) {
    EXPECT_EQ(here[i].text, there[i].text) << "line " << i;
    EXPECT_NEAR(here[i].x, there[i].x, 1.0) << here[i].text.toStdString();
  }
  // Every word where LibreOffice sets it: the tabs' too.
  ASSERT_EQ(both.here.size(), both.there.size());
  for (size_t i = 0; i < both.here.size(); ++i) {
    EXPECT_EQ(both.here[i].text, both.there[i].text);
    EXPECT_NEAR(both.here[i].x, both.there[i].x, 1.0) << both.here[i].text.toStdString();
  }
}

// A table as Writer makes one (borders, cell padding, a cell whose text
// wraps, rows running over onto further pages), exported by Writer as RTF:
// read here, it prints as Writer prints the document, every row on the
// same page and within a point of where Writer puts it; written back and
// read again, it prints the same.
TEST(RtfLibreOffice, TablesPrintAsWriterPrintsThem) {
  if (qvtest::sofficePath().isEmpty()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  printsAsWriter(tableDocument({}), 3);
}

// The same with space before and after the paragraphs in the cells: rows
// as tall as Writer makes them, padding and spacing added, over three
// pages; and a table on one page with space before and after it too.
// (Not tried: a table that goes on to another page with space above it,
// which gets that space again at the top of each further page here.)
TEST(RtfLibreOffice, TablesWithSpacedParagraphsPrintAsWriterPrintsThem) {
  if (qvtest::sofficePath().isEmpty()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  // Space after only, as the letters people make in Writer have it.
  TableSpacing after;
  after.cellAfter = "0.0833in";
  after.afterTable = "0.0833in";
  printsAsWriter(tableDocument(after), 3);
  // Before and after, and around a table of one page.
  TableSpacing around;
  around.cellBefore = "0.0417in";
  around.cellAfter = "0.0833in";
  around.beforeTable = "0.1667in";
  around.afterTable = "0.1667in";
  around.rows = 15;
  printsAsWriter(tableDocument(around), 1);
}
