// The calibration sheet: its crosshairs stand exactly where their labels
// say, 1 inch in from each corner of the paper and at its centre, so that
// what the user measures on paper is the printer's own error.
#include <gtest/gtest.h>

#include "print_run/calibration_sheet.h"
#include "print/print_job.h"

TEST(CalibrationSheet, CrosshairsStandOneInchInFromEachCornerAndAtTheCentre) {
  for (const QSizeF paper : {QSizeF(8.5, 11), QSizeF(11.69, 8.27), QSizeF(9.5, 4.125)}) {
    print::PrintJob job;
    job.setPaper(paper);
    job.onPrint = [](print::Canvas& canvas) { print_run::drawCalibrationSheet(canvas); };
    print::PageStream stream;
    ASSERT_TRUE(job.runToStream(stream));
    ASSERT_EQ(stream.pageCount(), 1);
    constexpr double kDpi = 200;
    const QImage page = stream.image(0, kDpi);
    auto dark = [&](double x, double y) { return qGray(page.pixel(int(x * kDpi), int(y * kDpi))) < 160; };
    const double w = paper.width(), h = paper.height();
    for (const QPointF c : {QPointF(1, 1), QPointF(w - 1, 1), QPointF(1, h - 1), QPointF(w - 1, h - 1),
                            QPointF(w / 2, h / 2)}) {
      // Both arms cross the centre; just off the arms the paper is blank.
      EXPECT_TRUE(dark(c.x() + 0.25, c.y()) && dark(c.x() - 0.25, c.y())) << c.x() << ", " << c.y();
      EXPECT_TRUE(dark(c.x(), c.y() + 0.25) && dark(c.x(), c.y() - 0.25)) << c.x() << ", " << c.y();
      EXPECT_FALSE(dark(c.x() - 0.25, c.y() - 0.03)) << c.x() << ", " << c.y();
      EXPECT_FALSE(dark(c.x() - 0.03, c.y() - 0.25)) << c.x() << ", " << c.y();
    }
    // Ruler ticks: an inch tick reaches 0.2 inch below the top ruler line, a tenth's tick does not.
    EXPECT_TRUE(dark(2.0, 0.25 + 0.18));
    EXPECT_FALSE(dark(2.1, 0.25 + 0.18));
    EXPECT_TRUE(dark(2.1, 0.25 + 0.05));
  }
}
