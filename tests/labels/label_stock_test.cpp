// The label stock: rows of LABEL.DBF read and written with three decimals,
// label origins with the middle gaps, and the refusal of stocks that cannot
// be printed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../data/data_test_support.h"
#include "data/system_files.h"
#include "labels/label_stock.h"
#include "labels/label_stock_rows.h"

using labels::LabelStock;

// A stock written with writeStockToRow and read back with stockFromRow keeps lengths to three
// decimals and the description to 50 characters. The fields left unset come back with the default
// stock's values: 3 across, 10 down, a 2.75-inch pitch and letter paper.
TEST(LabelStock, RowRoundTripKeepsThreeDecimalsAndFiftyCharacters) {
  qvtest::TestHome home;
  xbase::Environment env;
  data::DataSet table(env);
  ASSERT_TRUE(data::openLabelTable(table));
  LabelStock s;
  // Sixty characters, ten more than DESCRIPT keeps, so that the cut shows.
  s.descript = std::string(60, 'D');
  s.lblWidth = 0.98425197f;  // 25 mm
  s.midExtraX = 0.12345;
  s.art = "AV5196.BMP";
  table.insert();
  // The description is passed on its own beside the stock, with the layout file name the row
  // records.
  labels::writeStockToRow(table, s, s.descript, "BIN00001.L");
  ASSERT_TRUE(table.post());
  table.first();
  const LabelStock back = labels::stockFromRow(table);
  EXPECT_EQ(back.descript, std::string(50, 'D'));
  // 0.98425197 is stored as "0.984" and read back as that value, not as the float it started from.
  EXPECT_FLOAT_EQ(back.lblWidth, 0.984f);
  EXPECT_DOUBLE_EQ(back.midExtraX, 0.123);
  EXPECT_EQ(back.nbrAcross, 3);
  EXPECT_EQ(back.nbrDown, 10);
  EXPECT_FLOAT_EQ(back.horizPitch, 2.75f);
  EXPECT_EQ(back.tplDescrip, "Avery 5160  Address");
  EXPECT_EQ(back.paperSize, "LTR");
  EXPECT_EQ(back.art, "AV5196.BMP");
}

// roundToThousandths rounds the value as it would print with three decimals. For example, 25 /
// 25.4 is 0.98425..., which gives 0.984, and a tiny negative value gives negative zero rather than
// zero.
TEST(LabelStock, RoundingIsOfTheFormattedValue) {
  EXPECT_DOUBLE_EQ(labels::roundToThousandths(25 / 25.4), 0.984);
  EXPECT_DOUBLE_EQ(labels::roundToThousandths(2.7655), 2.765);  // 2.7655 is stored a hair below
  EXPECT_DOUBLE_EQ(labels::roundToThousandths(-0.0004), -0.0);
}

TEST(LabelStock, OriginsTakeTheMiddleGapsFromTheHalfwayColumnAndRow) {
  LabelStock s;
  s.nbrAcross = 3;
  s.midExtraX = 0.25;
  s.nbrDown = 4;
  s.midExtraY = 0.5;
  // 3 div 2 = 1: columns 1 and 2 both get the gap; 4 div 2 = 2: rows 2 and 3.
  EXPECT_NEAR(labels::labelOrigin(s, 0, 0).x, 0.188, 1e-6);
  // Column 1 is the left margin 0.188, plus one pitch of 2.75, plus the middle gap 0.25.
  EXPECT_NEAR(labels::labelOrigin(s, 1, 0).x, 0.188 + 2.75 + 0.25, 1e-6);
  EXPECT_NEAR(labels::labelOrigin(s, 2, 0).x, 0.188 + 2 * 2.75 + 0.25, 1e-6);
  // Row 1 lies before 4 div 2, so it gets the top margin 0.5 and one pitch of 1.0, with no gap.
  EXPECT_NEAR(labels::labelOrigin(s, 0, 1).y, 0.5 + 1.0, 1e-6);
  // Row 2 is the first row at or past 4 div 2, so the 0.5 gap is added to the margin and two
  // pitches.
  EXPECT_NEAR(labels::labelOrigin(s, 0, 2).y, 0.5 + 2 * 1.0 + 0.5, 1e-6);
  s.midExtraX = -1;  // a negative gap is no gap
  EXPECT_NEAR(labels::labelOrigin(s, 2, 0).x, 0.188 + 2 * 2.75, 1e-6);
}

// Each case changes a default stock. geometryProblem returns the message for the rule that is
// broken, or "" when the stock prints.
TEST(LabelStock, ImpossibleGeometryIsRefusedWithAClearMessage) {
  struct Case {
    const char* what;
    std::function<void(LabelStock&)> change;
    const char* message;  // "" when the stock prints
  };
  const Case cases[] = {
      {"Avery 5160", [](LabelStock&) {}, ""},
      {"10 x 30 small labels", [](LabelStock& s) {
         // Ten 0.8-inch pitches from a 0.2 margin end the last label at 8.15 inches across. Thirty
         // 0.34 pitches from 0.3 end it at 10.49 inches down. This stock is expected to print.
         s.nbrAcross = 10; s.nbrDown = 30; s.lblWidth = 0.75f; s.horizPitch = 0.8f; s.leftMarg = 0.2f;
         s.lblHeight = 0.33f; s.vertPitch = 0.34f; s.topMarg = 0.3f; }, ""},
      {"one across, pitch below the width", [](LabelStock& s) { s.nbrAcross = 1; s.horizPitch = 1; }, ""},
      {"0 across", [](LabelStock& s) { s.nbrAcross = 0; },
       "The label stock has no labels across (# Across must be at least 1)"},
      {"-3 down", [](LabelStock& s) { s.nbrDown = -3; },
       "The label stock has no rows of labels (# Down must be at least 1)"},
      {"negative pitch", [](LabelStock& s) { s.horizPitch = -2.765f; },
       "Horizontal Pitch must be at least = Label Width"},
      {"vertical pitch below the height", [](LabelStock& s) { s.vertPitch = 0.5f; },
       "Vertical Pitch must be at least = Label Height"},
      {"sheet smaller than a label", [](LabelStock& s) { s.sheetWidth = 2; s.sheetDepth = 0.5f; },
       "The label stock's labels are larger than its sheet"},
      {"1,000 across", [](LabelStock& s) { s.nbrAcross = 1000; },
       "The label stock has more than 2000 labels on a sheet"},
      {"1,000 across, one down", [](LabelStock& s) { s.nbrAcross = 1000; s.nbrDown = 1; },
       "The labels across do not fit on the sheet's width"},
      {"rows past the sheet", [](LabelStock& s) { s.nbrDown = 12; },
       "The rows of labels do not fit on the sheet's height"},
      {"zero-sized labels", [](LabelStock& s) { s.lblWidth = 0; s.nbrAcross = 1; },
       "The label stock's labels have no size"},
      {"no sheet", [](LabelStock& s) { s.sheetDepth = 0; }, "The label stock's sheet has no size"},
      {"negative margin", [](LabelStock& s) { s.topMarg = -0.1f; },
       "The label stock's margins must not be negative"},
      {"not a number", [](LabelStock& s) { s.vertPitch = std::nanf(""); },
       "The label stock holds a length that is not a number"},
  };
  for (const Case& c : cases) {
    LabelStock s;
    c.change(s);
    EXPECT_EQ(labels::geometryProblem(s), c.message) << c.what;
    // A refused stock yields no positions. A printable one yields across times down: 3 x 10 = 30
    // for the default stock.
    EXPECT_EQ(labels::positionCount(s), *c.message ? 0 : s.nbrAcross * s.nbrDown) << c.what;
  }
}

// Every row of the installed template table must pass the same check that refuses a user's stock.
// The test is skipped where the table is not present.
TEST(LabelStock, EveryDeliveredTemplatePassesTheGeometryCheck) {
  const std::string path = std::string(QV_SYSDATA) + "/LBLTPL.DBF";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no delivered LBLTPL.DBF at " << path;
  xbase::Environment env;
  data::DataSet templates(env);
  ASSERT_TRUE(templates.openTableFile(path, xbase::OpenMode::SharedReadOnly));
  int rows = 0;
  // rows counts each row visited, stepping on with each next().
  for (bool more = templates.first(); more; more = templates.next(), ++rows) {
    const LabelStock s = labels::stockFromRow(templates);
    EXPECT_EQ(labels::geometryProblem(s), "") << s.descript;
  }
  // More than 100 rows shows that the loop really read the table, rather than passing on an empty
  // one.
  EXPECT_GT(rows, 100);
}
