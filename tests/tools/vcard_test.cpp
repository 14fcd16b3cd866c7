// Reading vCards of the three versions, and what garbage gives.
#include <gtest/gtest.h>

#include "tools/vcard.h"

namespace {

using Values = std::vector<std::string>;

// Finds a column's value by its name in tools::kVCardColumns and gives "?" when the name is
// absent, so a misspelled column name fails the comparison instead of reading past the card.
std::string column(const Values& card, const std::string& name) {
  for (std::size_t i = 0; i < tools::kVCardColumns.size(); ++i)
    if (name == tools::kVCardColumns[i]) return card[i];
  return "?";
}

TEST(VCardReader, VersionsFoldingAndEncodings) {
  // The four cards mix CRLF and bare LF endings and cover several decodings: quoted-printable with
  // a soft break (a trailing "=" joins "Caf=C3=A9 " to "regular"), 3.0 backslash escapes, a folded
  // continuation line, 4.0 quoted parameters, and a card declared ISO-8859-1 whose byte must come
  // back as UTF-8.
  const std::string text =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Gump;Forrest;;Mr.\r\nFN:Forrest Gump\r\nORG:Bubba Gump Shrimp Co.\r\n"
      "TITLE:Shrimp Man\r\nTEL;WORK;VOICE:(111) 555-1212\r\nTEL;HOME;VOICE:(404) 555-1212\r\nTEL;FAX:(404) 555-0000\r\n"
      "ADR;WORK;ENCODING=QUOTED-PRINTABLE:;;100 Waters Edge=0D=0ASuite 2;Baytown;LA;30314;United States of America\r\n"
      "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Caf=C3=A9 =\r\nregular\r\n"
      "EMAIL;PREF;INTERNET:forrestgump@example.com\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\nVERSION:3.0\nN:M\xC3\xBCller;Anna\\, Maria;;;\nFN:Anna M\xC3\xBCller\nNOTE:first line\\nsecond \n"
      " line folded\nitem1.EMAIL;type=INTERNET:anna@example.com\nEND:VCARD\n"
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jane Q. Public\r\nTEL;VALUE=uri;TYPE=\"voice,home\":tel:+1-555-555-5555\r\n"
      "ADR;TYPE=home;LABEL=\"x:y\":;;12 Elm St;Springfield;IL;62701;USA\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1:Br\xFC" "ck;Jo\r\nEND:VCARD\r\n";
  std::size_t damaged = 0;
  auto cards = tools::readVCards(text, &damaged);
  ASSERT_EQ(cards.size(), 4u);
  // Every card here is closed by END:VCARD, so none is counted as damaged.
  EXPECT_EQ(damaged, 0u);
  EXPECT_EQ(column(cards[0], "Last Name"), "Gump");
  EXPECT_EQ(column(cards[0], "Prefix"), "Mr.");
  EXPECT_EQ(column(cards[0], "Phone 1"), "(111) 555-1212");
  EXPECT_EQ(column(cards[0], "Phone 2"), "(404) 555-1212");
  EXPECT_EQ(column(cards[0], "Fax"), "(404) 555-0000");
  // The encoded line break inside the work street splits it into Address 1 and Address 2.
  EXPECT_EQ(column(cards[0], "Address 1"), "100 Waters Edge");
  EXPECT_EQ(column(cards[0], "Address 2"), "Suite 2");
  EXPECT_EQ(column(cards[0], "Zip/Postal Code"), "30314");
  EXPECT_EQ(column(cards[0], "Note"), "Caf\xC3\xA9 regular");
  EXPECT_EQ(column(cards[0], "Email"), "forrestgump@example.com");
  EXPECT_EQ(column(cards[1], "Last Name"), "M\xC3\xBCller");
  EXPECT_EQ(column(cards[1], "First Name"), "Anna, Maria");
  // The escaped "\n" becomes a real newline, and the fold drops only the line break and the one
  // leading space, so the space before the break survives between "second" and "line".
  EXPECT_EQ(column(cards[1], "Note"), "first line\nsecond line folded");
  EXPECT_EQ(column(cards[1], "Email"), "anna@example.com");
  // A card with a formatted name only: the last word is the last name.
  EXPECT_EQ(column(cards[2], "Last Name"), "Public");
  EXPECT_EQ(column(cards[2], "First Name"), "Jane Q.");
  // The TEL value is written as a URI, and only the number after its "tel:" scheme is kept.
  EXPECT_EQ(column(cards[2], "Phone 1"), "+1-555-555-5555");
  EXPECT_EQ(column(cards[2], "City"), "Springfield");
  EXPECT_EQ(column(cards[3], "Last Name"), "Br\xC3\xBC" "ck");
}

// Of several addresses (and e-mail addresses) the one marked preferred is
// taken, in each version's way of marking it; else the first that is not empty.
TEST(VCardReader, ThePreferredAddressWins) {
  // Each row pairs the property lines with the street and e-mail the reader should pick.
  const struct {
    std::string properties;
    std::string street, email;
  } cases[] = {
      {"ADR;WORK:;;1 Work Rd;A;B;1;\r\nADR;HOME;PREF:;;2 Home Ln;A;B;2;\r\n", "2 Home Ln", ""},           // 2.1
      {"ADR;TYPE=work:;;1 Work Rd;A;B;1;\r\nADR;TYPE=home,pref:;;2 Home Ln;A;B;2;\r\n", "2 Home Ln", ""},  // 3.0
      {"ADR;TYPE=work;PREF=1:;;1 Work Rd;A;B;1;\r\nADR;TYPE=home:;;2 Home Ln;A;B;2;\r\n", "1 Work Rd", ""},  // 4.0
      {"ADR;WORK:;;1 Work Rd;A;B;1;\r\nADR;HOME:;;2 Home Ln;A;B;2;\r\n", "1 Work Rd", ""},                // none marked
      {"ADR;WORK:;;;;;;\r\nADR;HOME:;;2 Home Ln;A;B;2;\r\n", "2 Home Ln", ""},                            // the first is empty
      {"EMAIL:a@x.org\r\nEMAIL;TYPE=pref:b@x.org\r\nEMAIL:c@x.org\r\n", "", "b@x.org"},
  };
  for (const auto& c : cases) {
    // Each case is wrapped in a minimal 3.0 card with a name, so only the listed properties
    // differ; nullptr is passed for the damaged count.
    auto cards = tools::readVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jo\r\n" + c.properties + "END:VCARD\r\n", nullptr);
    ASSERT_EQ(cards.size(), 1u) << c.properties;
    EXPECT_EQ(column(cards[0], "Address 1"), c.street) << c.properties;
    EXPECT_EQ(column(cards[0], "Email"), c.email) << c.properties;
  }
}

// Unterminated text gives no card, a stray END or a second BEGIN before any END still leaves one
// card, and a single 200000-character line must not crash the reader.
TEST(VCardReader, GarbageGivesNoCardsAndNoCrash) {
  const struct {
    std::string text;
    std::size_t cards;
  } cases[] = {
      {"", 0},
      {"hello world\r\n", 0},
      {"BEGIN:VCARD\r\nN:Half;Card\r\n", 0},
      {"END:VCARD\r\nBEGIN:VCARD\r\nN:A\r\nBEGIN:VCARD\r\nN:B\r\nEND:VCARD\r\n", 1},
      {std::string("BEGIN:VCARD\r\nN:\0\0\xFF;\x01\r\nNOTE;QUOTED-PRINTABLE:=\r\n=ZZ=\r\nEND:VCARD", 62), 1},
      {"BEGIN:VCARD\r\n" + std::string(200000, 'x') + "\r\nEND:VCARD\r\n", 1},
  };
  for (const auto& c : cases) {
    std::size_t damaged = 0;
    EXPECT_EQ(tools::readVCards(c.text, &damaged).size(), c.cards);
  }
}

TEST(VCardWriter, EscapesAndFolds) {
  Values v(tools::kVCardColumns.size());
  v[0] = "Smith";
  v[1] = "A;B";
  // A value of 100 characters is longer than one written line may be, so the writer has to fold
  // it.
  v[21] = std::string(100, 'n');
  const std::string card = tools::writeVCard(v);
  EXPECT_NE(card.find("N:Smith;A\\;B;;;\r\n"), std::string::npos);
  // A fold continues on a new line that starts with a space.
  EXPECT_NE(card.find("\r\n nnnn"), std::string::npos);
  // Reading the card back must undo both the semicolon escape and the fold.
  auto back = tools::readVCards(card);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0][1], "A;B");
  EXPECT_EQ(back[0][21], std::string(100, 'n'));
}

}  // namespace
