// The RTF writer: what it writes reads back the same, formatting, page
// settings and page breaks included.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "platform/rtf/page_layout.h"
#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"

using namespace platform::rtf;

namespace {

// A document with a bit of everything the writer has to keep.
void buildSample(QTextDocument& doc) {
  setPageLayout(doc, PageLayout{11906, 16838, 1134, 850, 1417, 1134});
  QTextCursor c(&doc);
  QTextCharFormat base;
  base.setFontFamilies({QStringLiteral("Liberation Serif")});
  base.setFontPointSize(12);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  centred.setBottomMargin(16);
  // The cursor starts in the document's one existing block, so setting the format here centres
  // that first paragraph rather than making a new one.
  c.setBlockFormat(centred);
  QTextCharFormat bold = base;
  bold.setFontWeight(QFont::Bold);
  bold.setFontPointSize(16);
  c.insertText(QStringLiteral("Dear [First],"), bold);
  QTextBlockFormat indented;
  indented.setLeftMargin(48);
  indented.setTextIndent(-24);
  indented.setRightMargin(12);
  indented.setTopMargin(6);
  // The round trip compares only the line-height type, not the 150 percent value.
  indented.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
  indented.setTabPositions({QTextOption::Tab(96, QTextOption::LeftTab), QTextOption::Tab(300, QTextOption::RightTab)});
  c.insertBlock(indented, base);
  QTextCharFormat red = base;
  red.setForeground(QColor(200, 10, 20));
  red.setFontItalic(true);
  red.setFontUnderline(true);
  c.insertText(QStringLiteral("a\tb\tc "), base);
  // Accented, CJK, brace, backslash and an emoji beyond the Basic Multilingual Plane all need
  // escaping in RTF, which the 7-bit check below relies on.
  c.insertText(QString::fromUtf8("Čeština 日本 {braces} back\\slash 😀"), red);
  // A line separator breaks the line inside the same block, so the block count still matches after
  // reading back.
  c.insertText(QString(QChar::LineSeparator) + QStringLiteral("next line"), base);
  QTextBlockFormat broken;
  // This break before the third block is what makes the reread document come to exactly two pages.
  broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  broken.setAlignment(Qt::AlignRight);
  c.insertBlock(broken, base);
  c.insertText(QStringLiteral("after the break"), base);
  // Without this empty block, the block-count comparison would not show whether a trailing empty
  // paragraph survives.
  c.insertBlock(QTextBlockFormat(), base);  // an empty last paragraph is kept too
}

}  // namespace

TEST(RtfWriter, WhatItWritesReadsBackTheSame) {
  QTextDocument doc;
  buildSample(doc);
  const QByteArray rtf = writeRtf(doc);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
  EXPECT_TRUE(rtf.endsWith("}"));
  // Each byte is checked, so any raw UTF-8 that slips past the escaping fails here.
  for (char ch : rtf) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << "RTF is 7-bit text";
  QTextDocument back;
  const ReadResult r = readRtf(rtf, back);
  EXPECT_TRUE(r.warning.isEmpty());
  EXPECT_EQ(back.toPlainText(), doc.toPlainText());
  EXPECT_EQ(back.blockCount(), doc.blockCount());
  EXPECT_EQ(pageLayoutOf(back), pageLayoutOf(doc));
  for (int i = 0; i < doc.blockCount(); ++i) {
    SCOPED_TRACE(i);
    const QTextBlockFormat a = doc.findBlockByNumber(i).blockFormat();
    const QTextBlockFormat b = back.findBlockByNumber(i).blockFormat();
    // Only the horizontal bits are compared, so vertical alignment flags on either side cannot
    // fail the check.
    EXPECT_EQ(a.alignment() & Qt::AlignHorizontal_Mask, b.alignment() & Qt::AlignHorizontal_Mask);
    EXPECT_DOUBLE_EQ(a.leftMargin(), b.leftMargin());
    EXPECT_DOUBLE_EQ(a.rightMargin(), b.rightMargin());
    EXPECT_DOUBLE_EQ(a.textIndent(), b.textIndent());
    EXPECT_DOUBLE_EQ(a.topMargin(), b.topMargin());
    EXPECT_DOUBLE_EQ(a.bottomMargin(), b.bottomMargin());
    EXPECT_EQ(a.lineHeightType(), b.lineHeightType());
    EXPECT_EQ(a.tabPositions(), b.tabPositions());
    EXPECT_EQ(a.pageBreakPolicy(), b.pageBreakPolicy());
  }
  // every character keeps its format
  for (int pos = 0; pos < doc.characterCount() - 1; ++pos) {
    QTextCursor ca(&doc), cb(&back);
    // A cursor's char format is that of the character before it, so position pos + 1 reads the
    // format of the character at pos.
    ca.setPosition(pos + 1);
    cb.setPosition(pos + 1);
    const QTextCharFormat fa = ca.charFormat(), fb = cb.charFormat();
    SCOPED_TRACE(pos);
    if (doc.characterAt(pos) == QChar::ParagraphSeparator) continue;
    EXPECT_EQ(fa.fontFamilies().toStringList(), fb.fontFamilies().toStringList());
    EXPECT_EQ(fa.fontPointSize(), fb.fontPointSize());
    // Weight is compared only as bold or not bold, so any weight at or above Bold counts the same.
    EXPECT_EQ(fa.fontWeight() >= QFont::Bold, fb.fontWeight() >= QFont::Bold);
    EXPECT_EQ(fa.fontItalic(), fb.fontItalic());
    EXPECT_EQ(fa.fontUnderline(), fb.fontUnderline());
    EXPECT_EQ(fa.foreground().color(), fb.foreground().color());
  }
  EXPECT_EQ(pageCount(back), 2);
  // and writing it again gives the same bytes
  EXPECT_EQ(writeRtf(back).toStdString(), rtf.toStdString());
}

TEST(RtfWriter, EmptyDocumentStaysEmpty) {
  QTextDocument doc;
  QTextDocument back;
  readRtf(writeRtf(doc), back);
  EXPECT_TRUE(back.isEmpty());
  // A QTextDocument keeps one block even when empty, so one block and one page is the expected
  // result.
  EXPECT_EQ(back.blockCount(), 1);
  EXPECT_EQ(pageCount(back), 1);
}
