// The merge: values of the composite merge fields, the order in which the
// names are merged, token case, the token's character formatting on the
// value, and the name-and-address block's lines.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <map>

#include "data/short_date.h"
#include "letters/merge.h"
#include "letters/merge_values.h"

using namespace letters;

namespace {

using Record = std::map<std::string, std::string>;

// Builds the field lookup that the merge functions take. The lambda captures the record by value,
// so it outlives the caller's map. A name missing from the record reads as an empty string, which
// stands for a blank field.
FieldText fieldsOf(const Record& r) {
  return [r](std::string_view name) {
    auto it = r.find(std::string(name));
    return it == r.end() ? std::string() : it->second;
  };
}

// Runs a whole merge on plain text: the text becomes a document, its tokens are replaced from the
// record, and the plain text is read back. The default date is the one the "[Long Date]" case
// expects as "Mar 5, 2026".
QString merged(const QString& text, const Record& r, Date today = {2026, 3, 5}) {
  QTextDocument doc;
  doc.setPlainText(text);
  ReplaceTokens(doc, fieldsOf(r), today);
  return doc.toPlainText();
}

// QChar::LineSeparator (U+2028) breaks a line inside one QTextDocument block; the name-and-address
// test expects it between the block's lines.
const QString kBreak(QChar::LineSeparator);

}  // namespace

// The full name has one space between its parts and none after them, so
// that a comma or a full stop typed after the token follows the name.
TEST(MergeValues, FullNameAndCityLine) {
  // The last three cases trace the city line. With no state, city and ZIP are kept apart by two
  // blanks, the state's slot left empty. A ZIP alone gets no leading blanks.
  struct Case {
    Record r;
    std::string fullName, cityStateZip;
  } cases[] = {
      {{{"PREFIX", "Dr."}, {"FNAME", "Ann"}, {"MIDDLE", "B"}, {"LNAME", "Smith"}}, "Dr. Ann B. Smith", ""},
      {{{"FNAME", "Ann"}, {"LNAME", "Smith"}}, "Ann Smith", ""},
      {{{"LNAME", "Smith"}}, "Smith", ""},
      {{{"FNAME", "  Ann  "}, {"LNAME", "Smith   "}}, "Ann Smith", ""},  // blanks of the fixed-width fields
      {{}, "", ""},
      {{{"CITY", "Boise"}, {"STATE", "ID"}, {"ZIP", "83702"}}, "", "Boise ID 83702"},
      {{{"CITY", "Boise"}, {"ZIP", "83702"}}, "", "Boise  83702"},
      {{{"ZIP", "83702"}}, "", "83702"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fullName(fieldsOf(c.r)), c.fullName);
    EXPECT_EQ(cityStateZip(fieldsOf(c.r)), c.cityStateZip);
  }
}

// Every line of an expected block ends in CR LF, the last one too, so an empty record gives an
// empty string. When both are present, title and organisation share one line as "Director,  Acme",
// a comma and two blanks between them.
TEST(MergeValues, NameAndAddressLines) {
  struct Case {
    const char* what;
    Record r;
    std::string block;
  } cases[] = {
      {"every line",
       {{"PREFIX", "Ms."}, {"FNAME", "Ann"}, {"LNAME", "Lee"}, {"TITLE", "Director"}, {"ORG", "Acme"},
        {"STREET", "1 Main St"}, {"STREET2", "Suite 4"}, {"CITY", "Boise"}, {"STATE", "ID"}, {"ZIP", "83702"},
        {"COUNTRY", "USA"}},
       "Ms. Ann Lee\r\nDirector,  Acme\r\n1 Main St\r\nSuite 4\r\nBoise ID  83702\r\nUSA\r\n"},
      {"no title and organisation: no such line",
       {{"FNAME", "Ann"}, {"LNAME", "Lee"}, {"STREET", "1 Main St"}, {"CITY", "Boise"}, {"STATE", "ID"}, {"ZIP", "83702"}},
       "Ann Lee\r\n1 Main St\r\nBoise ID  83702\r\n"},
      {"organisation alone", {{"ORG", "Acme"}}, "Acme\r\n"},
      {"title alone", {{"TITLE", "Director"}}, "Director\r\n"},
      {"only a ZIP: the city line is the ZIP", {{"ZIP", "83702"}}, "83702\r\n"},
      {"no state: two blanks between city and ZIP", {{"CITY", "Boise"}, {"ZIP", "83702"}}, "Boise  83702\r\n"},
      {"state without ZIP", {{"CITY", "Boise"}, {"STATE", "ID"}}, "Boise ID\r\n"},
      {"nothing at all", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(nameAndAddress(fieldsOf(c.r)), c.block) << c.what;
}

// longDate abbreviates the month and does not pad the day. todaysDate follows
// data::setShortDateFormat, which is process-wide, so the test sets the format back to empty
// before it ends.
TEST(MergeValues, Dates) {
  EXPECT_EQ(longDate({2026, 3, 5}), "Mar 5, 2026");
  EXPECT_EQ(longDate({1999, 12, 31}), "Dec 31, 1999");
  EXPECT_EQ(longDate({2024, 1, 10}), "Jan 10, 2024");
  data::setShortDateFormat("M/d/yyyy");
  EXPECT_EQ(todaysDate({2026, 3, 5}), "3/5/2026");
  data::setShortDateFormat("dd.MM.yyyy");
  EXPECT_EQ(todaysDate({2026, 3, 5}), "05.03.2026");
  data::setShortDateFormat("");
}

// The two lists hold the same 25 names in different orders. Display order starts with Full Name,
// while merge order puts Name and Address at index 22. Sorting copies of both and comparing them
// shows each name appears in both lists equally often.
TEST(MergeValues, NamesInTheirTwoOrders) {
  ASSERT_EQ(mergeFieldNames().size(), 25u);
  ASSERT_EQ(mergeOrder().size(), 25u);
  EXPECT_EQ(mergeFieldNames().front(), "Full Name");
  EXPECT_EQ(mergeFieldNames()[1], "Name and Address");
  EXPECT_EQ(mergeOrder()[22], "Name and Address");
  std::vector<std::string> a = mergeFieldNames(), b = mergeOrder();
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}

TEST(Merge, TokensInAnyCaseAndInTheFixedOrder) {
  // USER1 and USER2 back "[Comment 1]" and "[Comment 2]". USER2 holds "[First]", so its surviving
  // text shows that comments merge after First.
  const Record r{{"FNAME", "Ann"},   {"LNAME", "Lee"},     {"MIDDLE", "Q"},   {"STATE", "ID"},
                 {"ZIP", "83702"},   {"CITY", "Boise"},    {"USER1", "vip"},  {"USER2", "[First]"},
                 {"EMAIL", "a@b.c"}, {"PHONE", "555-1234"}};
  struct Case {
    const char* what;
    QString text, expected;
  } cases[] = {
      {"plain tokens", "Dear [First] [Last],", "Dear Ann Lee,"},
      {"any letter case", "[first] [LAST] [fUlL nAmE]", "Ann Lee Ann Q. Lee"},
      {"the same token twice", "[First][First]", "AnnAnn"},
      {"the same field under two names", "[State]/[Province] [Zip]/[Postal Code]", "ID/ID 83702/83702"},
      {"the city line", "[City+State+Zip]", "Boise ID 83702"},
      {"dates", "[Long Date]", "Mar 5, 2026"},
      {"not a token", "[Nickname] [First ] [ First] First", "[Nickname] [First ] [ First] First"},
      {"an empty value removes the token", "a[Fax]b", "ab"},
      {"comments merge last: a [First] inside one stays", "[Comment 2]", "[First]"},
      {"others", "[E-Mail] [Phone] [Comment 1]", "a@b.c 555-1234 vip"},
      {"a no-break space for the blank", QStringLiteral("[Full\u00A0Name]"), "Ann Q. Lee"},
      {"letters that fold to the name's", QStringLiteral("[Firſt]"), "Ann"},
      {"a bracket before the token", "[[First]] [First", "[Ann] [First"},
  };
  // A token matches only a known name, compared after case folding, with a no-break space taken as
  // a blank. Padded names and "[Nickname]" stay as typed. In "[[First]]" the outer brackets are
  // plain text around the token.
  for (const Case& c : cases) EXPECT_EQ(merged(c.text, r), c.expected) << c.what;
  // A first name holding [Last] is merged by "Last", which comes after "First".
  EXPECT_EQ(merged("[First]", {{"FNAME", "X[Last]"}, {"LNAME", "Lee"}}), "XLee");
  // A value holding its own token is not merged again.
  EXPECT_EQ(merged("[Last] and [Last]", {{"LNAME", "[Last]"}}), "[Last] and [Last]");
}

// The block count stays 3: the block's lines become line separators inside the token's paragraph,
// one after each line including the last, not new paragraphs.
TEST(Merge, NameAndAddressBecomesLinesOfItsParagraph) {
  const Record r{{"FNAME", "Ann"}, {"LNAME", "Lee"}, {"STREET", "1 Main St"}, {"CITY", "Boise"},
                 {"STATE", "ID"}, {"ZIP", "83702"}};
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("To:\n[Name and Address]\nDear [First],"));
  ReplaceTokens(doc, fieldsOf(r), {2026, 3, 5});
  EXPECT_EQ(doc.blockCount(), 3);
  EXPECT_EQ(doc.findBlockByNumber(1).text(), "Ann Lee" + kBreak + "1 Main St" + kBreak + "Boise ID  83702" + kBreak);
}

// The token's format differs from the text around it in weight, italics, size, colour and family,
// so each property can be checked on the merged value.
TEST(Merge, ValueTakesTheTokensCharacterFormat) {
  QTextDocument doc;
  QTextCursor c(&doc);
  QTextCharFormat plain;
  plain.setFontFamilies({QStringLiteral("Liberation Serif")});
  plain.setFontPointSize(12);
  QTextCharFormat token = plain;
  token.setFontWeight(QFont::Bold);
  token.setFontItalic(true);
  token.setFontPointSize(18);
  token.setForeground(QColor(200, 0, 0));
  token.setFontFamilies({QStringLiteral("Liberation Sans")});
  c.insertText(QStringLiteral("Dear "), plain);
  c.insertText(QStringLiteral("[First]"), token);
  c.insertText(QStringLiteral(", hello."), plain);
  ReplaceTokens(doc, fieldsOf({{"FNAME", "Annabel"}}), {2026, 3, 5});
  ASSERT_EQ(doc.toPlainText(), "Dear Annabel, hello.");
  // charFormat reports the character before the cursor. "Dear " is 5 characters, so positions 6 to
  // 12 read indices 5 to 11, all seven letters of "Annabel".
  for (int pos = 6; pos <= 12; ++pos) {
    QTextCursor at(&doc);
    at.setPosition(pos);
    const QTextCharFormat f = at.charFormat();
    SCOPED_TRACE(pos);
    EXPECT_GE(f.fontWeight(), QFont::Bold);
    EXPECT_TRUE(f.fontItalic());
    EXPECT_EQ(f.fontPointSize(), 18);
    EXPECT_EQ(f.foreground().color(), QColor(200, 0, 0));
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), "Liberation Sans");
  }
  // Position 14 reads index 13, the blank after the comma. The value ends at index 11, so index 13
  // lies in ", hello.", which must keep the plain format.
  QTextCursor after(&doc);
  after.setPosition(14);  // ", hello." keeps its own
  EXPECT_FALSE(after.charFormat().fontItalic());
  EXPECT_EQ(after.charFormat().fontPointSize(), 12);
}
