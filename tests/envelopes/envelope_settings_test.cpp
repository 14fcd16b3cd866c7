// What the settings file keeps for envelopes: the feed ("Envelope Feed"),
// the printer ("Envelope Printer", names that nothing answers to keeping
// the choice in force), and the return address ("Return Address").
#include <gtest/gtest.h>

#include "../data/data_test_support.h"
#include "data/ini_file.h"
#include "data/return_address.h"
#include "envelopes/envelope_printer.h"
#include "envelopes/envelope_settings.h"
#include "print/printers.h"
#include "print_run/printer_settings.h"

using namespace envelopes;

namespace {

// Fixture for the envelope settings tests: each test starts with the PDF printer current, and the
// helpers below write and read the file that data::settingsPath() names.
class EnvelopeSettings : public ::testing::Test {
 protected:
  // Makes the PDF printer current before every test, so the printer name the tests expect ("PDF
  // file") and its single source "Only One" do not depend on the machine's printers.
  void SetUp() override { print::setCurrentPrinter(print::kPdfPrinter); }
  // Overwrites the settings file with raw text, so a test can plant values that saving never
  // writes, such as out-of-range ones.
  void write(const std::string& text) { qvtest::writeFile(data::settingsPath(), text); }
  // Reads one key straight from the file rather than through data::Settings, so a test checks what
  // reached the disk; the optional is empty when the key is absent.
  std::optional<std::string> stored(const char* section, const char* key) {
    return data::IniFile(data::settingsPath()).get(section, key);
  }
  qvtest::TestHome home;
};

}  // namespace

// With nothing in the settings file the feed is centered, landscape, face down and
// counterclockwise.
TEST_F(EnvelopeSettings, FeedDefaultsAreACenteredLandscapeEnvelopeFacingDown) {
  const FeedSettings feed = readFeedSettings(data::Settings());
  EXPECT_EQ(feed.position, FeedPosition::Center);
  EXPECT_TRUE(feed.landscape);
  EXPECT_TRUE(feed.facingDown);
  EXPECT_FALSE(feed.clockwise);
}

TEST_F(EnvelopeSettings, FeedValuesOutOfRangeKeepTheirDefaults) {
  // Each key is judged on its own: Orientation=0 is in range and turns landscape off, Facing=7 and
  // Position=-1 are out of range and keep face down and Center, and ClockWiseRotation=1 sets
  // clockwise.
  write("[Envelope Feed]\r\nOrientation=0\r\nFacing=7\r\nPosition=-1\r\nClockWiseRotation=1\r\n");
  const FeedSettings feed = readFeedSettings(data::Settings());
  EXPECT_FALSE(feed.landscape);
  EXPECT_TRUE(feed.facingDown);
  EXPECT_EQ(feed.position, FeedPosition::Center);
  EXPECT_TRUE(feed.clockwise);
}

TEST_F(EnvelopeSettings, FeedAndPrinterAreWrittenAndReadBack) {
  FeedSettings feed;
  feed.position = FeedPosition::Left;
  feed.landscape = false;
  feed.facingDown = false;
  feed.clockwise = true;
  print_run::PrinterSettings printer;
  ASSERT_TRUE(printer.selectPaper(QStringLiteral("A4")));
  printer.setLandscape(true);
  data::Settings settings;
  // Left is written as Position "0", false flags as "0" and true ones as "1"; the printer section
  // records the landscape A4 choice as Orientation "1".
  ASSERT_TRUE(saveEnvelopeSettings(settings, feed, printer));
  EXPECT_EQ(stored("Envelope Feed", "Position"), "0");
  EXPECT_EQ(stored("Envelope Feed", "Orientation"), "0");
  EXPECT_EQ(stored("Envelope Feed", "Facing"), "0");
  EXPECT_EQ(stored("Envelope Feed", "ClockWiseRotation"), "1");
  EXPECT_EQ(stored("Envelope Printer", "Printer"), "PDF file");
  EXPECT_EQ(stored("Envelope Printer", "Paper"), "A4");
  EXPECT_EQ(stored("Envelope Printer", "Bin"), "Only One");
  EXPECT_EQ(stored("Envelope Printer", "Orientation"), "1");
  EXPECT_EQ(readFeedSettings(settings), feed);

  print_run::PrinterSettings again;
  // A fresh PrinterSettings starts on Letter; loading swaps in landscape A4, so the page width is
  // A4's long side, 297 mm / 25.4 = 11.69 inches.
  EXPECT_EQ(again.paper(), "Letter / ANSI A");
  loadEnvelopePrinter(settings, again);
  EXPECT_EQ(again.paper(), "A4");
  EXPECT_TRUE(again.landscape());
  EXPECT_DOUBLE_EQ(again.page().width(), 297 / 25.4);
}

// Names are selection requests: what no printer, paper or source answers to
// changes nothing; a listed name is found whatever its case, the printer
// without what follows " on ".
TEST_F(EnvelopeSettings, NamesNothingAnswersToKeepTheChoiceInForce) {
  print_run::PrinterSettings printer;
  ASSERT_TRUE(printer.selectPaper(QStringLiteral("A5")));
  // No printer, paper or bin of these names exists, so the printer, the current printer, the A5
  // paper and the source all stay as they were.
  write("[Envelope Printer]\r\nPrinter=LaserWriter 9000 on LPT1:\r\nPaper=Papyrus Roll\r\nBin=Tray 9\r\n");
  loadEnvelopePrinter(data::Settings(), printer);
  EXPECT_EQ(printer.printer(), "PDF file");
  EXPECT_EQ(print::currentPrinter(), "PDF file");
  EXPECT_EQ(printer.paper(), "A5");
  EXPECT_EQ(printer.source(), "Only One");
  EXPECT_FALSE(printer.landscape());  // no Orientation key: as it was

  // The names differ from the listed ones only in case and the " on FILE:" suffix, so each is
  // found; Envelope US 10 in landscape gives a 9.5 by 4.125 inch page.
  write("[Envelope Printer]\r\nPrinter=pdf FILE on FILE:\r\nPaper=envelope us 10\r\nBin=ONLY ONE\r\nOrientation=1\r\n");
  loadEnvelopePrinter(data::Settings(), printer);
  EXPECT_EQ(printer.printer(), "PDF file");
  EXPECT_EQ(printer.paper(), "Envelope US 10");
  EXPECT_TRUE(printer.landscape());
  EXPECT_DOUBLE_EQ(printer.page().width(), 9.5);
  EXPECT_DOUBLE_EQ(printer.page().height(), 4.125);

  // The " on " part is found whatever its case, and a name without it comes back whole.
  EXPECT_EQ(print::printerNameOf(QStringLiteral("HP LaserJet ON LPT1:")), "HP LaserJet");
  EXPECT_EQ(print::printerNameOf(QStringLiteral("Canon")), "Canon");
}

TEST_F(EnvelopeSettings, PaperCodesOfEveryEnvelopeAndNoneOfAnUnknownCode) {
  print_run::PrinterSettings printer;
  // Each of these sixteen envelope codes selects a paper, while 99 and -1 select none and leave
  // the paper unchanged.
  for (int code : {19, 20, 21, 22, 23, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38})
    EXPECT_TRUE(printer.selectPaperCode(code)) << code;
  const QString before = printer.paper();
  EXPECT_FALSE(printer.selectPaperCode(99));
  EXPECT_FALSE(printer.selectPaperCode(-1));
  EXPECT_EQ(printer.paper(), before);
  // The PDF printer prints to the paper's edges.
  EXPECT_EQ(printer.unprintable(), QMarginsF());
}

TEST_F(EnvelopeSettings, TheReturnAddressIsFiveLinesPrintedWithoutBlankOnes) {
  // With no saved lines the return address reads as five empty strings.
  EXPECT_EQ(data::readReturnAddress(data::Settings()), std::vector<std::string>(5));
  data::Settings settings;
  // Written lines keep their five slots, blank ones included; only the printed form drops the
  // empty and all-space lines and the trailing spaces, giving three lines.
  ASSERT_TRUE(data::writeReturnAddress(settings, {"Ann Sender", "", "9 Home Rd  ", "   ", "Boise, ID 83702"}));
  EXPECT_EQ(stored("Return Address", "Line1"), "Ann Sender");
  EXPECT_EQ(stored("Return Address", "Line5"), "Boise, ID 83702");
  const auto lines = data::readReturnAddress(settings);
  EXPECT_EQ(lines.size(), 5u);
  EXPECT_EQ(data::printedReturnAddress(lines),
            (std::vector<std::string>{"Ann Sender", "9 Home Rd", "Boise, ID 83702"}));
  // Fewer lines empty the rest.
  ASSERT_TRUE(data::writeReturnAddress(settings, {"Only"}));
  EXPECT_EQ(data::printedReturnAddress(data::readReturnAddress(settings)), std::vector<std::string>{"Only"});
}
