// Envelope geometry: the sixteen sizes at their true size, where the design
// lands on the printer's page for every way of feeding, the pre-print
// warning's inch of tolerance, the feed description, and the feed pictures.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include "envelopes/envelope_pre_print.h"
#include "envelopes/envelope_settings.h"
#include "envelopes/envelope_sizes.h"
#include "envelopes/feed_picture.h"

using namespace envelopes;

namespace {

// Rounds to hundredths, half away from zero: 8.875 gives 887.5, which rounds to 888, so the result
// is 8.88.
double round2(double v) { return std::round(v * 100) / 100; }

}  // namespace

TEST(EnvelopeSizes, TheDialogsSixteenEntriesInOrderWithTheirCodes) {
  // The entry texts must match to the character, including the trailing space after C5 and the
  // double spaces. The codes skip 24 to 26 and 29.
  const std::vector<std::pair<std::string, int>> expected = {
      {"Envelope #9 3 7/8 x 8 7/8 inches", 19},      {"Envelope #10 4 1/8 x 9 1/2 inches", 20},
      {"Envelope #11 4 1/2 x 10 3/8 inches", 21},    {"Envelope #12 4 3/4 x 11 inches", 22},
      {"Envelope #14 5 x 11 1/2 inches", 23},        {"Envelope DL 110 x 220 mm", 27},
      {"Envelope C5 162 x 229 mm ", 28},             {"Envelope C4  229 x 324 mm", 30},
      {"Envelope C6  114 x 162 mm", 31},             {"Envelope C65 114 x 229 mm", 32},
      {"Envelope B4  250 x 353 mm", 33},             {"Envelope B5  176 x 250 mm", 34},
      {"Envelope B6  176 x 125 mm", 35},             {"Envelope 110 x 230 mm", 36},
      {"Envelope Monarch 3 7/8 x 7 1/2 inches", 37}, {"6 3/4 Envelope 3 5/8 x 6 1/2 inches", 38},
  };
  ASSERT_EQ(envelopeSizes().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(envelopeSizes()[i].entry, expected[i].first);
    EXPECT_EQ(envelopeSizes()[i].code, expected[i].second);
  }
}

// Metric envelopes at 25.4 mm to the inch: the panel is the envelope the
// printer is asked for, not one a fortieth larger.
TEST(EnvelopeSizes, TrueSizesInInchesTheLongSideFirst) {
  struct Case {
    int code;
    double width, height;
  };
  // The long side always comes first: B6, listed as 176 x 125, gives 6.93 x 4.92. Metric sizes
  // divide by 25.4, so 220 mm gives 8.66 inches.
  const Case cases[] = {{19, 8.88, 3.88}, {20, 9.5, 4.13},  {21, 10.38, 4.5}, {22, 11, 4.75},  {23, 11.5, 5},
                        {27, 8.66, 4.33}, {28, 9.02, 6.38}, {30, 12.76, 9.02}, {31, 6.38, 4.49}, {32, 9.02, 4.49},
                        {33, 13.9, 9.84}, {34, 9.84, 6.93}, {35, 6.93, 4.92}, {36, 9.06, 4.33}, {37, 7.5, 3.88},
                        {38, 6.5, 3.63}};
  for (const Case& c : cases) {
    const auto size = envelopeSize(c.code);
    ASSERT_TRUE(size) << c.code;
    EXPECT_DOUBLE_EQ(round2(size->width), c.width) << c.code;
    EXPECT_DOUBLE_EQ(round2(size->height), c.height) << c.code;
    EXPECT_GE(size->width, size->height) << c.code;
  }
  // Checked without rounding, which pins the factor to exactly 25.4.
  EXPECT_DOUBLE_EQ(envelopeSize(27)->width, 220 / 25.4);
}

TEST(EnvelopeSizes, ACodeInNoEntryHasNoSize) {
  // The codes tried are gaps between entries, codes below the first and above the last, and a
  // large one. Each yields an empty result.
  for (int code : {-1, 0, 1, 9, 24, 29, 39, 99999}) EXPECT_FALSE(envelopeSize(code)) << code;
  EXPECT_EQ(unknownSizeMessage(99), "The envelope size of this layout (code 99) is not a known envelope size.");
}

namespace {

// Builds a feed from its four settings. Every other field keeps the FeedSettings default.
FeedSettings feed(bool facingDown, bool landscape, FeedPosition position, bool clockwise = false) {
  FeedSettings f;
  f.facingDown = facingDown;
  f.landscape = landscape;
  f.position = position;
  f.clockwise = clockwise;
  return f;
}

// Short names that keep the table of cases below readable.
constexpr bool Up = false, Down = true, Portrait = false, Landscape = true;
constexpr FeedPosition L = FeedPosition::Left, R = FeedPosition::Right, C = FeedPosition::Center;

}  // namespace

// A #10 envelope (9.5 x 4.125) on pages of every kind and every way of feeding.
TEST(DesignOffsets, ByFacingOrientationPositionAndRotation) {
  struct Case {
    FeedSettings feed;
    double pw, ph;
    DesignOffsets expected;
    const char* what;
  };
  const double W = 9.5, H = 4.125;
  // In landscape on letter, x is the spare width 11 − 9.5 = 1.5, or 0 when turned clockwise. The
  // position moves y: right is 8.5 − 4.125 = 4.375, and center is half of that, 2.1875. Facing
  // down swaps left and right. In portrait the position moves x instead: right is 12 − 9.5 = 2.5.
  // When the page is narrower than the envelope, the offset stays 0 rather than going negative.
  const Case cases[] = {
      // The page is the envelope: 0, 0 whatever the feed.
      {feed(Up, Landscape, C), 9.5, 4.125, {0, 0}, "envelope page, up"},
      {feed(Down, Portrait, R, true), 9.5, 4.125, {0, 0}, "envelope page, down"},
      {feed(Down, Landscape, L, true), 9.54, 4.19, {0, 0}, "the same to a tenth of an inch"},
      // Letter portrait: the envelope is wider than the page, nothing goes negative.
      {feed(Up, Portrait, C), 8.5, 11, {0, 0}, "letter portrait, up, center"},
      {feed(Up, Portrait, R), 12, 11, {2.5, 0}, "wide portrait page, up, right"},
      {feed(Up, Portrait, L), 12, 11, {0, 0}, "wide portrait page, up, left"},
      {feed(Down, Portrait, L), 12, 11, {2.5, 0}, "wide portrait page, down, left"},
      {feed(Down, Portrait, R), 12, 11, {0, 0}, "wide portrait page, down, right"},
      {feed(Down, Portrait, C), 12, 11, {1.25, 0}, "wide portrait page, down, center"},
      // Letter landscape.
      {feed(Up, Landscape, C), 11, 8.5, {1.5, 2.1875}, "letter landscape, up, center"},
      {feed(Up, Landscape, C, true), 11, 8.5, {0, 2.1875}, "letter landscape, up, center, clockwise"},
      {feed(Up, Landscape, R), 11, 8.5, {1.5, 4.375}, "letter landscape, up, right"},
      {feed(Up, Landscape, L), 11, 8.5, {1.5, 0}, "letter landscape, up, left"},
      {feed(Down, Landscape, L, true), 11, 8.5, {0, 4.375}, "letter landscape, down, left, clockwise"},
      {feed(Down, Landscape, R), 11, 8.5, {1.5, 0}, "letter landscape, down, right"},
      {feed(Down, Landscape, C), 11, 8.5, {1.5, 2.1875}, "letter landscape, down, center"},
  };
  for (const Case& c : cases) {
    // The envelope's size comes first, then the page's.
    const DesignOffsets o = designOffsets(W, H, c.pw, c.ph, c.feed);
    EXPECT_DOUBLE_EQ(o.x, c.expected.x) << c.what;
    EXPECT_DOUBLE_EQ(o.y, c.expected.y) << c.what;
  }
}

TEST(PrePrintWarning, MoreThanAnInchOffTheEnvelopeInEitherDirection) {
  // The tolerance holds in each direction separately, and exactly one inch more is still no
  // mismatch.
  EXPECT_FALSE(pageMismatch(9.5, 4.125, QSizeF(9.5, 4.125)));
  EXPECT_FALSE(pageMismatch(9.5, 4.125, QSizeF(10.5, 5.125)));  // exactly an inch: no warning
  EXPECT_TRUE(pageMismatch(9.5, 4.125, QSizeF(10.51, 4.125)));
  // 5.14 − 4.125 = 1.015, just over the inch.
  EXPECT_TRUE(pageMismatch(9.5, 4.125, QSizeF(9.5, 5.14)));
  EXPECT_TRUE(pageMismatch(9.5, 4.125, QSizeF(8.5, 11)));   // a letter page in portrait
  // The same sizes swapped differ by 5.375 inches on each side, so a turned page warns.
  EXPECT_TRUE(pageMismatch(9.5, 4.125, QSizeF(4.125, 9.5)));  // the envelope turned
}

TEST(FeedDescription, AsThePrePrintDialogShowsIt) {
  // The default feed is center, landscape and facing down. Lines are joined by CR LF, and the
  // clockwise line appears only when set, between orientation and facing.
  EXPECT_EQ(feedDescription(FeedSettings{}), "Position: Center\r\nOrientation : Landscape\r\nFacing Down");
  EXPECT_EQ(feedDescription(feed(Up, Portrait, L)), "Position: Left\r\nOrientation : Portrait\r\nFacing Up");
  EXPECT_EQ(feedDescription(feed(Down, Landscape, R, true)),
            "Position: Right\r\nOrientation : Landscape\r\nClockwise Rotation\r\nFacing Down");
}

namespace {

// The bounding box of the pixels that differ from a plain page picture.
QRect envelopeOn(const QImage& picture) {
  // The picture is expected to be page-sized, since each pixel is compared at the same point in
  // the plain page. A picture identical to the page yields an empty box.
  const QImage page = pagePicture();
  QRect box;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != page.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

TEST(FeedPicture, TheEnvelopeLiesWhereAndAsTheFeedSays) {
  EXPECT_EQ(pagePicture().size(), QSize(100, 127));
  EXPECT_EQ(envelopeFrontPicture().size(), QSize(60, 36));
  EXPECT_EQ(envelopeBackPicture().size(), QSize(60, 36));
  EXPECT_NE(envelopeFrontPicture(), envelopeBackPicture());
  struct Case {
    FeedSettings feed;
    QRect expected;
  };
  // The page is 100 x 127 with a 2-pixel margin at the top and sides. Portrait lies flat at 60 x
  // 36: right at 100 − 2 − 60 = 38, center at (100 − 60) / 2 = 20. Landscape stands at 36 x 60:
  // right at 62, center at 32.
  const Case cases[] = {
      {feed(Up, Portrait, L), QRect(2, 2, 60, 36)},
      {feed(Up, Portrait, R), QRect(38, 2, 60, 36)},
      {feed(Up, Portrait, C), QRect(20, 2, 60, 36)},
      {feed(Down, Landscape, L), QRect(2, 2, 36, 60)},
      {feed(Down, Landscape, R), QRect(62, 2, 36, 60)},
      {feed(Down, Landscape, C), QRect(32, 2, 36, 60)},
  };
  for (const Case& c : cases) EXPECT_EQ(envelopeOn(feedPicture(c.feed)), c.expected) << feedDescription(c.feed);
  // Up shows the front, down the back; clockwise turns the tall picture the other way.
  EXPECT_EQ(fedEnvelopePicture(feed(Up, Portrait, C)), envelopeFrontPicture());
  EXPECT_EQ(fedEnvelopePicture(feed(Down, Portrait, C)), envelopeBackPicture());
  const QImage anticlockwise = fedEnvelopePicture(feed(Up, Landscape, C));
  const QImage clockwise = fedEnvelopePicture(feed(Up, Landscape, C, true));
  EXPECT_EQ(anticlockwise.size(), QSize(36, 60));
  EXPECT_NE(anticlockwise, clockwise);
  // The clockwise picture is the anticlockwise one turned half a turn.
  EXPECT_EQ(anticlockwise.transformed(QTransform().rotate(180)), clockwise);
}
