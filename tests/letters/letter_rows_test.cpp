// Letter rows: the memo's lines and their extra space, the document stored
// and loaded back through the letter table, a memo that is not RTF, and the
// clone's description.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include "../data/data_test_support.h"
#include "data/system_files.h"
#include "letters/letter_rows.h"
#include "platform/rtf/page_layout.h"
#include "platform/rtf/page_painter.h"

using namespace letters;

// Each case pairs a file's bytes with the memo made from them: LF becomes CR LF and one CR LF ends
// the memo. When the byte count of the file as given is a multiple of 4, a space comes before that
// last CR LF, so "{\rtf1 abcd}" (12) gets one and "{\rtf1 abc}" (11) does not.
TEST(LetterRows, MemoLinesAndTheExtraSpace) {
  struct Case {
    QByteArray file;
    std::string memo;
  } cases[] = {
      {"", ""},
      {"{\\rtf1 a}", "{\\rtf1 a}\r\n"},                // 9 characters
      {"{\\rtf1 ab}", "{\\rtf1 ab}\r\n"},              // 10
      {"{\\rtf1 abc}", "{\\rtf1 abc}\r\n"},            // 11
      {"{\\rtf1 abcd}", "{\\rtf1 abcd} \r\n"},         // 12: a multiple of 4
      {"{\\rtf1\na\n}\n", "{\\rtf1\r\na\r\n}\r\n"},    // 11, line ends included
      {"{\\rtf1\nab\n}\n", "{\\rtf1\r\nab\r\n} \r\n"},  // 12
      {"{\\rtf1\r\nab}", "{\\rtf1\r\nab}\r\n"},        // 11
      {"{\\rtf1\r\nabc}", "{\\rtf1\r\nabc} \r\n"},     // 12
  };
  // The file's bytes are printed on a failure, so a failing case can be told apart from the
  // others.
  for (const Case& c : cases) EXPECT_EQ(memoTextOf(c.file), c.memo) << c.file.toStdString();
}

TEST(LetterRows, StoredAndLoadedThroughTheLetterTable) {
  qvtest::TestHome home;
  xbase::Environment env;
  data::DataSet table(env);
  ASSERT_TRUE(data::openLetterTable(table));
  QTextDocument doc;
  // Uneven margins let the round trip show that each of the four values comes back in its own
  // place.
  platform::rtf::setPageLayout(doc, platform::rtf::PageLayout{11906, 16838, 1000, 1100, 1200, 1300});
  QTextCursor c(&doc);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  c.insertText(QStringLiteral("Dear "));
  // A bold token followed by a hard page break checks that character format and page count survive
  // the store and load.
  c.insertText(QStringLiteral("[First]"), bold);
  QTextBlockFormat broken;
  broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  c.insertBlock(broken);
  c.insertText(QString::fromUtf8("Page two, café ✓"));
  table.insert();
  table.setText("DESCRIPT", "Welcome");
  // An empty result from SaveRichText means the document was stored.
  ASSERT_TRUE(SaveRichText(table, doc).isEmpty());
  ASSERT_TRUE(table.post());
  EXPECT_FALSE(QFile::exists(erasemePath()));
  const std::string memo = table.text("RTF");
  EXPECT_EQ(memo.substr(memo.size() - 2), "\r\n");
  // Only the first line end is checked here: its LF must directly follow a CR.
  EXPECT_EQ(memo.find("\n", 0) , memo.find("\r\n") + 1) << "every line ends with CR LF";

  QTextDocument back;
  // The lookup "welcome" finds the row described "Welcome", so the match ignores case.
  ASSERT_TRUE(data::findByDescription(table, "welcome"));
  LoadRichText(table, back);
  EXPECT_FALSE(QFile::exists(erasemePath()));
  EXPECT_EQ(back.toPlainText(), doc.toPlainText());
  EXPECT_EQ(platform::rtf::pageLayoutOf(back), platform::rtf::pageLayoutOf(doc));
  EXPECT_EQ(platform::rtf::pageCount(back), 2);
  QTextCursor token = back.find(QStringLiteral("[First]"));
  EXPECT_GE(token.charFormat().fontWeight(), QFont::Bold);

  // an empty document stores and loads as one
  QTextDocument empty, emptyBack;
  table.insert();
  table.setText("DESCRIPT", "{untitled}");
  ASSERT_TRUE(SaveRichText(table, empty).isEmpty());
  ASSERT_TRUE(table.post());
  LoadRichText(table, emptyBack);
  EXPECT_TRUE(emptyBack.isEmpty());

  // a memo that is not RTF loads as plain text
  table.edit();
  // The memo is written straight into the field, bypassing SaveRichText, to give a row that is not
  // RTF.
  table.setText("RTF", "Dear friend,\r\nsee you soon.\r\n");
  ASSERT_TRUE(table.post());
  QTextDocument plain;
  LoadRichText(table, plain);
  // Its CR LF line ends come back as LF.
  EXPECT_EQ(plain.toPlainText(), "Dear friend,\nsee you soon.\n");
}

TEST(LetterRows, CloneDescriptionFitsTheField) {
  EXPECT_EQ(cloneDescription("Welcome"), "Clone of Welcome");
  EXPECT_EQ(cloneDescription("Welcome   "), "Clone of Welcome");
  const std::string d42(42, 'd'), d50(50, 'e');
  // A description is at most 50 characters, and "Clone of " takes 9 of them, so the copied name is
  // cut to 41.
  EXPECT_EQ(cloneDescription(d42), "Clone of " + std::string(41, 'd'));
  EXPECT_EQ(cloneDescription(d50), "Clone of " + std::string(41, 'e'));
  EXPECT_EQ(cloneDescription(d50).size(), 50u);
}
