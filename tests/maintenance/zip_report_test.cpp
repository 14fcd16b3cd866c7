// The ZIP count report printed to a PDF and measured there with pdftotext
// -bbox: four columns a page at 0.5 + c x 1.875 inches, the count right-
// aligned in its cell with thousands separators, the page frame's texts, and
// a second page once four columns are full.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <set>

#include "data/data_set.h"
#include "maintenance/zip_count.h"
#include "maintenance/zip_report.h"
#include "maintenance_test_support.h"
#include "platform/modal.h"
#include "print/preview_form.h"
#include "print/print_job.h"
#include "print/run_status_window.h"

namespace {

struct Word {
  int page;
  double xMin, yMin, xMax;  // inches
  QString text;
};

std::vector<Word> words(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  std::vector<Word> out;
  int page = 0;
  QRegularExpression re(QStringLiteral("<page|<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
  for (auto it = re.globalMatch(html); it.hasNext();) {
    auto m = it.next();
    if (m.captured(0) == QStringLiteral("<page")) {
      ++page;
      continue;
    }
    out.push_back({page, m.captured(1).toDouble() / 72, m.captured(2).toDouble() / 72, m.captured(3).toDouble() / 72,
                   m.captured(4)});
  }
  return out;
}

TEST(ZipReport, FourColumnsMeasuredOnThePdf) {
  if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}) < 0) GTEST_SKIP() << "pdftotext is not installed";
  qvtest::TempDir dir;
  maintenance::ZipCounter counter;
  for (int i = 0; i < 300; ++i) counter.add(std::to_string(10000 + i));
  for (int i = 0; i < 1234; ++i) counter.add("10000");
  const std::vector<std::string> lines = counter.lines();
  print::PrintJob job;
  job.setPaper(maintenance::zipReportSheet());
  job.onPrint = [&](print::Canvas& canvas) { maintenance::printZipReport(canvas, lines); };
  const QString pdf = QString::fromStdString(dir.file("zips.pdf"));
  ASSERT_TRUE(job.runToPdf(pdf));
  const std::vector<Word> all = words(pdf);
  ASSERT_FALSE(all.empty());

  std::map<int, std::set<long>> keyColumns;  // page -> left edges of keys, hundredths of an inch
  bool page2 = false, title = false;
  for (const Word& w : all) {
    if (w.text == "Zip" && w.page == 1 && std::abs(w.xMin - 0.5) < 0.05) title = true;
    if (w.text == "2" && w.page == 2 && std::abs(w.yMin - 10.0) < 0.3) page2 = true;
    if (QRegularExpression(QStringLiteral("^1[0-9]{4}$")).match(w.text).hasMatch())
      keyColumns[w.page].insert(std::lround(w.xMin * 100));
    if (w.text == "1,235") {
      // The count's cell is the second tab stop, right-aligned inside a
      // 0.05 inch margin: it ends at 0.5 + 0.625 + 0.625 - 0.05 inches.
      EXPECT_NEAR(w.xMax, 1.7, 0.03);
      EXPECT_EQ(w.page, 1);
    }
  }
  EXPECT_TRUE(title);
  EXPECT_TRUE(page2);
  ASSERT_EQ(keyColumns[1].size(), 4u);
  int c = 0;
  for (long x : keyColumns[1]) EXPECT_NEAR(x / 100.0, 0.55 + 1.875 * c++, 0.03);
  ASSERT_FALSE(keyColumns[2].empty());
  EXPECT_NEAR(*keyColumns[2].begin() / 100.0, 0.55, 0.03);
}

// The frame's lines stay on top of the shaded rows: rendered from the PDF,
// the box and the column rules are dark across the first (shaded) row, whose
// empty third cell shows the shading itself.
TEST(ZipReport, FrameLinesDrawnOverTheShading) {
  if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-v")}) < 0) GTEST_SKIP() << "pdftoppm is not installed";
  qvtest::TempDir dir;
  maintenance::ZipCounter counter;
  for (int i = 0; i < 300; ++i) counter.add(std::to_string(10000 + i));
  const std::vector<std::string> lines = counter.lines();
  print::PrintJob job;
  job.setPaper(maintenance::zipReportSheet());
  double rowMiddle = 0;  // inches from the top
  job.onPrint = [&](print::Canvas& canvas) {
    maintenance::printZipReport(canvas, lines);
    rowMiddle = 1.0 + canvas.lineHeight() / 2;
  };
  const QString pdf = QString::fromStdString(dir.file("zips.pdf"));
  ASSERT_TRUE(job.runToPdf(pdf));
  constexpr int kDpi = 300;
  const QString png = QString::fromStdString(dir.file("page"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(kDpi),
                                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                           QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png}),
            0);
  const QImage page(png + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  const int y = int(rowMiddle * kDpi);
  auto darkest = [&](double x) {
    int least = 255;
    for (int px = int(x * kDpi) - 4; px <= int(x * kDpi) + 4; ++px) least = std::min(least, qGray(page.pixel(px, y)));
    return least;
  };
  // The shading is there: the empty third cell of the first row is grey.
  const int shaded = qGray(page.pixel(int(2.2 * kDpi), y));
  EXPECT_LT(shaded, 250);
  EXPECT_GT(shaded, 200);
  for (double x : {0.5, 0.5 + 1.875, 0.5 + 2 * 1.875, 0.5 + 3 * 1.875, 8.0}) {
    SCOPED_TRACE(x);
    EXPECT_LT(darkest(x), 128);
  }
}

// The preview opens at actual size (100 %), its caption saying so.
TEST(ZipReport, PreviewOpensAtActualSize) {
  qvtest::MaintenanceHome home;
  home.add({{{"ZIP", "10001"}}});
  xbase::Environment env;
  data::DataSet records(env);
  records.declare(data::DataSet::addressRecordView());
  ASSERT_TRUE(records.openTableFile(home.address));
  platform::setModalHandler("print_run::PrintRunStatus", [](QDialog& d) {
    auto& status = static_cast<print::RunStatusWindow&>(d);
    status.show();
    for (int i = 0; i < 2000 && (status.outcome() == print::RunStatusWindow::Outcome::NotRun || status.running()); ++i)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    return int(QDialog::Rejected);
  });
  double zoom = 0;
  QString caption;
  platform::setModalHandler("print::TPreviewForm", [&](QDialog& d) {
    auto& preview = static_cast<print::TPreviewForm&>(d);
    preview.show();
    QApplication::processEvents();
    zoom = preview.zoom();
    caption = preview.windowTitle();
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(maintenance::runZipReport(records, {"10001     1", "", ""}, false, nullptr));
  platform::clearModalHandlers();
  EXPECT_DOUBLE_EQ(zoom, 100);
  EXPECT_EQ(caption, "Preview Page 1 of 1 ( 100% )");
}

}  // namespace
