// The RTF reader: formatting, paragraphs, page settings, escapes, skipped
// destinations, and input that is damaged on purpose.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

#include "platform/rtf/page_layout.h"
#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/running_text.h"

using namespace platform::rtf;

namespace {

QString plain(const QByteArray& rtf) {
  QTextDocument doc;
  readRtf(rtf, doc);
  // the raw text keeps no-break spaces
  return doc.toRawText().replace(QChar::ParagraphSeparator, QChar('\n'));
}

// The character format at the first occurrence of `text`.
QTextCharFormat formatAt(QTextDocument& doc, const QString& text) {
  QTextCursor c = doc.find(text);
  EXPECT_FALSE(c.isNull()) << text.toStdString();
  QTextCursor at(&doc);
  at.setPosition(c.selectionStart() + 1);
  return at.charFormat();
}

}  // namespace

TEST(RtfReader, CharacterFormatting) {
  QTextDocument doc;
  readRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
          "\\f0\\fs20 plain {\\b bold} {\\i italic} {\\ul under}{\\ulnone  none} {\\cf1 red} {\\highlight2 marked} "
          "{\\f1\\fs36 big} {\\strike gone} {\\b\\i\\b0 notbold}\\par}",
          doc);
  EXPECT_EQ(doc.toPlainText(), "plain bold italic under none red marked big gone notbold");
  struct Case {
    const char* text;
    const char* family;
    double points;
    bool bold, italic, underline;
  } cases[] = {
      {"plain", "Arial", 10, false, false, false}, {"bold", "Arial", 10, true, false, false},
      {"italic", "Arial", 10, false, true, false}, {"under", "Arial", 10, false, false, true},
      {"none", "Arial", 10, false, false, false},  {"big", "Times New Roman", 18, false, false, false},
      {"notbold", "Arial", 10, false, true, false},
  };
  for (const Case& c : cases) {
    const QTextCharFormat f = formatAt(doc, c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), c.family);
    EXPECT_EQ(f.fontPointSize(), c.points);
    EXPECT_EQ(f.fontWeight() >= QFont::Bold, c.bold);
    EXPECT_EQ(f.fontItalic(), c.italic);
    EXPECT_EQ(f.fontUnderline(), c.underline);
  }
  EXPECT_EQ(formatAt(doc, "red").foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(formatAt(doc, "marked").background().color(), QColor(0, 0, 255));
  EXPECT_TRUE(formatAt(doc, "gone").fontStrikeOut());
}

// Capitals and small capitals are a way of printing the text as typed: the
// text keeps its case, the font prints it in capitals.
TEST(RtfReader, CapsAndSmallCaps) {
  QTextDocument doc;
  readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\caps upper} {\\scaps small} "
          "{\\caps\\caps0 offagain} {\\caps\\scaps lastwins} {\\scaps\\caps0 keptsmall} "
          "{\\caps\\plain reset}\\par}",
          doc);
  EXPECT_EQ(doc.toPlainText(), "plain upper small offagain lastwins keptsmall reset");
  struct Case {
    const char* text;
    QFont::Capitalization caps;
    bool small;
  } cases[] = {
      {"plain", QFont::MixedCase, false},    {"upper", QFont::AllUppercase, false},
      {"small", QFont::AllUppercase, true},  {"offagain", QFont::MixedCase, false},
      {"lastwins", QFont::AllUppercase, true}, {"keptsmall", QFont::AllUppercase, true},
      {"reset", QFont::MixedCase, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatAt(doc, c.text).fontCapitalization(), c.caps);
    EXPECT_EQ(formatAt(doc, c.text).boolProperty(kSmallCapsProperty), c.small);
  }
}

TEST(RtfReader, ParagraphsAlignmentIndentsSpacingAndTabs) {
  QTextDocument doc;
  readRtf("{\\rtf1\\ansi \\pard\\qc centred\\par"
          "\\pard\\qr\\li720\\ri360\\fi-360\\sb120\\sa240 right\\par"
          "\\pard\\qj\\sl360\\slmult1\\tx1440\\tqr\\tx5040 a\\tab b\\tab c\\par"
          "\\pard plain\\line next\\par}",
          doc);
  ASSERT_EQ(doc.blockCount(), 4);
  const QTextBlockFormat c = doc.findBlockByNumber(0).blockFormat();
  EXPECT_EQ(c.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  const QTextBlockFormat r = doc.findBlockByNumber(1).blockFormat();
  EXPECT_EQ(r.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_DOUBLE_EQ(r.leftMargin(), 48.0);   // 720 twips at 96 units to the inch
  EXPECT_DOUBLE_EQ(r.rightMargin(), 24.0);
  EXPECT_DOUBLE_EQ(r.textIndent(), -24.0);
  EXPECT_DOUBLE_EQ(r.topMargin(), 8.0);
  EXPECT_DOUBLE_EQ(r.bottomMargin(), 16.0);
  const QTextBlockFormat j = doc.findBlockByNumber(2).blockFormat();
  EXPECT_EQ(j.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
  EXPECT_EQ(j.lineHeightType(), QTextBlockFormat::ProportionalHeight);
  EXPECT_DOUBLE_EQ(j.lineHeight(), 150.0);
  ASSERT_EQ(j.tabPositions().size(), 2);
  EXPECT_DOUBLE_EQ(j.tabPositions()[0].position, 96.0);
  EXPECT_EQ(j.tabPositions()[0].type, QTextOption::LeftTab);
  EXPECT_DOUBLE_EQ(j.tabPositions()[1].position, 336.0);
  EXPECT_EQ(j.tabPositions()[1].type, QTextOption::RightTab);
  EXPECT_EQ(doc.findBlockByNumber(2).text(), "a\tb\tc");
  // \pard starts from the defaults again
  EXPECT_EQ(doc.findBlockByNumber(3).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(doc.findBlockByNumber(3).text(), QString("plain") + QChar::LineSeparator + "next");
}

TEST(RtfReader, PageSizeAndMargins) {
  struct Case {
    const char* rtf;
    PageLayout expected;
  } cases[] = {
      {"{\\rtf1 text}", PageLayout{}},
      {"{\\rtf1\\paperw11906\\paperh16838\\margl1134\\margr850\\margt1417\\margb1134 text}",
       PageLayout{11906, 16838, 1134, 850, 1417, 1134}},
      // section values where the document gives none
      {"{\\rtf1\\sectd\\pgwsxn15840\\pghsxn12240\\marglsxn720\\margrsxn720\\margtsxn720\\margbsxn720 text}",
       PageLayout{15840, 12240, 720, 720, 720, 720}},
      // nonsense sizes are brought back into range
      {"{\\rtf1\\paperw-5\\paperh999999999\\margl20000\\margr20000 text}",
       sanitised(PageLayout{12240, 999999999, 20000, 20000, 1440, 1440})},
  };
  for (const Case& c : cases) {
    QTextDocument doc;
    readRtf(c.rtf, doc);
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(pageLayoutOf(doc), sanitised(c.expected));
    EXPECT_EQ(doc.toPlainText(), "text");
  }
}

TEST(RtfReader, UnicodeAndCodePageEscapes) {
  struct Case {
    const char* rtf;
    QString text;
  } cases[] = {
      // a negative code: U+F0B7, a symbol font's bullet, shown as the bullet
      {"{\\rtf1\\ansi\\uc1 \\u268?esk\\u-3913?}", QString::fromUtf8("Česk•")},
      {"{\\rtf1\\ansi \\uc2\\u26085\\'93\\'fa\\u26412\\'96\\'7b end}", QString::fromUtf8("日本 end")},
      {"{\\rtf1\\ansi\\ansicpg1250 \\'e8\\'9a\\'9e}", QString::fromUtf8("čšž")},
      {"{\\rtf1\\ansi\\ansicpg1252 \\'e8\\'93q\\'94}", QString::fromUtf8("è“q”")},
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1 \\'cf\\'f0\\'e8\\f0 \\'e8}",
       QString::fromUtf8("Приè")},
      {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2}", QString::fromUtf8("あい")},
      {"{\\rtf1\\ansi \\u55357?\\u56832?!}", QString::fromUtf8("😀!")},
      // an unknown code page falls back to Windows-1252
      {"{\\rtf1\\ansi\\ansicpg99999 caf\\'e9}", QString::fromUtf8("café")},
      {"{\\rtf1 a\\~b\\emdash c\\endash d\\lquote e\\rquote \\ldblquote f\\rdblquote \\bullet\\{\\}\\\\}",
       QString::fromUtf8("a\u00A0b—c–d‘e’“f”•{}\\")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(plain(c.rtf), c.text);
  }
}

TEST(RtfReader, DestinationsItDoesNotShowAreSkipped) {
  struct Case {
    const char* rtf;
    const char* text;
  } cases[] = {
      {"{\\rtf1{\\*\\generator Foo 1.0;}{\\info{\\title T}{\\author A}}kept}", "kept"},
      {"{\\rtf1 a{\\*\\unknowndest lots of words}b}", "ab"},
      {"{\\rtf1 a{\\pict\\wmetafile8\\picw10 0102030405ffeeddccbbaa}b}", "ab"},
      {"{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt the link}}.}", "see the link."},
      {"{\\rtf1{\\stylesheet{\\s0 Normal;}}body}", "body"},
      {"{\\rtf1 shown{\\v hidden} too}", "shown too"},
      {"{\\rtf1 a\\bin5 {}}\\bb}", "ab"},
      {"{\\rtf1{\\*\\htmltag84 <p>}text}", "text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(plain(c.rtf), c.text);
  }
}

TEST(RtfReader, HeadersFootersAndNotesKeepTheirText) {
  // Headers and footers apart from the body (printed on its pages), the
  // notes after it under a short rule, each with its number.
  struct Case {
    const char* rtf;
    const char* text;
  } cases[] = {
      {"{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\header head}{\\footer foot}body}", "body"},
      {"{\\rtf1{\\headerl\\pard Same\\par}{\\headerr\\pard Same\\par}{\\headerf\\pard First\\par}"
       "\\pard\\qc Title\\par}",
       "Title"},
      {"{\\rtf1\\pard One{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} First note.\\par} two"
       "{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Second {\\b bold} note.}.\\par}",
       "One1 two2.\n\n__________\n1 First note.\n2 Second bold note."},
      // notes marked as destinations a reader may ignore, as some writers mark them, keep their text
      {"{\\rtf1\\pard One{\\super\\chftn}{\\*\\footnote\\chftn\\~\\plain\\pard {\\pard First note.\\par}\n}"
       " two{\\super\\chftn}{\\*\\footnote\\chftn\\~\\plain\\pard {\\pard Second note.\\par}\n}.\\par}",
       "One1 two2.\n\n__________\n1\u00a0First note.\n2\u00a0Second note."},
      // a break in a header or a note does not break the body's pages
      {"{\\rtf1{\\header a\\page b}x{\\footnote n\\page m}y}", "xy\n\n__________\nnm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(plain(c.rtf), c.text);
  }
  QTextDocument doc;
  readRtf("{\\rtf1{\\header Head}\\pard\\qc\\b Title\\par\\pard\\ql Body{\\footnote note}\\par}", doc);
  EXPECT_EQ(pageCount(doc), 1);
  // the body's first paragraph keeps its own format
  EXPECT_EQ(doc.findBlockByNumber(0).text(), "Title");
  EXPECT_EQ(doc.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  const QTextDocument* header = runningText(doc, RunningKind::Header, RunningPages::All);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->toPlainText(), "Head");
  // inserted into another document, they are left out: only the body goes in
  for (const Case& c : {Case{"{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\header head}{\\footer foot}body}", "body"},
                        Case{"{\\rtf1{\\headerl\\pard Same\\par}{\\headerr\\pard Same\\par}{\\headerf\\pard First\\par}"
                             "\\pard\\qc Title\\par}",
                             "Title"}}) {
    SCOPED_TRACE(c.rtf);
    QTextDocument into;
    QTextCursor cursor(&into);
    insertRtf(c.rtf, cursor);
    EXPECT_EQ(into.toPlainText(), c.text);
  }
}

TEST(RtfReader, LaidOutAsWordProcessorsPrintIt) {
  // The page of a document of one section is that section's.
  {
    QTextDocument doc;
    readRtf("{\\rtf1\\paperw11905\\margl1440\\margr1440\\sectd\\marglsxn283\\margrsxn283\\margtsxn300 x\\par}", doc);
    const PageLayout l = pageLayoutOf(doc);
    EXPECT_EQ(l.marginLeft, 283);
    EXPECT_EQ(l.marginRight, 283);
    EXPECT_EQ(l.marginTop, 300);
    // with more sections the document's page stands for them all
    readRtf("{\\rtf1\\paperw11906\\paperh16838\\sectd\\pgwsxn14175\\pghsxn9072 a\\sect\\sectd b\\par}", doc);
    EXPECT_EQ(pageLayoutOf(doc).paperWidth, 11906);
  }
  // Default tab stops every \deftab (half an inch when none is given).
  {
    QTextDocument doc;
    readRtf("{\\rtf1\\deftab1134 x\\par}", doc);
    EXPECT_EQ(defaultTabStop(doc), 1134);
    readRtf("{\\rtf1 x\\par}", doc);
    EXPECT_EQ(defaultTabStop(doc), 720);
  }
  // A row's columns are where its definition puts them; merged cells add no column.
  {
    QTextDocument doc;
    readRtf("{\\rtf1\\trowd\\trgaph0\\cellx1728\\clmrg\\cellx1728\\cellx3456\\cellx5184"
            "\\pard\\intbl a\\cell\\cell b\\cell c\\cell\\row}", doc);
    ASSERT_EQ(doc.rootFrame()->childFrames().size(), 1);
    auto* table = qobject_cast<QTextTable*>(doc.rootFrame()->childFrames().first());
    ASSERT_TRUE(table);
    ASSERT_EQ(table->columns(), 3);
    EXPECT_EQ(doc.toPlainText(), "\na\nb\nc\n");
    for (const QTextLength& w : table->format().columnWidthConstraints())
      EXPECT_EQ(twipsFromUnits(w.rawValue()), 1728);
  }
  // Contextual spacing: no space between paragraphs of one style.
  {
    QTextDocument doc;
    readRtf("{\\rtf1\\pard\\s15\\sa160\\contextualspace one\\par\\pard\\s15\\sa160\\contextualspace two\\par"
            "\\pard\\s0\\sb120 three\\par}", doc);
    EXPECT_EQ(doc.findBlockByNumber(0).blockFormat().bottomMargin(), 0);
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().bottomMargin(), unitsFromTwips(160));
    EXPECT_EQ(doc.findBlockByNumber(2).blockFormat().topMargin(), unitsFromTwips(120));
  }
  // The document's default character size, after \plain too.
  {
    QTextDocument doc;
    readRtf("{\\rtf1{\\*\\defchp \\fs22}one \\plain two {\\fs28 three}}", doc);
    EXPECT_EQ(formatAt(doc, "one").fontPointSize(), 11);
    EXPECT_EQ(formatAt(doc, "two").fontPointSize(), 11);
    EXPECT_EQ(formatAt(doc, "three").fontPointSize(), 14);
  }
}

TEST(RtfReader, TablesGiveTheirCellsOnePerTab) {
  EXPECT_EQ(plain("{\\rtf1\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row\\trowd c\\cell d\\cell\\row}"),
            "a\tb\t\nc\td\t");
}

TEST(RtfReader, HardPageBreaksStartNewPages) {
  QTextDocument doc;
  readRtf("{\\rtf1 one\\page two\\par\\page three\\par\\pard\\pagebb four\\par\\pard five}", doc);
  EXPECT_EQ(doc.toPlainText(), "one\ntwo\nthree\nfour\nfive");
  EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
  EXPECT_EQ(doc.findBlockByNumber(2).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
  EXPECT_EQ(doc.findBlockByNumber(3).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
  EXPECT_EQ(doc.findBlockByNumber(4).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
  EXPECT_EQ(pageCount(doc), 4);
}

TEST(RtfReader, NotRtfLoadsAsPlainText) {
  EXPECT_EQ(plain("Dear Sir,\r\nthank you."), "Dear Sir,\nthank you.");
  EXPECT_EQ(plain(QByteArray("caf\xe9")), QString::fromUtf8("café"));            // Windows-1252
  EXPECT_EQ(plain(QByteArray("caf\xc3\xa9")), QString::fromUtf8("café"));        // UTF-8
  EXPECT_EQ(plain(""), "");
  QTextDocument doc;
  EXPECT_FALSE(readRtf("foobar", doc).wasRtf);
  EXPECT_TRUE(readRtf("  {\\rtf1 x}", doc).wasRtf);
}

TEST(RtfReader, HostileInputLoadsWhatItCan) {
  QByteArray deep = "{\\rtf1 start";
  for (int i = 0; i < 100000; ++i) deep += "{\\b";
  deep += " inner";
  for (int i = 0; i < 100000; ++i) deep += "}";
  deep += " end}";
  QByteArray pict = "{\\rtf1 a{\\pict\\pngblip ";
  for (int i = 0; i < 200000; ++i) pict += "zq\\'\\bin{";
  pict += "}}b}";
  struct Case {
    QByteArray rtf;
    const char* contains;
    bool warns;
  } cases[] = {
      {deep, "startinner end", false},
      {"{\\rtf1 abc{{{\\i def", "abcdef", true},
      {"{\\rtf1 abc}}}} def}", "abc", false},  // what follows the document's end is not read
      {"{\\rtf1 a\\bin2000000000 xyz}", "a", true},
      {"{\\rtf1 a\\bin-5 b}", "ab", false},
      {"{\\rtf1 a\\'4", "a", true},
      {"{\\rtf1 \\u", "", true},
      {"{\\rtf1 \\fs99999999999999999999 big\\li-99999999999 x\\tx99999999999}", "bigx", false},
      {"{\\rtf1\\ansicpg-7 \\'ff}", "\u00ff", false},
      {pict, "a", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf.left(60).toStdString());
    QTextDocument doc;
    const ReadResult r = readRtf(c.rtf, doc);
    EXPECT_TRUE(doc.toPlainText().contains(QString::fromUtf8(c.contains))) << doc.toPlainText().toStdString();
    EXPECT_EQ(!r.warning.isEmpty(), c.warns) << r.warning.toStdString();
    (void)pageCount(doc);  // lays out without trouble
  }
}

// Paragraphs of a list whose writer left the label out (an empty
// \listtext, or none at all) get the label of their list's level, its text
// around the number kept ("Chapter 1.", "1.2)"), the numbers counted
// through the document; a label the writer did print is not doubled.
TEST(RtfReader, ListLabelsKeepTheirText) {
  const QByteArray table =
      "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1\\levelfollow0"
      "{\\leveltext\\'0aChapter \\'00.;}{\\levelnumbers\\'09;}}"
      "{\\listlevel\\levelnfc4\\levelstartat1\\levelfollow1{\\leveltext\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'03;}}"
      "\\listid7}"
      "{\\list\\listtemplateid2{\\listlevel\\levelnfc2\\levelstartat3\\levelfollow2{\\leveltext\\'02(\\'00;}}\\listid8}}"
      "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}{\\listoverride\\listid8\\ls2}}";
  struct Case {
    const char* what;
    QByteArray body;
    QStringList paragraphs;
  } cases[] = {
      {"an empty label, as AbiWord writes it",
       "{\\listtext\\pard  \\tab}\\pard\\ls1\\ilvl0 Start\\par{\\listtext\\pard  \\tab}\\pard\\ls1\\ilvl0 Middle\\par",
       {"Chapter 1.\tStart", "Chapter 2.\tMiddle"}},
      {"no label, levels and a paragraph between",
       "\\pard\\ls1 One\\par\\pard\\ls1\\ilvl1 Sub\\par\\pard\\ls1\\ilvl1 Sub\\par\\pard Plain\\par\\pard\\ls1 Two\\par"
       "\\pard\\ls1\\ilvl1 Again\\par",
       {"Chapter 1.\tOne", "1.a) Sub", "1.b) Sub", "Plain", "Chapter 2.\tTwo", "2.a) Again"}},
      {"roman from three, nothing after",
       "\\pard\\ls2 x\\par\\pard\\ls2 y\\par", {"(iiix", "(ivy"}},
      {"a label the writer printed",
       "{\\listtext\\pard Chapter 1.\\tab}\\pard\\ls1 Kept\\par{\\listtext\\pard Chapter 2.\\tab}\\pard\\ls1 As is\\par",
       {"Chapter 1.\tKept", "Chapter 2.\tAs is"}},
      {"a label with a blank before it, as LibreOffice writes one",
       "{\\listtext\\pard\\plain  Chapter 1.\\tab}\\pard\\ls1 Set\\par", {"Chapter 1.\tSet"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTextDocument doc;
    readRtf("{\\rtf1\\ansi" + table + c.body + "}", doc);
    QStringList paragraphs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
      if (!b.text().isEmpty()) paragraphs << b.text();
    EXPECT_EQ(paragraphs, c.paragraphs);
  }
}

// Text set in a symbol font shows the symbols the font draws at its codes,
// in the document's own font: a Word document's bullets as LibreOffice
// writes them (U+F0B7 in Symbol, named as the text's font or only as its
// associated one), a Symbol letter, a WingDings sign, and a list level's
// bullet.
TEST(RtfReader, SymbolFontCodesBecomeTheirSymbols) {
  const QByteArray head =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}{\\f1\\fcharset2 Symbol;}{\\f2 Wingdings;}}"
      "{\\*\\listtable{\\list{\\listlevel\\levelnfc23\\levelfollow0{\\leveltext\\'01\\u-3913 ?;}\\f1}\\listid3}}"
      "{\\*\\listoverridetable{\\listoverride\\listid3\\ls3}}";
  const struct {
    const char* what;
    QByteArray body;
    QString text;
  } cases[] = {
      {"a .doc's bullet", "{\\listtext\\pard\\plain \\f1 \\u61623\\'3f\\tab}\\pard\\ls3 boots\\par", QStringLiteral("\u2022\tboots")},
      {"a .docx's bullet", "{\\listtext\\pard\\plain \\rtlch\\af1 \\ltrch \\u61623\\'3f\\tab}\\pard\\ls3 water\\par",
       QStringLiteral("\u2022\twater")},
      {"a level's bullet", "\\pard\\ls3 socks\\par", QStringLiteral("\u2022\tsocks")},
      {"Symbol letters", "\\pard {\\f1 a}+{\\f1 b} = {\\f1\\'b3}\\par", QStringLiteral("\u03b1+\u03b2 = \u2265")},
      {"a WingDings sign", "\\pard {\\f2 \\u61607\\'3f} item\\par", QStringLiteral("\u25aa item")},
      {"codes in another font", "\\pard a \\u61623\\'3f b\\par", QStringLiteral("a \u2022 b")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTextDocument doc;
    readRtf(head + c.body + "}", doc);
    QTextBlock b = doc.begin();
    while (b.isValid() && b.text().isEmpty()) b = b.next();
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.text(), c.text);
    // Not in the symbol font, which would not draw them here.
    for (auto it = b.begin(); !it.atEnd(); ++it)
      EXPECT_FALSE(it.fragment().charFormat().fontFamilies().toStringList().contains(QStringLiteral("Symbol")));
  }
}

// A merge field's result carries the field's name (for the letters to make
// a token of); a merge field without a result shows its name in chevrons;
// other fields' results are plain text.
TEST(RtfReader, MergeFieldsCarryTheirNames) {
  struct Case {
    const char* field;
    const char* text;
    const char* name;
  } cases[] = {
      {"{\\field{\\*\\fldinst { MERGEFIELD First }}{\\fldrslt {\\u171?First\\u187?}}}", "\u00abFirst\u00bb", "First"},
      {"{\\field{\\*\\fldinst MERGEFIELD \"Street 2\" \\\\* MERGEFORMAT}{\\fldrslt x}}", "x", "Street 2"},
      {"{\\field{\\*\\fldinst  MERGEFIELD\tCity }}", "\u00abCity\u00bb", "City"},
      {"{\\field{\\*\\fldinst DATE \\\\@ \"d MMMM yyyy\"}{\\fldrslt 1 January 2020}}", "1 January 2020", ""},
      {"{\\field{\\*\\fldinst MERGEFIELDX First}{\\fldrslt y}}", "y", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    QTextDocument doc;
    readRtf(QByteArray("{\\rtf1\\ansi A ") + c.field + " B\\par}", doc);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("A ") + QString::fromUtf8(c.text) + " B");
    EXPECT_EQ(formatAt(doc, QString::fromUtf8(c.text)).stringProperty(kMergeFieldProperty), QString::fromUtf8(c.name));
    EXPECT_FALSE(formatAt(doc, QStringLiteral(" B")).hasProperty(kMergeFieldProperty)) << "the text after it";
  }
}

namespace {

QString cellText(const QTextTableCell& cell) {
  QTextCursor c = cell.firstCursorPosition();
  c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
  return c.selectedText().replace(QChar::ParagraphSeparator, QChar('\n'));
}

}  // namespace

// Rows of a table become a table: columns as wide as \cellx says, the
// cells' borders and padding (the row's gap where a cell gives none), a
// cell of several paragraphs, an empty cell; rows of another number of
// cells make a table of their own. Cells without a row definition stay
// tabbed text.
TEST(RtfReader, TableRowsBecomeATable) {
  QTextDocument doc;
  readRtf("{\\rtf1\\ansi Before\\par"
          "\\trowd\\trgaph108\\clbrdrt\\brdrs\\brdrw20\\clbrdrb\\brdrs\\clpadfl3\\clpadl60\\cellx2880\\cellx5760"
          "\\pard\\intbl A1\\cell\\pard\\intbl B1 one\\par B1 two\\cell\\row"
          "\\trowd\\trgaph108\\cellx2880\\cellx5760\\pard\\intbl\\cell\\pard\\intbl B2\\cell\\row"
          "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl x\\cell y\\cell z\\cell\\row"
          "\\pard After\\par}",
          doc);
  std::vector<QTextTable*> tables;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(f)) tables.push_back(t);
  ASSERT_EQ(tables.size(), 2u);
  QTextTable& first = *tables[0];
  ASSERT_EQ(first.rows(), 2);
  ASSERT_EQ(first.columns(), 2);
  EXPECT_EQ(cellText(first.cellAt(0, 0)), "A1");
  EXPECT_EQ(cellText(first.cellAt(0, 1)), "B1 one\nB1 two");
  EXPECT_EQ(cellText(first.cellAt(1, 0)), "");
  EXPECT_EQ(cellText(first.cellAt(1, 1)), "B2");
  const QList<QTextLength> widths = first.format().columnWidthConstraints();
  ASSERT_EQ(widths.size(), 2);
  EXPECT_EQ(widths[0], QTextLength(QTextLength::FixedLength, unitsFromTwips(2880)));
  EXPECT_EQ(widths[1], QTextLength(QTextLength::FixedLength, unitsFromTwips(2880)));
  const QTextTableCellFormat a1 = first.cellAt(0, 0).format().toTableCellFormat();
  EXPECT_DOUBLE_EQ(a1.topBorder(), unitsFromTwips(20));
  EXPECT_DOUBLE_EQ(a1.bottomBorder(), unitsFromTwips(10));
  EXPECT_EQ(a1.leftBorderStyle(), QTextFrameFormat::BorderStyle_None);
  // \clpadl is the top padding where Word and Writer print it (they swap
  // \clpadl and \clpadt); the left comes from \trgaph.
  EXPECT_DOUBLE_EQ(a1.topPadding(), unitsFromTwips(60));
  EXPECT_DOUBLE_EQ(a1.leftPadding(), unitsFromTwips(108));
  EXPECT_DOUBLE_EQ(a1.rightPadding(), unitsFromTwips(108));
  ASSERT_EQ(tables[1]->columns(), 3);
  EXPECT_EQ(cellText(tables[1]->cellAt(0, 2)), "z");
  const QString text = doc.toPlainText();
  EXPECT_TRUE(text.startsWith("Before\n")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("\nAfter")) << text.toStdString();
  // Cells without a row definition are tabbed text.
  QTextDocument tabbed;
  readRtf("{\\rtf1\\pard\\intbl X\\cell Y\\cell\\row\\pard}", tabbed);
  EXPECT_TRUE(tabbed.rootFrame()->childFrames().isEmpty());
  EXPECT_EQ(tabbed.toPlainText(), "X\tY\t");
}

// A section set in columns (as Writer and Word export one) reads as one
// column, its text whole, and the reader says so; one column says nothing.
TEST(RtfReader, TextInColumnsIsSaidToPrintInOne) {
  struct Case {
    QByteArray rtf;
    QString warning;
  } cases[] = {
      {"{\\rtf1 Before\\par\\sect\\sectd\\sbknone\\cols2\\colsx709 Left and right\\par\\sect\\sectd\\sbknone After\\par}",
       QStringLiteral("Text set in 2 columns prints in one column.")},
      {"{\\rtf1\\sectd\\cols3 Three\\par}", QStringLiteral("Text set in 3 columns prints in one column.")},
      {"{\\rtf1\\sectd\\cols1 One\\par}", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf.toStdString());
    QTextDocument doc;
    const ReadResult r = readRtf(c.rtf, doc);
    EXPECT_EQ(r.warning, c.warning);
    EXPECT_FALSE(doc.toPlainText().trimmed().isEmpty());
  }
}
