// The inch canvas, checked on the pages it produces: a PDF read back with
// pdftotext and pdftoppm, and the preview's rendering of the same stream.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "pdf_words.h"
#include "print/print_job.h"
#include "../xbase/test_support.h"

using namespace print;

namespace {

using printtest::findWord;
using printtest::pdfWords;

QImage rasterize(const QString& pdf, int dpi, const QString& prefix) {
  QProcess p;
  p.start("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, prefix});
  p.waitForFinished(30000);
  return QImage(prefix + ".png");
}

bool toolsPresent() {
  QProcess p;
  p.start("pdftotext", {"-v"});
  return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit;
}

// A test page: text at a point, a thick rectangle, right-aligned text, a shaded tab cell.
void testPage(Canvas& c) {
  FontSpec f;
  f.name = "Arial";
  f.size = 12;
  c.setFont(f);
  c.textAt(1.0, 2.0, "Marker");
  PenSpec thick;
  thick.width = -10;  // hundredths of an inch
  c.setPen(thick);
  c.rectangle(1.0, 4.0, 3.0, 5.0);
  c.setPen(PenSpec());
  c.gotoXY(1.0, 6.0);
  c.printRight("Righty", 6.0);
  c.gotoXY(1.0, 7.0);
  c.clearTabs();
  c.setTab(2.0, 2.0, Justify::Left, 0.05, true, true, true, true, 50);
  c.tab("x");
}

}  // namespace

TEST(Canvas, PrintedPagesPutThingsWhereTheyWereAsked) {
  if (!toolsPresent()) GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) is missing";
  QTemporaryDir dir;
  const QString pdf = dir.filePath("test.pdf");
  PrintJob job;
  job.setPaper({8.5, 11});
  job.onPrint = testPage;
  ASSERT_TRUE(job.runToPdf(pdf));

  std::vector<printtest::PdfWord> words = pdfWords(pdf);
  const printtest::PdfWord* marker = findWord(words, "Marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_NEAR(marker->box.left(), 1.0, 0.01);
  EXPECT_NEAR(marker->box.top(), 2.0, 0.01);
  const printtest::PdfWord* righty = findWord(words, "Righty");
  ASSERT_NE(righty, nullptr);
  EXPECT_NEAR(righty->box.right(), 6.0, 0.01);

  // 100 dots per inch: the rectangle's left edge is 10 dots thick; the cell is half grey.
  QImage page = rasterize(pdf, 100, dir.filePath("page"));
  ASSERT_FALSE(page.isNull());
  int dark = 0;
  for (int x = 80; x < 120; ++x) dark += qGray(page.pixel(x, 450)) < 128;
  EXPECT_NEAR(dark, 10, 1);
  EXPECT_NEAR(qGray(page.pixel(350, 705)), 128, 8);   // inside the shaded cell, right of the text
  EXPECT_LT(qGray(page.pixel(200, 705)), 64);          // its left box line
  EXPECT_EQ(qGray(page.pixel(450, 705)), 255);         // outside it
}

TEST(Canvas, ThePreviewShowsWhatTheFileGets) {
  if (!toolsPresent()) GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) is missing";
  QTemporaryDir dir;
  PrintJob job;
  job.onPrint = testPage;
  PageStream stream;
  ASSERT_TRUE(job.runToStream(stream));
  ASSERT_EQ(stream.pageCount(), 1);
  ASSERT_TRUE(stream.writePdf(dir.filePath("stream.pdf")));
  QImage fromPdf = rasterize(dir.filePath("stream.pdf"), 100, dir.filePath("s"));
  QImage preview = stream.image(0, 100).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(fromPdf.size(), preview.size());
  int differing = 0;
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 0; x < preview.width(); ++x)
      differing += std::abs(qGray(preview.pixel(x, y)) - qGray(fromPdf.pixel(x, y))) > 96;
  EXPECT_LT(differing, preview.width() * preview.height() / 1000) << differing << " pixels differ";
}

// A line ends on a preview's page (and on any device of a lower resolution
// than text is measured at) where it ends in the file: a name shrunk to fit
// its box exactly is not cut there, at any size and zoom.
TEST(Canvas, ThePreviewEndsEachLineWhereTheFileEndsIt) {
  const QString name = QStringLiteral("Bartholomew-Maximilian Worthington-Fairweather");
  for (double size : {6.5, 7.0, 8.0, 10.0}) {
    PageStream stream;
    PrintJob job;
    job.setPaper({8.5, 3});
    double width = 0;
    job.onPrint = [&](Canvas& c) {
      FontSpec f;
      f.size = size;
      c.setFont(f);
      width = c.textWidth(name);
      c.heldText(0.5, 0.5, 0.5 + width, 1.0, 0.5, 0.5, name, width);  // held to exactly its width
      c.textAt(0.5, 1.5, name);
    };
    ASSERT_TRUE(job.runToStream(stream));
    for (double dpi : {72.0, 96.0, 113.28, 150.0, 300.0}) {
      const QImage page = stream.image(0, dpi).convertToFormat(QImage::Format_RGB32);
      // The right end of the ink between two heights (inches), in dots.
      auto rightEnd = [&](double top, double bottom) {
        int right = -1;
        for (int y = int(top * dpi); y < int(bottom * dpi); ++y)
          for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 160) right = std::max(right, x);
        return right;
      };
      const int held = rightEnd(0.5, 1.0), free = rightEnd(1.5, 2.0);
      const std::string what = std::to_string(size) + " pt at " + std::to_string(dpi) + " dpi";
      EXPECT_NEAR(free, (0.5 + width) * dpi, 2.0) << what;
      EXPECT_GE(held, free - 1) << what << ": cut at its box";
    }
  }
}

// Text in a box is cut at the box's edge whether or not its width was given;
// text of another colour leaves the shapes their own pen.
TEST(Canvas, BoxedTextIsCutAtTheBoxAndShapesKeepTheirPen) {
  if (!toolsPresent()) GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) is missing";
  QTemporaryDir dir;
  const QString pdf = dir.filePath("boxed.pdf");
  PrintJob job;
  job.setPaper({8.5, 11});
  job.onPrint = [](Canvas& c) {
    PenSpec blue;
    blue.color = Qt::blue;
    blue.width = -5;
    c.setPen(blue);
    FontSpec f;
    f.name = "Arial";
    f.size = 24;
    f.color = Qt::red;
    c.setFont(f);
    const QString longText = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    c.textRect(1.0, 1.0, 2.0, 1.5, 1.0, 1.0, longText, c.textWidth(longText));
    c.textRect(1.0, 2.0, 2.0, 2.5, 1.0, 2.0, longText);
    c.textRect(1.0, 3.0, 6.0, 3.5, 1.0, 3.0, QStringLiteral("Fits"), c.textWidth(QStringLiteral("Fits")));
    c.rectangle(1.0, 4.0, 3.0, 5.0);
    c.textAt(1.0, 6.0, QStringLiteral("After"));
    c.rectangle(1.0, 7.0, 3.0, 8.0);
  };
  ASSERT_TRUE(job.runToPdf(pdf));
  QImage page = rasterize(pdf, 100, dir.filePath("page"));
  ASSERT_FALSE(page.isNull());
  auto inked = [&](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += qGray(page.pixel(x, y)) < 200;
    return n;
  };
  for (int row : {100, 200}) {
    EXPECT_GT(inked(100, 200, row, row + 50), 200) << row;
    EXPECT_EQ(inked(201, 500, row, row + 50), 0) << "text past its box at " << row;
  }
  EXPECT_GT(inked(100, 200, 300, 350), 50);
  auto reddest = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 100; x < 200; ++x) {
        const QColor c = page.pixelColor(x, y);
        n += c.red() > 200 && c.blue() < 80 && c.green() < 80;
      }
    return n;
  };
  EXPECT_GT(reddest(300, 350), 20) << "the text has the font's colour";
  for (int y : {450, 750}) {
    const QColor edge = page.pixelColor(101, y);
    EXPECT_TRUE(edge.blue() > 200 && edge.red() < 80) << "rectangle edge at " << y << ": " << edge.name().toStdString();
  }
}

// Turned text keeps its top-left reference point: the baseline lies one
// ascent away in the text's own downward direction.
TEST(Canvas, TurnedTextKeepsItsReferencePoint) {
  PageStream stream;
  PrintJob job;
  double ascent = 0;
  job.onPrint = [&](Canvas& c) {
    FontSpec f;
    f.size = 20;
    for (double angle : {0.0, 90.0, 180.0, 270.0}) {
      f.rotation = angle;
      c.setFont(f);
      ascent = c.ascent();
      c.textAt(2.0, 3.0, "Turn");
    }
  };
  ASSERT_TRUE(job.runToStream(stream));
  std::vector<QPointF> baselines;
  for (const Op& op : stream.page(0).ops)
    if (const auto* t = std::get_if<op::Text>(&op)) baselines.push_back(t->baseline);
  ASSERT_EQ(baselines.size(), 4u);
  const QPointF expected[] = {{2.0, 3.0 + ascent}, {2.0 + ascent, 3.0}, {2.0, 3.0 - ascent}, {2.0 - ascent, 3.0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(baselines[i].x(), expected[i].x(), 1e-9) << i;
    EXPECT_NEAR(baselines[i].y(), expected[i].y(), 1e-9) << i;
  }
}

TEST(Canvas, SectionsLinesAndTabs) {
  PageStream stream;
  PrintJob job;
  job.setPaper({8.5, 11});
  std::vector<int> newPages;
  job.onNewPage = [&](Canvas& c) { newPages.push_back(c.pageNumber()); };
  std::vector<QString> statuses;
  job.onStatus = [&](const QString& s) { statuses.push_back(s); };
  job.onPrint = [&](Canvas& c) {
    c.setMargins(1, 1, 1, 1);
    EXPECT_DOUBLE_EQ(c.sectionRight(), 7.5);
    EXPECT_DOUBLE_EQ(c.sectionBottom(), 10);
    c.home();
    EXPECT_DOUBLE_EQ(c.x(), 1);
    EXPECT_DOUBLE_EQ(c.y(), 1);
    double h = c.lineHeight();
    EXPECT_GT(h, 0.1);  // 10 points and a little
    EXPECT_LT(h, 0.25);
    EXPECT_GT(c.descent(), 0);
    EXPECT_EQ(c.linesLeft(), int(9.0 / h + 1e-9));
    c.println("one");
    EXPECT_NEAR(c.y(), 1 + h, 1e-9);
    c.setTab(Canvas::kAfterPrevious, 1.5, Justify::Left, 0, false, false, false, false, 0);
    c.setTab(Canvas::kAfterPrevious, 2.0, Justify::Right, 0.1, false, false, false, false, 0);
    c.setTab(5.0, 1.0, Justify::Center, 0, false, false, false, false, 0);
    EXPECT_DOUBLE_EQ(c.tabStart(), 1);
    c.tab("a");
    EXPECT_DOUBLE_EQ(c.tabStart(), 1);
    EXPECT_DOUBLE_EQ(c.x(), 2.5);
    c.tab("b");
    EXPECT_DOUBLE_EQ(c.tabStart(), 2.5);
    c.pushTabs();
    c.clearTabs();
    c.setTab(1, 6, Justify::Left, 0, false, false, false, false, 0);
    c.popTabs();
    c.tab("c");
    EXPECT_DOUBLE_EQ(c.tabStart(), 5);
    c.newLine();
    EXPECT_DOUBLE_EQ(c.tabStart(), 1);
    c.setSection(2, 3, 4, 5);
    c.home();
    EXPECT_DOUBLE_EQ(c.y(), 3);
    c.resetSection();
    EXPECT_DOUBLE_EQ(c.sectionLeft(), 1);
    c.newPage();
    EXPECT_EQ(c.pageNumber(), 2);
    EXPECT_DOUBLE_EQ(c.y(), 1);  // home on the new page
    c.newPage();
  };
  job.setStatusFormat("Printing Page %p");
  ASSERT_TRUE(job.runToStream(stream));
  EXPECT_EQ(stream.pageCount(), 3);
  EXPECT_EQ(newPages, (std::vector<int>{2, 3}));
  EXPECT_EQ(statuses, (std::vector<QString>{"Printing Page 1", "Printing Page 2", "Printing Page 3"}));
}

TEST(Canvas, AnAbortedJobStopsAndSaysSo) {
  PageStream stream;
  PrintJob job;
  job.onPrint = [&](Canvas& c) {
    for (int i = 0; i < 100 && !job.aborted(); ++i) {
      c.println(QString::number(i));
      if (i == 1) job.abort();
      c.newPage();
    }
  };
  EXPECT_FALSE(job.runToStream(stream));
  EXPECT_TRUE(job.aborted());
  EXPECT_EQ(stream.pageCount(), 2);  // no page is started once the job is aborted
}

TEST(Canvas, ACancelledPdfLeavesNoFileBehind) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("cancelled.pdf");
  {
    QFile before(pdf);  // a file of that name from before stays as it was, never half-written
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write("an older file");
  }
  auto bytesOf = [&pdf] {
    QFile f(pdf);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  PrintJob job;
  job.onPrint = [&](Canvas& c) {
    for (int i = 0; i < 5 && !job.aborted(); ++i) {
      c.println(QString::number(i));
      if (i == 1) job.abort();
      c.newPage();
    }
  };
  EXPECT_FALSE(job.runToPdf(pdf));
  EXPECT_EQ(bytesOf(), QByteArray("an older file"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cancelled.pdf")});

  PrintJob whole;
  whole.onPrint = [](Canvas& c) { c.println("done"); };
  EXPECT_TRUE(whole.runToPdf(pdf));
  EXPECT_TRUE(bytesOf().startsWith("%PDF"));
}

// A PDF the disk cannot take (a device that takes nothing stands in for a
// full disk) is a failed job, and the device is left as it is.
TEST(Canvas, APdfTheDiskCannotTakeIsAFailedJob) {
  if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  PrintJob job;
  job.onPrint = [](Canvas& c) {
    for (int i = 0; i < 40; ++i) {
      c.println(QString("page %1").arg(i));
      c.newPage();
    }
  };
  EXPECT_FALSE(job.runToPdf("/dev/full"));
  EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile()) << "the device itself was removed";
}

// Envelopes and landscape reports go through a QPrinter: the page must come
// out as wide as the paper, with the text where it was put, as in the file.
TEST(Canvas, LandscapePaperThroughAPrinterKeepsItsShape) {
  if (!toolsPresent()) GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) is missing";
  QTemporaryDir dir;
  struct Case {
    QSizeF paper;
  } cases[] = {{{9.5, 4.125}}, {{11, 8.5}}, {{8.5, 11}}};
  for (const Case& k : cases) {
    PrintJob job;
    job.setPaper(k.paper);
    job.onPrint = [](Canvas& c) {
      FontSpec f;
      f.name = "Arial";
      f.size = 12;
      c.setFont(f);
      c.textAt(7.0, 3.0, "Faraway");
    };
    const QString pdf = dir.filePath(QStringLiteral("printer-%1.pdf").arg(k.paper.width()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(job.runToPrinter(printer));

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info.readAllStandardOutput());
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble(), k.paper.width() * 72, 1) << k.paper.width();
    EXPECT_NEAR(size.captured(2).toDouble(), k.paper.height() * 72, 1) << k.paper.width();
    if (k.paper.width() > 7.5) {
      std::vector<printtest::PdfWord> words = pdfWords(pdf);
      const printtest::PdfWord* far = findWord(words, "Faraway");
      ASSERT_NE(far, nullptr) << k.paper.width();
      EXPECT_NEAR(far->box.left(), 7.0, 0.02);
      EXPECT_NEAR(far->box.top(), 3.0, 0.02);
    }
  }
}
