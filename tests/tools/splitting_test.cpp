// Splitting lines of delimited text, reading lines within their limits.
#include <gtest/gtest.h>

#include <cstdio>

#include "../xbase/test_support.h"
#include "tools/line_splitter.h"
#include "tools/text_lines.h"

namespace {

using Values = std::vector<std::string>;

Values split(const std::string& line, tools::SplitOptions options = {}) {
  Values v;
  tools::splitLine(line, v, options);
  return v;
}

TEST(LineSplitter, TheProgramsOwnRule) {
  const struct {
    std::string line;
    Values values;
  } cases[] = {
      {R"(Baker,"Smith, Jones & Co",Boston)", {"Baker", "Smith, Jones & Co", "Boston"}},
      {"a,,b", {"a", "", "b"}},
      {"a,b,", {"a", "b", ""}},
      {"", {""}},
      {R"("only")", {"only"}},
      // Doubled quotes stay doubled; the closing pair before a comma ends the protection.
      {R"("say ""hi""",x)", {R"(say ""hi"")", "x"}},
      // A quote inside a lone quoted value (as the text export writes it) stays.
      {R"("O"Brien")", {R"(O"Brien)"}},
      {R"(a "b, c" d,e)", {R"(a "b, c" d)", "e"}},
      {R"("x,y)", {R"("x,y)"}},
      // A line whose every value is quoted the standard way (quotes inside
      // written twice, as the text export writes them) reads back as written.
      {R"("The ""Best"" Co, Inc","x")", {R"(The "Best" Co, Inc)", "x"}},
      {R"("""",",x","He said ""hi""")", {R"(")", ",x", R"(He said "hi")"}},
      {R"("","")", {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(split(c.line), c.values) << c.line;
}

TEST(LineSplitter, SpreadsheetQuoting) {
  tools::SplitOptions semicolon{';', true};
  EXPECT_EQ(split(R"("Smith; Jr";"say ""hi""";3)", semicolon), (Values{"Smith; Jr", R"(say "hi")", "3"}));
  EXPECT_EQ(split("a\tb\t\"c\td\"", {'\t', true}), (Values{"a", "b", "c\td"}));
  EXPECT_EQ(split("\"two\nlines\",x", {',', true}), (Values{"two\nlines", "x"}));
  EXPECT_TRUE(tools::endsInsideQuotes("\"open,", {',', true}));
  EXPECT_FALSE(tools::endsInsideQuotes(R"("a""b",c)", {',', true}));
  // The export's quoting: a value holding a quote and a comma ends its line.
  EXPECT_FALSE(tools::endsInsideQuotes(R"("""",",x")"));
}

TEST(LineSplitter, LimitsOnColumnsAndValues) {
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += (i ? "," : "") + std::to_string(i);
  Values v;
  EXPECT_EQ(tools::splitLine(wide, v), 300u);
  ASSERT_EQ(v.size(), tools::kMaxColumns);
  EXPECT_EQ(v.back(), "254");
  EXPECT_EQ(split(std::string(400, 'x') + ",y")[0].size(), tools::kMaxValueLength);
}

// Reads every line of a file with TextLines.
Values lines(const std::string& bytes, tools::SplitOptions options = {}) {
  qvtest::TempDir dir;
  const std::string path = dir.file("in.txt");
  qvtest::writeFile(path, bytes);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  tools::TextLines reader(f, options);
  Values out;
  std::string line;
  while (reader.next(line)) out.push_back(line);
  std::fclose(f);
  return out;
}

TEST(TextLines, EndingsMarkAndLongLines) {
  EXPECT_EQ(lines("a\r\nb\nc"), (Values{"a", "b", "c"}));
  EXPECT_EQ(lines("\xEF\xBB\xBFname\r\nx\r\n"), (Values{"name", "x"}));
  // A line of 3,000 characters gives its first 2,048; the next line is whole.
  Values got = lines(std::string(3000, 'x') + "\nnext\n");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::string(2048, 'x'));
  EXPECT_EQ(got[1], "next");
  // A line of 1 MB costs no more.
  got = lines(std::string(1 << 20, 'y') + "\nz\n");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].size(), 2048u);
  EXPECT_EQ(tools::countLines("/nonexistent/file"), -1);
}

TEST(TextLines, QuotedLineBreaksJoinOnlyForSpreadsheetFiles) {
  const std::string text = "\"Main St\r\nApt 2\",Boston\r\nx,y\r\n";
  EXPECT_EQ(lines(text, {',', true}), (Values{"\"Main St\nApt 2\",Boston", "x,y"}));
  EXPECT_EQ(lines(text).size(), 3u);
  // A quote never closed takes no line in: each line is read as it stands,
  // whether the file or the room of a line ends first.
  std::string runaway = "\"open";
  for (int i = 0; i < 1000; ++i) runaway += "\nline" + std::to_string(i);
  Values got = lines(runaway, {',', true});
  ASSERT_EQ(got.size(), 1001u);
  EXPECT_EQ(got[0], "\"open");
  EXPECT_EQ(got[1], "line0");
  EXPECT_EQ(got[1000], "line999");
  std::string farClosed = "a,\"open\n";
  for (int i = 0; i < 300; ++i) farClosed += "line " + std::to_string(i) + " of a long run of text\n";
  farClosed += "closed\",b\nlast\n";
  got = lines(farClosed, {',', true});
  ASSERT_EQ(got.size(), 303u);
  EXPECT_EQ(got[0], "a,\"open");
  EXPECT_EQ(got[301], "closed\",b");
}

// The number of the line each line began on, joined lines counted.
TEST(TextLines, LineNumbers) {
  qvtest::TempDir dir;
  const std::string path = dir.file("in.txt");
  qvtest::writeFile(path, "a\n\"b\nc\",d\n\"open\ne\n");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  tools::TextLines reader(f, {',', true});
  std::string line;
  std::vector<long> numbers;
  while (reader.next(line)) numbers.push_back(reader.lineNumber());
  std::fclose(f);
  EXPECT_EQ(numbers, (std::vector<long>{1, 2, 4, 5}));
}

TEST(TextLines, SniffingDelimiterAndEncoding) {
  qvtest::TempDir dir;
  auto sniff = [&](const std::string& bytes) {
    qvtest::writeFile(dir.file("s.txt"), bytes);
    return tools::sniffText(dir.file("s.txt"));
  };
  EXPECT_EQ(sniff("a;b;\"c,d\"\n").delimiter, ';');
  EXPECT_EQ(sniff("a,b\n").delimiter, ',');
  EXPECT_EQ(sniff("a\tb\tc\n").delimiter, '\t');
  EXPECT_TRUE(sniff("M\xC3\xBCller,x\n").utf8);
  EXPECT_FALSE(sniff("M\xFCller,x\n").utf8);
  EXPECT_TRUE(sniff("\xEF\xBB\xBF" "a,b\n").utf8);
  EXPECT_TRUE(sniff(std::string("PK\x03\x04\0\0\x14", 7)).binary);
  EXPECT_TRUE(sniff("").empty);
}

}  // namespace
