// Label runs with an Intelligent Mail barcode under the address block,
// through the `labels` command into a PDF: every record of a 1,000-record
// file gets the code of its own record number and ZIP+4 (bars read back
// from the printed pages), and wrong identifiers in the layout file print
// no bars and are said once on standard error.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "design/element_menus.h"
#include "data/delivered_data.h"
#include "design/elements/imail_code.h"
#include "design/elements/imail_element.h"
#include "design/panel_kinds.h"
#include "design/screen_ppi.h"
#include "label_home.h"
#include "labels/label_stock.h"

namespace {

using design::ImbRouting;

constexpr int kDpi = 300;

std::string zipOf(int n) {
  char zip[16];
  std::snprintf(zip, sizeof zip, "%05d-%04d", 10000 + (n * 7919) % 89999, (n * 31) % 10000);
  return zip;
}

std::string streetOf(int n) { return std::to_string(100 + n) + " Main St"; }

// Adds a barcode (record-number serials, ZIP+4 and delivery point) at
// (10, 110) pixels of the layout, below an address block made 100 pixels
// high; answers the barcode's top-left corner in inches from the label's.
struct Placement {
  double x = 0, y = 0;
};
Placement addBarcode(const std::string& layoutFile, const QString& mailerId) {
  design::TGLabelPanel panel;
  panel.LoadFromFile(layoutFile);
  EXPECT_EQ(panel.elements().size(), 1u);
  design::TGGraphicControl* block = panel.elements().front();
  block->SetBounds(block->Left(), block->Top(), block->Width(), 100);
  auto* bar = new design::TGIntelligentMailBarCode(panel.Owner());
  design::BuildMenu(bar);
  bar->SetBarcodeIdentifier(QStringLiteral("00"));
  bar->SetServiceType(QStringLiteral("300"));
  bar->SetMailerIdentifier(mailerId);
  bar->SetSerialSource(design::ImbSerialSource::RecordNumber);
  bar->SetZipCodeField(QStringLiteral("ZIP"));
  bar->SetAddressField(QStringLiteral("STREET"));
  bar->SetRoutingCode(ImbRouting::ElevenDigit);
  panel.PlaceNewElement(bar, QRect(10, 110, 283, 14));
  const double ppi = design::PixelsPerInch();
  const Placement at{bar->Left() / ppi, bar->Top() / ppi};
  panel.SaveToFile(layoutFile);
  return at;
}

// The four states of the bars whose top-left corner is at `left`, `top`
// (pixels) of a page image at kDpi: each bar found at its leading edge on
// the tracker's middle line, then looked at above and below the tracker.
std::string readBars(const QImage& image, int left, int top) {
  auto dark = [&](double x, double y) {
    const int px = int(std::lround(x)), py = int(std::lround(y));
    return image.rect().contains(px, py) && qGray(image.pixel(px, py)) < 128;
  };
  const double tracker = top + (design::kImbExtender + design::kImbTracker / 2) * kDpi;
  const double up = top + design::kImbExtender / 2 * kDpi;
  const double down = top + (design::kImbFullBar - design::kImbExtender / 2) * kDpi;
  const double into = design::kImbBarWidth / 2 * kDpi;
  std::string letters;
  for (int x = left - 10; x < left + int(3.1 * kDpi) && x < image.width(); ++x)
    if (dark(x, tracker) && !dark(x - 1, tracker)) {
      const bool a = dark(x + into, up), d = dark(x + into, down);
      letters.push_back(a && d ? 'F' : a ? 'A' : d ? 'D' : 'T');
    }
  return letters;
}

class LabelImb : public ::testing::Test {
 protected:
  void SetUp() override {
    data::prepareHome();  // the template catalogue
    auto made = home.labels({"--new", "Mail", "--template", "Avery 5163  Shipping"});
    ASSERT_EQ(made.exitCode, 0) << made.error;
    std::vector<labeltest::Address> records;
    for (int n = 1; n <= 1000; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "Rec%04d", n);
      records.push_back({name, "Ann", streetOf(n), "Boise", "ID", zipOf(n)});
    }
    file = home.addressFile(records);
  }
  QString pdf() { return QString::fromStdString(home.dir.file("imb.pdf")); }

  labeltest::LabelHome home;
  std::string file;
};

TEST_F(LabelImb, EveryRecordOfAThousandPrintsItsOwnCode) {
  const Placement at = addBarcode(home.sysdata("BIN00001.L"), QStringLiteral("123456"));
  const auto run = home.labels({"--file", QString::fromStdString(file), "--layout", "Mail", "--pdf", pdf()});
  ASSERT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(run.error, "") << "no barcode was refused";
  EXPECT_EQ(run.output, "labels: 1000 records, 1000 labels, 0 break labels, 100 pages -> " + pdf().toStdString() + "\n");

  // The address block prints above the bars: the names of a label on the first and the last page.
  auto named = [&](int page, const QString& name) {
    for (const auto& w : labeltest::pageWords(pdf(), page))
      if (w.text == name) return w.bottom;
    return -1.0;
  };
  const labels::LabelStock stock{.descript = {}, .printer = "LJ", .lblHeight = 2.0f, .lblWidth = 4.0f,
                                 .nbrAcross = 2, .nbrDown = 5, .topMarg = 0.5f, .leftMarg = 0.163f,
                                 .horizPitch = 4.188f, .vertPitch = 2.0f};
  const double firstBottom = named(1, QStringLiteral("Rec0001"));
  ASSERT_GT(firstBottom, 0) << "no name on page 1";
  EXPECT_LT(firstBottom, stock.topMarg + at.y);
  EXPECT_GT(named(100, QStringLiteral("Rec1000")), 0) << "no name on the last page";

  // Each position of the sheet cut out of all 100 pages at once; label k holds record k + 1.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  int read = 0;
  std::vector<std::string> wrong;
  for (int position = 0; position < 10; ++position) {
    const auto o = labels::labelOrigin(stock, position % 2, position / 2);
    const int left = int(std::lround((o.x + at.x) * kDpi)), top = int(std::lround((o.y + at.y) * kDpi));
    const int cropX = left - 30, cropY = top - 15;
    const QString prefix = dir.filePath(QStringLiteral("p%1").arg(position));
    QProcess p;
    p.start("pdftoppm", {"-r", QString::number(kDpi), "-gray", "-x", QString::number(cropX), "-y",
                         QString::number(cropY), "-W", QString::number(int(3.2 * kDpi)), "-H", "75", pdf(), prefix});
    if (!p.waitForStarted()) GTEST_SKIP() << "pdftoppm is missing";
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("p%1-*.pgm").arg(position)}, QDir::Files,
                                                         QDir::Name);
    ASSERT_EQ(pages.size(), 100);
    for (int page = 0; page < 100; ++page) {
      const int recno = page * 10 + position + 1;
      char serial[16];
      std::snprintf(serial, sizeof serial, "%09d", recno);
      const auto bars = design::imbBars(std::string("00300123456") + serial,
                                        design::routingCode(zipOf(recno), streetOf(recno), ImbRouting::ElevenDigit));
      ASSERT_TRUE(bars);
      const QImage image(dir.filePath(pages[page]));
      ASSERT_FALSE(image.isNull());
      const std::string got = readBars(image, left - cropX, top - cropY);
      if (got != design::imbLetters(*bars)) wrong.push_back("record " + std::to_string(recno) + ": " + got);
      ++read;
      QFile::remove(dir.filePath(pages[page]));
    }
  }
  EXPECT_EQ(read, 1000);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " codes read wrong, first " << wrong.front();
}

TEST_F(LabelImb, AWrongMailerIdentifierPrintsNoBarsAndIsSaidOnce) {
  addBarcode(home.sysdata("BIN00001.L"), QStringLiteral("12345"));
  const auto run = home.labels({"--file", QString::fromStdString(file), "--layout", "Mail", "--pdf", pdf(),
                                "--limit", "25"});
  ASSERT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(run.output, "labels: 25 records, 25 labels, 0 break labels, 3 pages -> " + pdf().toStdString() + "\n");
  EXPECT_EQ(run.error,
            "quillvane labels: Intelligent Mail barcode not printed: "
            "The mailer identifier must be 6 digits, or 9 digits beginning with 9.\n");
}

}  // namespace
