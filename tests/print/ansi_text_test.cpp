// Text in the Windows-1252 code page of tables and layout files: every byte
// comes back as it went, the 0x80-0x9F block maps to its typographic
// characters, and what the code page cannot hold is written as SUB.
#include <gtest/gtest.h>

#include "platform/ansi_text.h"
#include "platform/closest_text.h"

TEST(AnsiText, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(char(b));
  const QString text = platform::fromFileText(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(platform::toFileText(text), all);
  EXPECT_EQ(text[0x80], QChar(0x20AC));  // euro sign
  EXPECT_EQ(text[0x81], QChar(0x0081));  // undefined: its C1 control
  EXPECT_EQ(text[0x92], QChar(0x2019));  // right single quotation mark
  EXPECT_EQ(text[0x9F], QChar(0x0178));
  EXPECT_EQ(text[0xE9], QChar(0x00E9));
}

TEST(AnsiText, CharactersOutsideTheCodePage) {
  EXPECT_EQ(platform::toFileText(QString::fromUtf8("a\u263A\u0101z\U0001F600")), std::string("a\x1A\x1Az\x1A"));
}

// Typed text the code page lacks: the closest form, counted, never a SUB byte.
TEST(AnsiText, ClosestFormOfCharactersOutsideTheCodePage) {
  const struct {
    const char* typed;
    std::string stored;
    std::size_t approximated;
  } cases[] = {
      {"\u0141ukasz", "Lukasz", 1},                   // L with stroke: no decomposition
      {"Pawe\u0142 \u0105\u0119", "Pawel ae", 3},     // ogonek: the base letter
      {"M\u00fcller \u20ac", "M\xfcller \x80", 0},   // in the code page: as it is
      {"a\u263Az\U0001F600", "a?z?", 2},              // no plain form at all
      {"\u2212 \u00a0", "- \xa0", 1},                 // minus sign; the no-break space is in the page
      {"5 \u03bcm", "5 \xb5m", 1},                     // Greek mu: the code page's micro sign
      {"1\u20442 a\u2215b \u2219 \u22c5", "1/2 a/b \xb7 \xb7", 4},  // slashes and dots of typesetting
  };
  for (const auto& c : cases) {
    std::size_t approximated = 0;
    const std::string stored = platform::toFileTextClosest(QString::fromUtf8(c.typed), approximated);
    EXPECT_EQ(stored, c.stored) << c.typed;
    EXPECT_EQ(approximated, c.approximated) << c.typed;
    EXPECT_EQ(stored.find('\x1A'), std::string::npos) << c.typed;
  }
}

// The letters that would be stored as "?": each once, a "?" typed as itself
// and a letter with a closest form are not among them.
TEST(AnsiText, LettersWithoutClosestForm) {
  const struct {
    const char* typed;
    QStringList lost;
  } cases[] = {
      {"\u0418\u0432\u0430\u043d\u043e\u0432", {"\u0418", "\u0432", "\u0430", "\u043d", "\u043e"}},
      {"\u03a3\u03c9\u03ba\u03c1\u03ac\u03c4\u03b7\u03c2",
       {"\u03a3", "\u03c9", "\u03ba", "\u03c1", "\u03ac", "\u03c4", "\u03b7", "\u03c2"}},
      {"\u0141ukasz M\u00fcller?", {}},
      {"a\U0001F600b\U0001F600", {"\U0001F600"}},
  };
  for (const auto& c : cases) {
    QStringList expected;
    for (const QString& l : c.lost) expected.append(l);
    EXPECT_EQ(platform::lettersWithoutClosestForm(QString::fromUtf8(c.typed)), expected) << c.typed;
  }
}
