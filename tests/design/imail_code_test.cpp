// The Intelligent Mail barcode's code: the postal publication's example
// encodings, fifty generated codes beside the zint command-line tool, the
// field checks, the routing code from ZIP codes and street lines, and the
// bars measured on a printed page.
#include <QProcess>
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "design/elements/imail_code.h"
#include "printed_page.h"

using namespace design;

TEST(IntelligentMail, ThePublishedExampleEncodings) {
  // USPS-B-3200's examples: one tracking code with each form of routing code.
  const char* tracking = "01234567094987654321";
  // Each letter names a bar, as zintLetters below reads them: F is both ascender and descender, A
  // ascender only, D descender only, and T tracker only.
  const std::pair<const char*, const char*> cases[] = {
      {"", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
      {"01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
      {"012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
      {"01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
  };
  for (const auto& [routing, letters] : cases) {
    const auto bars = imbBars(tracking, routing);
    ASSERT_TRUE(bars) << routing;
    // Every routing form, including none, must give exactly 65 bars.
    EXPECT_EQ(bars->size(), 65u);
    EXPECT_EQ(imbLetters(*bars), letters) << routing;
  }
}

TEST(IntelligentMail, CodesThatCannotBeEncoded) {
  // Each pair breaks one rule, and imbBars must yield no bars for every one of them.
  for (const auto& [tracking, routing] : std::vector<std::pair<std::string, std::string>>{
           {"0123456709498765432", ""},               // 19 digits
           {"012345670949876543210", ""},             // 21 digits
           {"01234567094987654321", "1234"},          // a 4-digit routing code
           {"01234567094987654321", "1234567890"},    // 10 digits
           {"0123456709498765432A", ""},              // a letter
           {"05234567094987654321", "12345"},         // identifier's second digit above 4
       })
    EXPECT_FALSE(imbBars(tracking, routing)) << tracking << "-" << routing;
}

namespace {

// The bars the zint tool draws for an IMb ("tracking-routing"), as letters.
std::string zintLetters(const std::string& data) {
  QProcess p;
  // Asks zint for barcode type 85 with --dump, which prints the symbol as rows of hex digits. A
  // failure, a timeout after 10 s or any count of rows other than three gives an empty string.
  p.start("zint", {"--barcode=85", "-d", QString::fromStdString(data), "--dump"});
  if (!p.waitForFinished(10000) || p.exitCode() != 0) return {};
  const QStringList rows = QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  if (rows.size() != 3) return {};
  // Turns a row of hex digits into bits after dropping spaces, four bits per digit, most
  // significant first.
  auto bits = [](QString row) {
    row.remove(' ');
    std::vector<bool> out;
    for (QChar h : row) {
      const int v = QString(h).toInt(nullptr, 16);
      for (int b = 3; b >= 0; --b) out.push_back((v >> b) & 1);
    }
    return out;
  };
  const std::vector<bool> up = bits(rows[0]), down = bits(rows[2]);
  std::string letters;
  // Only even columns are read, and indexes 0 to 128 give 65 of them. Row 0 marks ascenders and
  // row 2 marks descenders.
  for (std::size_t i = 0; i < 129 && i < up.size() && i < down.size(); i += 2)
    letters.push_back(up[i] && down[i] ? 'F' : up[i] ? 'A' : down[i] ? 'D' : 'T');
  return letters;
}

}  // namespace

TEST(IntelligentMail, FiftyCodesAsTheZintToolDrawsThem) {
  // The test is skipped when zint is not installed or fails on a known code.
  if (zintLetters("01234567094987654321").empty()) GTEST_SKIP() << "zint is missing";
  // The fixed seed 17 makes the fifty codes the same on every run.
  std::mt19937 random(17);
  auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(char('0' + random() % 10));
    return s;
  };
  for (int i = 0; i < 50; ++i) {
    // Both mailer identifier lengths and every routing length.
    std::string tracking = digits(1) + char('0' + random() % 5) + digits(3);
    tracking += i % 3 == 0 ? "9" + digits(8) + digits(6) : digits(6 + 9);
    // Routing lengths cycle through 0, 5, 9 and 11.
    const std::string routing = digits(std::array{0, 5, 9, 11}[i % 4]);
    const auto bars = imbBars(tracking, routing);
    ASSERT_TRUE(bars) << tracking << "-" << routing;
    // zint takes the routing code after a dash, and the tracking code alone when there is none.
    EXPECT_EQ(imbLetters(*bars), zintLetters(routing.empty() ? tracking : tracking + "-" + routing))
        << tracking << "-" << routing;
  }
}

TEST(IntelligentMail, FieldChecks) {
  EXPECT_EQ(barcodeIdProblem("00"), "");
  EXPECT_EQ(barcodeIdProblem("14"), "");
  EXPECT_EQ(barcodeIdProblem("05"), "The second digit of the barcode identifier must be 0 to 4.");
  for (const char* bad : {"", "0", "000", "0A", " 0"})
    EXPECT_EQ(barcodeIdProblem(bad), "The barcode identifier must be 2 digits.") << bad;
  EXPECT_EQ(serviceTypeProblem("300"), "");
  for (const char* bad : {"30", "3000", "30X"})
    EXPECT_EQ(serviceTypeProblem(bad), "The service type identifier must be 3 digits.") << bad;
  EXPECT_EQ(mailerIdProblem("123456"), "");
  EXPECT_EQ(mailerIdProblem("912345678"), "");
  for (const char* bad : {"12345", "1234567", "12345678", "12345A", "9123456789"})
    EXPECT_EQ(mailerIdProblem(bad), "The mailer identifier must be 6 digits, or 9 digits beginning with 9.") << bad;
  EXPECT_EQ(mailerIdProblem("812345678"), "A 9-digit mailer identifier must begin with 9.");
  EXPECT_EQ(mailerIdProblem("912345"), "A 6-digit mailer identifier cannot begin with 9.");
  // The serial fills what remains of the 20 digits: 20 - 2 - 3 - 6 = 9 after a six-digit mailer,
  // and 20 - 2 - 3 - 9 = 6 after a nine-digit one.
  EXPECT_EQ(serialLength("123456"), 9);
  EXPECT_EQ(serialLength("912345678"), 6);
  EXPECT_EQ(trackingCode({"01", "234", "567094", "987654321"}), "01234567094987654321");
  EXPECT_EQ(trackingCode({"01", "234", "912345678", "000042"}), "01234912345678000042");
  EXPECT_EQ(trackingCode({"01", "234", "567094", "000042"}), "") << "a 6-digit serial after a 6-digit mailer";
  EXPECT_EQ(trackingCode({"0A", "234", "567094", "987654321"}), "");
}

TEST(IntelligentMail, SerialNumbersFromTexts) {
  const struct {
    const char* text;
    int length;
    std::optional<std::string> serial;
  } cases[] = {
      {"42", 9, "000000042"},  {" 42 ", 6, "000042"},   {"000000000042", 6, "000042"}, {"999999", 6, "999999"},
      {"1000000", 6, {}},      {"", 9, {}},             {"   ", 9, {}},                {"4 2", 9, {}},
      {"A42", 9, {}},          {"-42", 9, {}},          {"0", 9, "000000000"},
  };
  // Surrounding spaces and extra leading zeros are dropped, and the value is zero-padded to the
  // length. A value too large for the length ("1000000" for 6), inner spaces, signs, letters and
  // blank texts give no serial.
  for (const auto& c : cases) EXPECT_EQ(serialFrom(c.text, c.length), c.serial) << '"' << c.text << '"';
}

TEST(IntelligentMail, RoutingCodesFromTheRecord) {
  const struct {
    const char* zip;
    const char* street;
    ImbRouting form;
    const char* routing;
  } cases[] = {
      {"12345-6789", "123 MAIN ST", ImbRouting::ElevenDigit, "12345678923"},
      {"123456789", "123 42ND ST", ImbRouting::ElevenDigit, "12345678923"},
      {"12345 6789", "PSC 1 BOX 2 APO AE", ImbRouting::ElevenDigit, "12345678999"},
      {"12345-6789", "123 MAIN ST", ImbRouting::NineDigit, "123456789"},
      {"12345-6789", "123 MAIN ST", ImbRouting::FiveDigit, "12345"},
      {"12345-6789", "123 MAIN ST", ImbRouting::None, ""},
      {" 12345 ", "123 MAIN ST", ImbRouting::ElevenDigit, "12345"},  // no +4: the 5 digits alone
      {"12345", "", ImbRouting::NineDigit, "12345"},
      // Not 5 or 9 digits: no routing code rather than a wrong one.
      {"1234", "123 MAIN ST", ImbRouting::FiveDigit, ""},
      {"12345-678", "123 MAIN ST", ImbRouting::ElevenDigit, ""},
      {"123456", "123 MAIN ST", ImbRouting::FiveDigit, ""},
      {"1234A", "", ImbRouting::FiveDigit, ""},
      {"12A345", "", ImbRouting::FiveDigit, ""},
      {"K1A 0B1", "", ImbRouting::FiveDigit, ""},
      {"", "", ImbRouting::FiveDigit, ""},
  };
  // With ElevenDigit, the last two digits come from the street line: both "123 ..." lines give 23
  // and the PSC line gives 99. A ZIP of only 5 digits falls back to those 5 whatever form is asked
  // for.
  for (const auto& c : cases)
    EXPECT_EQ(routingCode(c.zip, c.street, c.form), c.routing) << c.zip << " / " << c.street << " / " << int(c.form);
  // The readable form groups the tracking code as 2, 3, mailer and serial, with the mailer length
  // set by a leading 9. The routing code follows only when present.
  EXPECT_EQ(imbReadable("01234567094987654321", "01234567891"), "01 234 567094 987654321 01234567891");
  EXPECT_EQ(imbReadable("01234912345678000042", ""), "01 234 912345678 000042");
}

TEST(IntelligentMail, PrintedBarsHaveTheirStatesAndSizes) {
  // 1000 dots per inch from (0.9, 0.9) inch: dots are thousandths of an inch.
  const auto bars = imbBars("01234567094987654321", "01234567891");
  ASSERT_TRUE(bars);
  // Prints at 1000 dots per inch and renders only the 3200 by 400 dot window from (900, 900), so
  // page dot (x, y) is image pixel (x - 900, y - 900).
  const designtest::PrintedPage printed = designtest::printAndRender(
      [&](print::Canvas& c) { printImb(c, 1.0, 1.0, *bars, "01 234 567094 987654321 01234567891"); }, 1000,
      QRect(900, 900, 3200, 400));
  ASSERT_TRUE(printed.printed);
  // Rendering needs pdftoppm. Without it the test is skipped after checking that printing
  // succeeded.
  if (printed.image.isNull()) GTEST_SKIP() << "pdftoppm is missing";
  const QImage& page = printed.image;
  auto dark = [&](int x, int y) { return qGray(page.pixel(x - 900, y - 900)) < 128; };
  // Every bar crosses the tracker's middle (y 1072): 65 bars from x 1000, 1/22 inch apart.
  std::vector<int> starts;
  // A bar starts where a pixel on the middle line is dark and the one to its left is light.
  for (int x = 901; x < 4100; ++x)
    if (dark(x, 1072) && !dark(x - 1, 1072)) starts.push_back(x);
  ASSERT_EQ(starts.size(), 65u);
  EXPECT_NEAR(starts.front(), 1000, 1);
  EXPECT_NEAR((starts.back() - starts.front()) / 64.0, 1000.0 / 22, 0.3);  // 22 bars per inch
  int width = 0;
  while (dark(starts[0] + width, 1072)) ++width;
  // The first bar measures about 20 dots wide.
  EXPECT_NEAR(width, 20, 1);
  // Each bar's extent read back: ascenders from 1000, trackers 1048.5 to 1096.5, descenders to 1145.
  std::string read;
  for (int x : starts) {
    // From the middle row, climbs and descends while the bar's centre column (10 dots in) stays
    // dark, bounded by 950 and 1200.
    int top = 1072, bottom = 1072;
    while (top > 950 && dark(x + 10, top - 1)) --top;
    while (bottom < 1200 && dark(x + 10, bottom + 1)) ++bottom;
    // The thresholds 1030 and 1120 separate ascender and descender tips from the tracker's ends
    // near 1048 and 1096.
    const bool up = top < 1030, down = bottom > 1120;
    read.push_back(up && down ? 'F' : up ? 'A' : down ? 'D' : 'T');
    EXPECT_NEAR(top, up ? 1000 : 1048, 2) << x;
    EXPECT_NEAR(bottom, down ? 1145 : 1096, 2) << x;
  }
  EXPECT_EQ(read, imbLetters(*bars));
  // The readable line lies below the bars.
  bool text = false;
  // Any dark pixel between y 1160 and 1290, across the bars' span, counts as the readable line.
  for (int y = 1160; y < 1290 && !text; ++y)
    for (int x = 1000; x < 2000 && !text; ++x) text = dark(x, y);
  EXPECT_TRUE(text);
}
