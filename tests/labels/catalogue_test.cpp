// The stock catalogue as delivered, and the template dialog's query, entries
// and search, as pure functions.
#include <QImage>
#include <set>

#include "../data/data_test_support.h"
#include "data/delivered_data.h"
#include "data/system_files.h"
#include "labels/label_design_screen.h"
#include "labels/label_stock_rows.h"
#include "labels/template_filter.h"

using namespace labels;

// Checks the delivered label-stock catalogue and the template dialog's pure helpers without
// opening any window. The first test prepares data in a private test home, opens the template
// table and checks every row's fields, duplicates, geometry and art. The second checks the
// pictures artPicture draws. The rest compare the dialog's helpers with fixed tables of cases: the
// manufacturer list, the filter text built from an entry and a product index, the starting
// selections for a layout, and the free-text search.
TEST(Catalogue, EveryRowIsAPrintableStockWithMakerProductPaperAndShape) {
  qvtest::TestHome home;
  data::prepareHome();
  xbase::Environment env;
  data::DataSet t(env);
  ASSERT_TRUE(data::openTemplateTable(t));
  int rows = 0;
  // descriptions catches repeats; makers and papers are only counted or looked up after the loop.
  std::set<std::string> makers, descriptions, papers;
  const std::set<std::string> products = {"ADDRESS/SHIPPING LABELS", "CARD PRODUCTS",  "DISKETTE LABELS",
                                          "FILE FOLDER LABELS",      "INDEX PRODUCTS", "MISCELLANEOUS"};
  for (bool on = t.first(); on; on = t.next()) {
    ++rows;
    const LabelStock s = stockFromRow(t);
    SCOPED_TRACE(s.descript);
    // set::insert gives false in .second when the description is already there, so a duplicate row
    // fails with "twice".
    EXPECT_TRUE(descriptions.insert(s.descript).second) << "twice";
    EXPECT_LE(s.descript.size(), 50u);
    EXPECT_FALSE(s.manufac.empty());
    EXPECT_TRUE(products.count(s.prodType));
    EXPECT_TRUE(s.lblShape == "RR" || s.lblShape == "SR" || s.lblShape == "EL");
    EXPECT_TRUE(std::set<std::string>({"LJ", "IJ", "DM", "LP"}).count(s.printer));
    papers.insert(s.paperSize);
    makers.insert(s.manufac);
    EXPECT_GE(s.nbrAcross, 1);
    EXPECT_LE(s.nbrAcross, 10);
    EXPECT_GE(s.nbrDown, 1);
    EXPECT_LE(s.nbrDown, 30);
    // Every label lies on its sheet (the catalogue's sizes are rounded to a few hundredths).
    const double right = s.leftMarg + (s.nbrAcross - 1) * s.horizPitch + (s.nbrAcross > 1 ? s.midExtraX : 0) + s.lblWidth;
    // The far edge of the last label is the margin plus one pitch per label after the first, plus
    // midExtra once when there are at least two labels, plus the label's size. For example, margin
    // 0.188, pitch 2.75, three across, no mid gap and width 2.625 give 8.313, inside an 8.5 sheet.
    const double bottom = s.topMarg + (s.nbrDown - 1) * s.vertPitch + (s.nbrDown > 1 ? s.midExtraY : 0) + s.lblHeight;
    // The 0.05 slack absorbs the catalogue's rounding.
    EXPECT_LE(right, s.sheetWidth + 0.05);
    EXPECT_LE(bottom, s.sheetDepth + 0.05);
    // An empty art field means no picture, so only named art is drawn.
    if (!s.art.empty()) {
      EXPECT_FALSE(artPicture(s.art, QSize(20, 20)).isNull()) << s.art;
    }
  }
  EXPECT_GE(rows, 1400);  // every sheet and roll of the glabels-data catalogue that fits 10 x 30
  EXPECT_GE(makers.size(), 20u);
  for (const char* p : {"LTR", "A4", "A5", "USERP"}) EXPECT_TRUE(papers.count(p)) << p;
  // The stock "New" starts from is there with Avery's figures.
  LabelStock avery;
  // The description must match exactly, including the double space. The last matching row wins,
  // and EXPECT_FLOAT_EQ compares within a few ULPs.
  for (bool on = t.first(); on; on = t.next())
    if (labels::fieldText(t, "DESCRIPT") == "Avery 5160  Address") avery = stockFromRow(t);
  EXPECT_EQ(avery.descript, "Avery 5160  Address");
  EXPECT_FLOAT_EQ(avery.leftMarg, 0.188f);
  EXPECT_FLOAT_EQ(avery.horizPitch, 2.75f);
}

TEST(Catalogue, ArtPicturesAreLightGreyOnWhiteAtTheLabelSize) {
  // 264 x 264 is passed as the target size, and the result must come back at exactly that size.
  const QImage art = artPicture("av5196.bmp", QSize(264, 264));
  ASSERT_FALSE(art.isNull());
  EXPECT_EQ(art.size(), QSize(264, 264));
  std::set<QRgb> colours;
  for (int y = 0; y < art.height(); ++y)
    for (int x = 0; x < art.width(); ++x) colours.insert(art.pixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(colours, (std::set<QRgb>{0xFFFFFF, 0xC0C0C0}));
  // A name without extension in another case still finds the file. A smaller size gives the
  // top-left part rather than a scaled picture.
  EXPECT_EQ(artPicture("AV5196", QSize(100, 50)).size(), QSize(100, 50));  // the top-left part
  EXPECT_TRUE(artPicture("NOSUCH.BMP", QSize(10, 10)).isNull());
  for (const char* name : {"AV12295", "AV12297", "AV2180",  "AV4160", "AV4161", "AV4168", "AV4169",
                           "AV4266",  "AV5097",  "AV5196",  "AV5198", "AV5305", "AV5385", "AV5386",
                           "AV5391",  "AV5766",  "AV5776",  "AV5824", "AV5895", "AV5896", "AV8166",
                           "AVWSD5",  "AVWSD8",  "AVWSI13", "AVWSI15"})
    EXPECT_FALSE(artPicture(name, QSize(10, 10)).isNull()) << name;
}

TEST(TemplateFilter, PartsWithTheirBlanksJoinedByAnd) {
  // Six names give six entries: AVERY becomes three (LJ, IJ and DM, as the filter cases show), and
  // COSTAR, HERMA and ZWECKFORM give one each. The blank-padded HERMA and USER add none, and names
  // are shown in title case.
  const auto entries = manufacturerEntries({"AVERY", "COSTAR", "HERMA", "ZWECKFORM", "HERMA  ", "USER"});
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[4].text, "Herma");
  EXPECT_EQ(entries[5].text, "Zweckform");
  // entry is an index into entries or -1 for none. product is a product-type index. european adds
  // the paper-size test.
  struct Case {
    int entry, product;
    bool european;
    std::string filter;
  } cases[] = {
      {0, 0, false, " UPPER(manufac)=\"AVERY\"  and  UPPER(printer)=\"LJ\"  and  UPPER(PRODTYPE)=\"ADDRESS/SHIPPING LABELS\" "},
      {1, 6, false, " UPPER(manufac)=\"AVERY\"  and  UPPER(printer)=\"IJ\" "},
      {2, 2, false, " UPPER(manufac)=\"AVERY\"  and  UPPER(printer)=\"DM\"  and  UPPER(PRODTYPE)=\"DISKETTE LABELS\" "},
      {3, 5, true, " UPPER(manufac)=\"COSTAR\"  and  UPPER(printer)=\"LP\"  and  UPPER(PRODTYPE)=\"MISCELLANEOUS\"  and "
                   " (\"A4\"$UPPER(PAPERSIZE) OR \"A5\"$UPPER(PAPERSIZE))"},
      {4, 6, true, " UPPER(manufac)=\"HERMA\"  and  (\"A4\"$UPPER(PAPERSIZE) OR \"A5\"$UPPER(PAPERSIZE))"},
      {-1, 6, false, ""},
      {-1, 1, false, " UPPER(PRODTYPE)=\"CARD PRODUCTS\" "},
  };
  // Each part is padded with single spaces and joined by "and". Product 6 adds no PRODTYPE part,
  // so no entry with product 6 gives "". The paper test uses $, substring containment, so either
  // A4 or A5 in PAPERSIZE matches.
  for (const Case& c : cases)
    EXPECT_EQ(templateFilter(c.entry < 0 ? nullptr : &entries[std::size_t(c.entry)], c.product, c.european), c.filter)
        << c.entry << " " << c.product;
}

TEST(TemplateFilter, WhereALayoutStarts) {
  const auto entries = manufacturerEntries({"AVERY", "HERMA"});
  struct Case {
    const char* maker;
    const char* printer;
    int entry;
  } cases[] = {{"AVERY", "LJ", 0}, {"AVERY", "IJ", 1}, {"AVERY", "DM", 2}, {"AVERY", "LP", 0},
               {"COSTAR", "LP", 3}, {"HERMA", "LJ", 4}, {"NEBS", "LJ", 0}, {"USER", "", 0}};
  // An unknown maker (NEBS), USER, or Avery with a printer it has no entry for (LP) all start at
  // 0. COSTAR and HERMA map to 3 and 4 here even though only AVERY and HERMA were passed.
  for (const Case& c : cases) EXPECT_EQ(initialManufacturer(entries, c.maker, c.printer), c.entry) << c.maker << c.printer;
  EXPECT_EQ(initialProductType("CARD PRODUCTS"), 1);
  EXPECT_EQ(initialProductType("MISCELLANEOUS"), 5);
  // An empty or unknown product type gives 6, the index the filter treats as no product clause.
  EXPECT_EQ(initialProductType(""), 6);
  EXPECT_EQ(initialProductType("ENVELOPES"), 6);
}

TEST(TemplateFilter, SearchByProductNumberOrLabelSize) {
  struct Case {
    const char* search;
    bool matches;  // against "Avery 5160  Address", 2.625 x 1 in
  } cases[] = {{"", true},          {"5160", true},         {"avery 516", true},    {"5161", false},
               {"1 x 2.625", true}, {"2.625 x 1", true},    {"2 5/8 x 1 in", true}, {"2 5/8\" x 1\"", true},
               {"1x2.63", true},    {"25.4 x 66.7 mm", true}, {"25 x 67 mm", true}, {"24 x 67 mm", false}, {"1 x 4", false},
               {"x", false},        {"1/0 x 1", false}};
  // Inches and millimetres are both tried in either order: 2.625 x 1 in is 66.675 x 25.4 mm, so 25
  // x 67 mm matches but 24 x 67 mm does not. 2.63 matches 2.625 after rounding. A bare "x" or a
  // zero denominator never matches.
  for (const Case& c : cases)
    EXPECT_EQ(templateMatchesSearch(QString::fromUtf8(c.search), "Avery 5160  Address", 2.625, 1.0), c.matches)
        << c.search;
}

// Sizes typed without a unit are read in inches and in millimetres, so a
// metric roll is found without "mm"; a unit after either length holds for
// both; a roll whose description names its nominal size is found by it.
TEST(TemplateFilter, SizesTypedWithoutAUnitFindMetricAndInchStocks) {
  struct Stock {
    const char* descript;
    double width, height;
  };
  // 3.542 x 1.139 in is about 89.97 x 28.93 mm, so "29 x 90" finds this roll by its size in
  // millimetres.
  const Stock roll{"Brother DK-1201  Standard Address 29mm x 90mm", 3.542, 1.139};
  // 1.020 x 3.303 in is about 25.9 x 83.9 mm, so this roll is found only through the "29mm x 90mm"
  // in its description. An explicit "in" still rules that out.
  const Stock oldRoll{"Brother DK-11201-old  Standard Address 29mm x 90mm", 1.020, 3.303};  // printable stretch
  const Stock sheet{"Avery 5160  Address", 2.625, 1.0};
  const struct {
    const char* search;
    const Stock* stock;
    bool matches;
  } cases[] = {
      {"29 x 90", &roll, true},     {"29x90", &roll, true},         {"90 x 29", &roll, true},
      {"29 X 90 MM", &roll, true},  {"29mm x 90", &roll, true},     {"29 x 90 in", &roll, false},
      {"29 x 91", &roll, false},    {"29x90", &oldRoll, true},      {"29 x 90 mm", &oldRoll, true},
      {"29 x 90 in", &oldRoll, false}, {"1 x 2.625", &sheet, true}, {"1x2.625", &sheet, true},
      {"25 x 67", &sheet, true},    {"29 x 90", &sheet, false},     {"1 x 2.625 mm", &sheet, false},
  };
  // The sheet case shows the reverse: "1 x 2.625" matches as inches, but forcing "mm" makes it
  // fail.
  for (const auto& c : cases)
    EXPECT_EQ(templateMatchesSearch(QString::fromUtf8(c.search), c.stock->descript, c.stock->width, c.stock->height),
              c.matches)
        << c.search << " / " << c.stock->descript;
}
