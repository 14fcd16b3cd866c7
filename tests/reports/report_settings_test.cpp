// The report settings in the ".R" layout file: the lengths in thousandths
// of an inch coming back to the pixel, the order of the values, a grouped
// list stored after them, and what a damaged or impossible file gives.
#include <gtest/gtest.h>

#include <QObject>

#include "../data/data_test_support.h"
#include "design/element_classes.h"
#include "design/element_list_panel.h"
#include "design/layout_stream.h"
#include "reports/report_file.h"
#include "reports/report_record.h"
#include "reports/report_settings_stream.h"
#include <fstream>
#include <sstream>

using namespace reports;

namespace {

// Wraps the settings in a list the way the layout stream would, then reads that list back as plain
// values, so a test can check each position and feed the same values to readReportSettings.
std::vector<design::Value> valuesOf(const TReportRecord& s, int ppi) {
  design::LayoutWriter w;
  w.beginList();
  writeReportSettings(w, s, ppi);
  w.endList();
  design::LayoutReader r(w.bytes());
  return r.readValueList();
}

// Sets fields away from what newReportRecord gives, so a value that is lost, swapped or reset on
// the round trip makes the comparison fail.
TReportRecord sample(int ppi) {
  TReportRecord s = newReportRecord(ppi);
  s.headerHeight = 100;
  s.detailHeight = 57;
  s.footerHeight = 41;
  s.useFooter = true;
  s.memoFont = {"Times New Roman", 12, true, false};
  s.memoAlignment = MemoCentered;
  s.defaultFont = {"Courier New", 9, false, true};
  s.borders[FooterBand] = {true, false, true, true, 2, 40, 0x000000};
  s.borders[MemoBand] = {false, true, false, false, 3, 100, 0x00FF8040};
  return s;
}

// 100 px at 96 ppi is 1041.67 thousandths and is stored as 1041. Going back, 1041 × 96 / 1000 =
// 99.94, which must come out as 100. The loop requires this for every whole pixel from 0 to 2000
// at three resolutions.
TEST(ReportSettings, LengthsComeBackToThePixel) {
  EXPECT_EQ(pixelsToThousandths(100, 96), 1041);
  EXPECT_EQ(pixelsFromThousandths(1041, 96), 100);
  for (int ppi : {96, 120, 144})
    for (int px = 0; px <= 2000; ++px)
      ASSERT_EQ(pixelsFromThousandths(pixelsToThousandths(px, ppi), ppi), px) << px << " at " << ppi;
}

// The fifty values are nine lengths (0–8), four band flags (9–12), the memo font (13–16), the memo
// alignment (17), the default font (18–21) and four border sets of seven (22–49).
TEST(ReportSettings, ValuesInTheFileOrder) {
  const TReportRecord s = sample(96);
  const auto v = valuesOf(s, 96);
  ASSERT_EQ(v.size(), 50u);
  // Nine lengths, thousandths: 816 px = 8500, 1056 px = 11000, 48 px = 500; the header 100 px = 1041.
  const int32_t lengths[] = {8500, 11000, 500, 500, 500, 500, 1041, 593, 427};
  // Detail 57 px is 593.75 thousandths and footer 41 px is 427.08, giving 593 and 427.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(design::integerOf(v[i]), lengths[i]) << i;
  EXPECT_TRUE(design::booleanOf(v[9]));    // header
  EXPECT_TRUE(design::booleanOf(v[10]));   // detail
  EXPECT_FALSE(design::booleanOf(v[11]));  // memo
  EXPECT_TRUE(design::booleanOf(v[12]));   // footer
  EXPECT_EQ(design::stringOf(v[13]), "Times New Roman");
  EXPECT_EQ(design::integerOf(v[14]), 12);
  EXPECT_EQ(design::integerOf(v[17]), MemoCentered);
  EXPECT_EQ(design::stringOf(v[18]), "Courier New");
  EXPECT_TRUE(design::booleanOf(v[21]));  // default italic
  // The footer's borders are the fourth set: left, top, right, bottom, width, percent, colour.
  const int f = 22 + 3 * 7;
  EXPECT_TRUE(design::booleanOf(v[f]));
  EXPECT_FALSE(design::booleanOf(v[f + 1]));
  EXPECT_EQ(design::integerOf(v[f + 4]), 2);
  EXPECT_EQ(design::integerOf(v[f + 5]), 40);
  // Reading the same values back must rebuild a record equal to the one written.
  EXPECT_EQ(readReportSettings(v, 96), s);
}

// A group adds its three values (name, 3, 30) after the fifty, giving 53, and the name sits at
// index 50.
TEST(ReportSettings, GroupStoredAfterTheSettings) {
  TReportRecord s = sample(96);
  s.group = {"ZIP", 3, 30};
  const auto v = valuesOf(s, 96);
  ASSERT_EQ(v.size(), 53u);
  EXPECT_EQ(design::stringOf(v[50]), "ZIP");
  EXPECT_EQ(readReportSettings(v, 96), s);
  // Without a group nothing follows the Part's fifty values.
  EXPECT_EQ(valuesOf(sample(96), 96).size(), 50u);
}

// Each channel moves toward 255 by (100 − percent) / 100 of the gap. Black at 40% gives 0 + 255 ×
// 60 / 100 = 153 in every channel, 100% leaves the colour as it is, and 0% gives white.
TEST(ReportSettings, ShadeMixesWithWhite) {
  EXPECT_EQ(shadeFill(0x000000, 40), 0x999999u);  // 153 = 0x99
  EXPECT_EQ(shadeFill(0x000000, 100), 0x000000u);
  EXPECT_EQ(shadeFill(0x0000FF, 0), 0xFFFFFFu);
  EXPECT_EQ(shadeFill(0x0000FF, 50), 0xFF7F7Fu);  // red stays, the others 0 + 50 x 255 div 100
  EXPECT_EQ(shadeFill(0x000000, 250), 0x000000u);  // above 100 taken as 100
}

// int(11.68 × 96) = 1121 and int(8.27 × 96) = 793 are not exact paper sizes, so matchPaper must
// accept a near match. It must do so again after the sizes pass through thousandths.
TEST(ReportSettings, PaperRecognisedAgain) {
  TReportRecord s = newReportRecord(96);
  EXPECT_STREQ(matchPaper(s, 96)->layoutName, "Letter Size, Portrait");
  s.paperWidth = int(11.68 * 96);
  s.paperHeight = int(8.27 * 96);
  EXPECT_STREQ(matchPaper(s, 96)->layoutName, "A4 Size, Landscape");
  s = readReportSettings(valuesOf(s, 96), 96);
  EXPECT_STREQ(matchPaper(s, 96)->layoutName, "A4 Size, Landscape");
}

// Three damages are tried: one value too few, a string where the first length should be, and a
// group cut short after its name, which makes 51 values.
TEST(ReportSettings, DamagedListsRefused) {
  auto v = valuesOf(sample(96), 96);
  auto shortList = v;
  shortList.resize(49);
  EXPECT_THROW(readReportSettings(shortList, 96), design::LayoutError);
  auto wrongKind = v;
  wrongKind[0] = std::string("wide");
  EXPECT_THROW(readReportSettings(wrongKind, 96), design::LayoutError);
  auto halfGroup = v;
  halfGroup.push_back(std::string("ZIP"));
  // try/catch is used instead of EXPECT_THROW so the message can be checked. FAIL() marks the case
  // where nothing was thrown.
  try {
    readReportSettings(halfGroup, 96);
    FAIL();
  } catch (const design::LayoutError& e) {
    EXPECT_STREQ(e.what(), kIncompleteSettings);
  }
}

// Each case spoils one field before writing. Reading back must give a printable value and add at
// least one message to the list passed in. For example, a 20000 px detail band is cut to the page
// height less both 48 px margins: 1056 − 96 = 960. A 5000 px top margin becomes 240 px, which is
// 2.5 inches at 96 ppi.
TEST(ReportSettings, ImpossibleValuesMadePrintable) {
  struct Case {
    const char* what;
    std::function<void(TReportRecord&)> spoil;
    std::function<void(const TReportRecord&)> check;
  };
  const Case cases[] = {
      {"no paper", [](TReportRecord& s) { s.paperWidth = 0; },
       [](const TReportRecord& s) { EXPECT_EQ(s.paperWidth, 816); EXPECT_EQ(s.paperHeight, 1056); }},
      {"negative margin", [](TReportRecord& s) { s.marginLeft = -40; },
       [](const TReportRecord& s) { EXPECT_EQ(s.marginLeft, 0); }},
      {"huge margin", [](TReportRecord& s) { s.marginTop = 5000; },
       [](const TReportRecord& s) { EXPECT_EQ(s.marginTop, 240); }},
      {"band taller than the page", [](TReportRecord& s) { s.detailHeight = 20000; },
       [](const TReportRecord& s) { EXPECT_EQ(s.detailHeight, 1056 - 96); }},
      {"header and footer fill the page", [](TReportRecord& s) { s.headerHeight = 900; s.footerHeight = 900; },
       [](const TReportRecord& s) { EXPECT_LE(s.headerHeight + s.footerHeight, 1056 - 96 - 24); }},
      {"memo font of 0 points", [](TReportRecord& s) { s.memoFont.size = 0; },
       [](const TReportRecord& s) { EXPECT_EQ(s.memoFont.size, 10); }},
      {"line width and shade", [](TReportRecord& s) { s.borders[0].lineWidth = 9; s.borders[0].shadePercent = -5; },
       [](const TReportRecord& s) { EXPECT_EQ(s.borders[0].lineWidth, 3); EXPECT_EQ(s.borders[0].shadePercent, 0); }},
      {"alignment", [](TReportRecord& s) { s.memoAlignment = 7; },
       [](const TReportRecord& s) { EXPECT_EQ(s.memoAlignment, MemoLeft); }},
  };
  for (const Case& c : cases) {
    TReportRecord s = sample(96);
    c.spoil(s);
    std::vector<std::string> said;
    // The values are written unchecked and only reading corrects them, so the check sees what
    // readReportSettings made of the spoiled value.
    const TReportRecord read = readReportSettings(valuesOf(s, 96), 96, &said);
    SCOPED_TRACE(c.what);
    c.check(read);
    EXPECT_FALSE(said.empty());
  }
  // An unspoiled record must be read without a single message, so every message above comes from
  // the spoiled field.
  std::vector<std::string> said;
  readReportSettings(valuesOf(sample(96), 96), 96, &said);
  EXPECT_TRUE(said.empty());
}

// SetUp registers the design element classes before each test. home supplies the sysdata paths
// that the report files are written to.
class ReportFile : public ::testing::Test {
 protected:
  void SetUp() override { design::RegisterElementClasses(); }
  qvtest::TestHome home;
};

// Three empty panels stand for the header, detail and footer bands. Only the settings are compared
// after loading.
TEST_F(ReportFile, SavedAndReadBack) {
  QObject owner;
  design::ElementListPanel h, d, f;
  const std::string path = home.sysdata("BIN00001.R");
  TReportRecord s = sample(96);
  saveReportFile(path, h, d, f, s, 96);
  TReportRecord back = newReportRecord(96);
  ASSERT_TRUE(loadReportFile(path, &owner, h, d, f, back, 96));
  EXPECT_EQ(back, s);
}

// A file that does not exist is reported by returning false, not by throwing, and the record
// passed in must come back unchanged.
TEST_F(ReportFile, MissingFileLeavesTheSettings) {
  QObject owner;
  design::ElementListPanel h, d, f;
  TReportRecord s = sample(96);
  EXPECT_FALSE(loadReportFile(home.sysdata("BIN00009.R"), &owner, h, d, f, s, 96));
  EXPECT_EQ(s, sample(96));
}

// Every prefix of a saved file is tried, from the empty file up to one byte short of the whole.
// Each must throw LayoutError and leave the record equal to a fresh one, so a failed load never
// applies part of a file. The empty prefix must throw, unlike the missing file, which returns
// false.
TEST_F(ReportFile, EveryTruncationRefusedWithoutHarm) {
  QObject owner;
  design::ElementListPanel h, d, f;
  const std::string path = home.sysdata("BIN00001.R");
  saveReportFile(path, h, d, f, sample(96), 96);
  std::stringstream whole;
  whole << std::ifstream(path, std::ios::binary).rdbuf();
  const std::string bytes = whole.str();
  ASSERT_GT(bytes.size(), 100u);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, n);
    TReportRecord s = newReportRecord(96);
    design::ElementListPanel hh, dd, ff;
    EXPECT_THROW(loadReportFile(path, &owner, hh, dd, ff, s, 96), design::LayoutError) << n;
    EXPECT_EQ(s, newReportRecord(96)) << n;
  }
}

}  // namespace
