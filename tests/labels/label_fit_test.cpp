// What a label run does with text and elements that do not fit: six-line
// addresses print whole on Avery 5160 and 5163 (read back from the PDF),
// elements reaching past a small label are cut at its cell (no ink on the
// next label), and the run's notices say how many labels printed smaller,
// which record does not fit even at 6 points, which elements lie partly
// outside, and which records a presort leaves out.
#include <gtest/gtest.h>

#include <QImage>

#include "label_home.h"
#include "data/delivered_data.h"
#include "data/system_files.h"
#include "design/data_set_records.h"
#include "design/elements/address_label.h"
#include "design/elements/base_label.h"
#include "design/panel_kinds.h"
#include "design/screen_ppi.h"
#include "labels/label_print_loop.h"
#include "labels/label_stock_rows.h"
#include "labels/new_layout.h"
#include "print/print_job.h"

namespace {

using labels::LabelStock;
using labeltest::Address;

// Six lines, the first long: the address a 5160 label used to lose its last line to.
Address sixLines(int n) {
  Address a{"Featherstonehaugh" + std::to_string(n), "Harriet", "1200 Innovation Parkway", "Albuquerque", "NM",
            "87109-4321"};
  a.more = {{"PREFIX", "Dr."},
            {"TITLE", "Director of Procurement"},
            {"ORG", "Northwestern Regional Hospital"},
            {"STREET2", "Building C, Suite 400"}};
  return a;
}

QStringList wordsOf(const Address& a) {
  QStringList words;
  for (const std::string& part : {a.more.at("PREFIX"), a.fname, a.lname, a.more.at("TITLE"), a.more.at("ORG"),
                                  a.street, a.more.at("STREET2"), a.city, a.state, a.zip})
    words << QString::fromStdString(part).split(' ', Qt::SkipEmptyParts);
  return words;
}

LabelStock layoutStock(const std::string& description) {
  xbase::Environment env;
  data::DataSet table(env);
  EXPECT_TRUE(data::openLabelTable(table));
  for (bool more = table.first(); more; more = table.next())
    if (labels::fieldText(table, "DESCRIPT") == description) return labels::stockFromRow(table);
  ADD_FAILURE() << "no layout " << description;
  return {};
}

}  // namespace

TEST(LabelFit, SixLineAddressesPrintWholeOnAvery5160And5163) {
  labeltest::LabelHome home;
  data::prepareHome();  // the delivered catalogue
  std::vector<Address> people;
  for (int n = 1; n <= 6; ++n) people.push_back(sixLines(n));
  const std::string file = home.addressFile(people);
  ASSERT_EQ(home.labels({"--new", "Sheet"}).exitCode, 0);
  // A product number names its template.
  const auto made = home.labels({"--new", "Shipping", "--template", "5163"});
  ASSERT_EQ(made.exitCode, 0) << made.error;
  EXPECT_EQ(made.output, "labels: layout \"Shipping\" (Avery 5163  Shipping, BIN00002.L)\n");

  const struct {
    const char* layout;
    std::string notices;
  } cases[] = {
      {"Sheet", "quillvane labels: 6 labels use smaller type so that all of their text fits.\n"},
      {"Shipping", ""},
  };
  for (const auto& c : cases) {
    const QString pdf = QString::fromStdString(home.dir.file(std::string(c.layout) + ".pdf"));
    const auto run = home.labels({"--file", QString::fromStdString(file), "--layout", c.layout, "--pdf", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(run.error, c.notices) << c.layout;
    const LabelStock stock = layoutStock(c.layout);
    const auto words = labeltest::pageWords(pdf, 1);
    for (int n = 1; n <= 6; ++n) {
      const int position = n - 1;
      const auto o = labels::labelOrigin(stock, position % stock.nbrAcross, position / stock.nbrAcross);
      const QRectF cell(o.x, o.y, stock.lblWidth, stock.lblHeight);
      QStringList inside;
      for (const auto& w : words)
        if (cell.contains(QRectF(QPointF(w.x, w.y), QPointF(w.right, w.bottom)).adjusted(0.002, 0.002, -0.002, -0.002)))
          inside << w.text;
      for (const QString& word : wordsOf(people[std::size_t(n - 1)]))
        EXPECT_TRUE(inside.contains(word)) << c.layout << " label " << n << ": " << word.toStdString();
    }
  }
}

TEST(LabelFit, ElementsPastASmallLabelAreCutAtItsCellAndTheRunSaysSo) {
  labeltest::LabelHome home;
  const std::string file = home.addressFile({sixLines(1), sixLines(2), labeltest::numbered(3)});
  xbase::Environment env;
  data::DataSet records(env);
  bool indexValid = false;
  ASSERT_TRUE(data::openAddressFile(records, file, indexValid));
  design::DataSetRecords source(records);

  // A hand-made stock of 0.5 x 0.3 inch labels, and a layout made for a larger one.
  LabelStock stock;
  stock.lblWidth = 0.5f;
  stock.lblHeight = 0.3f;
  stock.nbrAcross = 4;
  stock.nbrDown = 3;
  stock.horizPitch = 0.625f;
  stock.vertPitch = 0.375f;
  stock.leftMarg = stock.topMarg = 0.5f;
  stock.sheetWidth = 3.5f;
  stock.sheetDepth = 2.0f;
  ASSERT_EQ(labels::geometryProblem(stock), "");
  const double ppi = design::PixelsPerInch();
  design::TGLabelPanel panel;
  panel.SetDataSet(&source);
  panel.resize(int(std::nearbyint(ppi * 2.625)), int(std::nearbyint(ppi)));
  panel.SetPanelState(design::TGLabelPanel::psAddressLabel);
  panel.CreateElementInRect(QRect(2, 2, int(ppi * 0.45), int(ppi * 0.25)));  // inside the small label
  panel.elements().back()->SetBounds(2, 2, int(ppi * 0.45), int(ppi * 0.25));
  auto* wide = new design::TGPLabel(&panel);
  panel.adopt(wide);
  wide->SetCaption(QStringLiteral("Season's greetings from all of us"));
  wide->SetBounds(int(ppi * 0.1), int(ppi * 0.2), int(ppi * 2.4), int(ppi * 0.3));
  panel.SetPrinting(true);
  records.first();

  labels::LabelLoopInput in;
  in.panel = &panel;
  in.records = &records;
  in.stock = stock;
  labels::LabelLoopResult result;
  print::PrintJob job;
  job.setPaper(QSizeF(stock.sheetWidth, stock.sheetDepth));
  job.onPrint = [&](print::Canvas& canvas) { result = labels::composeLabels(canvas, in); };
  print::PageStream stream;
  ASSERT_TRUE(job.runToStream(stream));
  panel.SetPrinting(false);
  EXPECT_EQ(result.records, 3);
  EXPECT_EQ(result.firstCut, 1);

  // Not a dot of ink outside the label cells.
  constexpr double dpi = 200;
  const QImage page = stream.image(0, dpi);
  int outside = 0, inside = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      if (qGray(page.pixel(x, y)) > 160) continue;
      const double ix = (x + 0.5) / dpi, iy = (y + 0.5) / dpi;
      bool inCell = false;
      for (int r = 0; r < stock.nbrDown && !inCell; ++r)
        for (int c = 0; c < stock.nbrAcross && !inCell; ++c) {
          const auto o = labels::labelOrigin(stock, c, r);
          inCell = ix >= o.x - 1 / dpi && ix <= o.x + stock.lblWidth + 1 / dpi && iy >= o.y - 1 / dpi &&
                   iy <= o.y + stock.lblHeight + 1 / dpi;
        }
      ++(inCell ? inside : outside);
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);

  const QStringList notices = job.notices();
  EXPECT_TRUE(notices.contains(
      "The text \"Season's greetings from all of us\" lies partly outside the label: it is cut at the label's edge."))
      << notices.join('\n').toStdString();
  // Labels with text cut off are not counted among those that show all of it smaller.
  EXPECT_TRUE(notices.contains("3 records do not fit their labels even at 6 points: part of their text is cut off, "
                               "ending in \"\u2026\" (the first is record 1 (Featherstonehaugh1))."))
      << notices.join('\n').toStdString();
  EXPECT_TRUE(notices.filter("smaller type").isEmpty()) << notices.join('\n').toStdString();
}

// A layout made for Avery 5160 printed on a smaller, hand-made stock: the
// block that filled the 5160 label is refitted to the small one, and whether
// refitted or left reaching past the label, a label said to be printed
// smaller shows all of its words inside its cell; the others are counted and
// the first named.
TEST(LabelFit, OnASmallerStockShrunkTextShowsWholeAndCutTextIsCounted) {
  labeltest::LabelHome home;
  Address longName{"Featherstonehaugh", "Bartholomew-Maximilian", "12 Elm St", "Boise", "ID", "83702"};
  longName.more = {{"PREFIX", "Dr."}};
  const std::vector<Address> people = {longName,
                                        {"Tremblay", "Marie-Josephine", "4471 Rue Saint-Catherine", "Burlington", "VT", "05401"},
                                        {"Wojciechowski", "Krzysztof", "880 Lakeshore Boulevard", "Milwaukee", "WI", "53202"},
                                        sixLines(4)};
  const std::string file = home.addressFile(people);
  xbase::Environment env;
  data::DataSet records(env);
  bool indexValid = false;
  ASSERT_TRUE(data::openAddressFile(records, file, indexValid));
  design::DataSetRecords source(records);

  LabelStock stock;
  stock.manufac = "USER";
  stock.lblWidth = 1.5f;
  stock.lblHeight = 0.75f;
  stock.nbrAcross = 2;
  stock.nbrDown = 2;
  stock.horizPitch = 1.75f;
  stock.vertPitch = 1.0f;
  stock.leftMarg = stock.topMarg = 0.5f;
  stock.sheetWidth = 4.5f;
  stock.sheetDepth = 3.0f;
  ASSERT_EQ(labels::geometryProblem(stock), "");
  const double ppi = design::PixelsPerInch();
  const QSize sheet5160(int(std::nearbyint(ppi * 2.625)), int(std::nearbyint(ppi))),
      small(int(std::nearbyint(ppi * 1.5)), int(std::nearbyint(ppi * 0.75)));

  const struct {
    const char* name;
    bool refit;
  } cases[] = {{"refitted to the small label", true}, {"left reaching past the small label", false}};
  for (const auto& c : cases) {
    design::TGLabelPanel panel;
    panel.SetDataSet(&source);
    panel.resize(sheet5160);
    records.first();
    labels::addFirstAddressBlock(panel.Document(), panel.size(), panel.PanelFont());
    panel.RefreshDataValues();
    ASSERT_EQ(panel.elements().size(), 1u);
    design::TGGraphicControl* block = panel.elements().front();
    // Sized to a long record, as the designer sizes a block to its record: past the 5160 label's edge.
    block->SetStoredBounds(QRect(5, 5, sheet5160.width() + 40, sheet5160.height() - 15));
    panel.resize(small);
    if (c.refit) {
      labels::refitFillingBlocks(panel.Document(), sheet5160, small);
      EXPECT_EQ(block->StoredBounds(), QRect(5, 5, small.width() - 15, small.height() - 15)) << c.name;
    }
    panel.SetPrinting(true);
    records.first();
    labels::LabelLoopInput in;
    in.panel = &panel;
    in.records = &records;
    in.stock = stock;
    labels::LabelLoopResult result;
    print::PrintJob job;
    job.setPaper(QSizeF(stock.sheetWidth, stock.sheetDepth));
    job.onPrint = [&](print::Canvas& canvas) { result = labels::composeLabels(canvas, in); };
    const QString pdf = QString::fromStdString(home.dir.file(std::string("small") + (c.refit ? "1" : "2") + ".pdf"));
    ASSERT_TRUE(job.runToPdf(pdf));
    panel.SetPrinting(false);
    EXPECT_EQ(result.records, 4);
    EXPECT_EQ(result.shrunk + result.cut, 4) << c.name << ": every one of these addresses needs a smaller size";

    const auto words = labeltest::pageWords(pdf, 1);
    long whole = 0;
    std::vector<int> notWhole;
    for (int n = 0; n < 4; ++n) {
      const auto o = labels::labelOrigin(stock, n % stock.nbrAcross, n / stock.nbrAcross);
      const QRectF cell(o.x, o.y, stock.lblWidth, stock.lblHeight);
      QStringList inside;
      for (const auto& w : words)
        if (cell.contains(QRectF(QPointF(w.x, w.y), QPointF(w.right, w.bottom)).adjusted(0.002, 0.002, -0.002, -0.002)))
          inside << w.text;
      const Address& a = people[std::size_t(n)];
      QStringList expected;
      for (const std::string& part : {a.fname, a.lname, a.street, a.city, a.state, a.zip})
        expected << QString::fromStdString(part).split(' ', Qt::SkipEmptyParts);
      for (const auto& [field, value] : a.more) expected << QString::fromStdString(value).split(' ', Qt::SkipEmptyParts);
      bool all = true;
      for (const QString& word : expected) all = all && inside.contains(word);
      if (all) ++whole;
      else notWhole.push_back(n + 1);
    }
    // Shrunk means shown whole: no more labels are said to be smaller than show all their words.
    EXPECT_LE(result.shrunk, whole) << c.name;
    // Every label that does not show all its words is counted among those cut, the first named.
    EXPECT_GE(result.cut, long(notWhole.size())) << c.name;
    if (!notWhole.empty()) {
      EXPECT_GE(result.firstCut, 1) << c.name;
      EXPECT_LE(result.firstCut, notWhole.front()) << c.name;
    }
    // The refitted block holds the four-line addresses whole.
    if (c.refit) {
      EXPECT_GE(whole, 3) << c.name;
    }
  }
}

// Six-line addresses with names of many lengths on 1.5 x 0.75 inch labels,
// printed headless to a PDF and read back: the run's notices count exactly
// the labels whose text is not whole inside the address block on paper (a
// line missing, or a word reaching past the block), name the first of them,
// and count the rest as printed smaller.
TEST(LabelFit, TheCutNoticeCountsExactlyTheLabelsCutOnPaper) {
  labeltest::LabelHome home;
  data::prepareHome();  // the delivered catalogue
  const std::string longest = "Featherstonehaugh-Cholmondeley";  // as long as a last name may be
  std::vector<Address> people;
  for (int n = 0; n < 40; ++n) {
    Address a = sixLines(n);
    a.lname = longest.substr(0, 10 + std::size_t(n) / 2);
    a.fname = n % 2 ? "Harriet" : "Bartholomew";
    people.push_back(a);
  }
  const std::string file = home.addressFile(people);
  const auto made = home.labels({"--new", "Small", "--template", "Begalabel V-100  Elliptical"});
  ASSERT_EQ(made.exitCode, 0) << made.error;
  const QString pdf = QString::fromStdString(home.dir.file("small.pdf"));
  const auto run = home.labels({"--file", QString::fromStdString(file), "--layout", "Small", "--pdf", pdf});
  ASSERT_EQ(run.exitCode, 0) << run.error;
  const LabelStock stock = layoutStock("Small");
  ASSERT_NEAR(stock.lblWidth, 1.5, 1e-6);
  ASSERT_NEAR(stock.lblHeight, 0.75, 1e-6);

  // The block a new layout makes, in inches on its label.
  const double ppi = design::PixelsPerInch();
  const int w = int(std::nearbyint(ppi * stock.lblWidth)), h = int(std::nearbyint(ppi * stock.lblHeight));
  const QRectF block(labels::kFirstBlockInset / ppi, labels::kFirstBlockInset / ppi,
                     (w - labels::kFirstBlockInset - labels::kFirstBlockMargin) / ppi,
                     (h - labels::kFirstBlockInset - labels::kFirstBlockMargin) / ppi);
  const int perSheet = stock.nbrAcross * stock.nbrDown;
  std::vector<std::vector<labeltest::PdfWord>> pages;
  long cut = 0, firstCut = 0;
  for (int n = 0; n < int(people.size()); ++n) {
    const int page = n / perSheet, position = n % perSheet;
    while (int(pages.size()) <= page) pages.push_back(labeltest::pageWords(pdf, int(pages.size()) + 1));
    const auto o = labels::labelOrigin(stock, position % stock.nbrAcross, position / stock.nbrAcross);
    // Glyph boxes are measured to a thousandth or so.
    const QRectF room = block.translated(o.x, o.y).adjusted(-0.003, -0.003, 0.003, 0.003);
    const QRectF cell(o.x, o.y, stock.lblWidth, stock.lblHeight);
    QStringList inside;
    for (const auto& word : pages[std::size_t(page)]) {
      const QRectF r(QPointF(word.x, word.y), QPointF(word.right, word.bottom));
      if (!cell.intersects(r)) continue;
      // Past the block's sides is cut; below it, a descender the block's edge trims is still read.
      if (r.left() >= room.left() && r.right() <= room.right() && r.top() >= room.top() && r.top() < room.bottom())
        inside << word.text;
    }
    bool whole = true;
    for (const QString& word : wordsOf(people[std::size_t(n)])) whole = whole && inside.contains(word);
    if (!whole) {
      ++cut;
      if (firstCut == 0) firstCut = n + 1;
    }
  }
  ASSERT_GT(cut, 0) << "the longest names do not fit even at 6 points";
  ASSERT_LT(cut, long(people.size())) << "the shorter ones print whole";
  const std::string name = people[std::size_t(firstCut - 1)].lname;
  EXPECT_EQ(run.error, "quillvane labels: " + std::to_string(long(people.size()) - cut) +
                           " labels use smaller type so that all of their text fits.\n"
                           "quillvane labels: " + std::to_string(cut) +
                           " records do not fit their labels even at 6 points: part of their text is cut off, ending in "
                           "\"\u2026\" (the first is record " + std::to_string(firstCut) + " (" + name + ")).\n");
}

TEST(LabelFit, APresortedRunSaysWhichRecordsItLeftOutAndWhy) {
  labeltest::LabelHome home;
  std::vector<Address> people;
  for (int n = 1; n <= 3; ++n) people.push_back(labeltest::numbered(n));
  for (const char* zip : {"", "     ", "K1A 0B1"}) {
    Address a = labeltest::numbered(int(people.size()) + 1);
    a.zip = zip;
    people.push_back(a);
  }
  const std::string file = home.addressFile(people);
  ASSERT_EQ(home.labels({"--new", "Address"}).exitCode, 0);
  const QString pdf = QString::fromStdString(home.dir.file("presorted.pdf"));
  const auto run =
      home.labels({"--file", QString::fromStdString(file), "--layout", "Address", "--pdf", pdf, "--presort"});
  ASSERT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(run.output.substr(0, 12), "labels: 3 re");
  EXPECT_EQ(run.error,
            "quillvane labels: 2 records were not printed: a presorted run takes only US ZIP codes, and they have no "
            "ZIP code.\n"
            "quillvane labels: 1 record was not printed: a presorted run takes only US ZIP codes, and it has a ZIP "
            "code that is not a US one.\n");
}
