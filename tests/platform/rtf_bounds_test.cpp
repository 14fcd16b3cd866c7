// Measuring RTF from its bytes: what counts as text, paragraphs and fields,
// and what does not (pictures, tables of fonts and colours, \* destinations,
// binary data), so that a real letter's pictures and Word's hidden data never
// count as a "word".
#include <gtest/gtest.h>

#include "platform/rtf/rtf_bounds.h"

using platform::rtf::measureRtf;
using platform::rtf::RtfMeasure;

TEST(RtfBounds, TextParagraphsAndFieldsAreCountedAndNothingElse) {
  const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}";
  // Counted as text, this would be one 400,000-character run. The picture cases expect 2, from
  // "ab".
  const QByteArray hex = QByteArray("89504e47").repeated(50000);  // 400,000 characters of picture data
  const struct {
    const char* name;
    QByteArray rtf;
    // The longest run of characters without a space or break. In "words" this is "friend," (7); in
    // "a word of fields" it is 1000 one-letter results joined together.
    qint64 paragraphs, fields, longestRun;
  } cases[] = {
      {"words", head + "Dear friend,\\par thank you.\\par}", 2, 0, 7},
      {"a picture", head + "{\\pict\\pngblip\\picw10\\pich10 " + hex + "}ab\\par}", 1, 0, 2},
      {"a picture in a shape", head + "{\\*\\shppict{\\pict\\jpegblip\r\n" + hex + "}}ab\\par}", 1, 0, 2},
      {"hidden data", head + "{\\*\\datastore " + hex + "}{\\*\\themedata " + hex + "}x\\par}", 1, 0, 1},
      {"binary data", head + "{\\pict\\bin6 ab{}\\x}abc\\par}", 1, 0, 3},
      {"escapes", head + "caf\\'e9\\u8220\\'93quoted\\u8221?\\par}", 1, 0, 12},
      {"breaks", head + "abc\\line abcd\\tab ab\\cell abcde\\row\\page x\\sect}", 3, 0, 5},
      {"fields", head + "{\\field{\\*\\fldinst MERGEFIELD LNAME}{\\fldrslt Cole}} {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}",
       0, 2, 4},
      {"a word of fields", head + QByteArray("{\\field{\\*\\fldinst MERGEFIELD X}{\\fldrslt x}}").repeated(1000) + "}", 0,
       1000, 1000},
      {"merge tokens", head + "Dear [First] [Last],\\par [Street]\\par}", 2, 3, 8},
      {"unbalanced", head + "abc}}}}def{{{", 0, 0, 6},
      {"plain text", "Dear [First],\nthank you\nfor everything.", 3, 1, 11},
  };
  for (const auto& c : cases) {
    const RtfMeasure m = measureRtf(c.rtf);
    // bytes is the whole input's size, pictures and hidden data included, unlike the other three
    // measures.
    EXPECT_EQ(m.bytes, c.rtf.size()) << c.name;
    EXPECT_EQ(m.paragraphs, c.paragraphs) << c.name;
    EXPECT_EQ(m.fields, c.fields) << c.name;
    EXPECT_EQ(m.longestRun, c.longestRun) << c.name;
  }
}

TEST(RtfBounds, BeyondSaysWhatAndTheMost) {
  // Fields are in the order bytes, paragraphs, fields, longestRun, as the messages below match
  // them.
  const RtfMeasure most{1000, 10, 5, 20};
  // Values equal to the limits give "", so each limit is inclusive.
  EXPECT_EQ(platform::rtf::beyond(RtfMeasure{900, 10, 5, 20}, most), "");
  EXPECT_EQ(platform::rtf::beyond(RtfMeasure{5000, 1, 1, 1}, most), "5,000 bytes (at most 1,000)");
  EXPECT_EQ(platform::rtf::beyond(RtfMeasure{100, 200000, 1, 1}, most), "200,000 paragraphs (at most 10)");
  EXPECT_EQ(platform::rtf::beyond(RtfMeasure{100, 1, 6, 1}, most), "6 fields (at most 5)");
  EXPECT_EQ(platform::rtf::beyond(RtfMeasure{100, 1, 1, 21}, most), "21 characters without a space or a break (at most 20)");
}
