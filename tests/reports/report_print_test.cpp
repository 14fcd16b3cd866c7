// Printed reports read back from their PDFs: the built-in reports' columns
// and lines, codes and memo; the record printout; user-defined reports with
// their bands, shading, memo breaking and grouped lists; and runs that must
// end however tall their bands are.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <set>

#include "report_home.h"
#include "data/address_file.h"
#include "design/data_set_records.h"
#include "design/panel_kinds.h"
#include "print/print_job.h"
#include "reports/builtin_reports.h"
#include "reports/report_settings_stream.h"
#include "reports/user_report.h"

using namespace reports;
using labeltest::Address;
using labeltest::PdfWord;

namespace {

const PdfWord* word(const std::vector<PdfWord>& words, const QString& text) {
  for (const PdfWord& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

QStringList texts(const std::vector<PdfWord>& words) {
  QStringList t;
  for (const PdfWord& w : words) t << w.text;
  return t;
}

Address person(const std::string& lname, const std::string& fname, std::map<std::string, std::string> more = {}) {
  Address a{lname, fname, "12 Elm St", "Springfield", "IL", "62701"};
  a.more = std::move(more);
  return a;
}

class Reports : public ::testing::Test {
 protected:
  QString pdf(const char* name) { return QString::fromStdString(home.dir.file(name)); }
  reporttest::ReportHome home;
};

TEST(ReportTexts, NamesAndCityLines) {
  struct Case {
    QString got, want;
  };
  const Case cases[] = {
      {reportName("Smith", "John", "Q"), "Smith, John Q."},
      {reportName("Smith", "John", ""), "Smith, John "},
      {reportName("", "John", "Q"), ", John Q."},
      {reportName("  Smith", " John", " Q"), "Smith, John Q."},
      {report4Name("Smith", "Dr", "John", "Q"), "Smith, Dr John Q."},
      {report4Name("Smith", "", "John", "Q"), "Smith,  John Q."},
      {report1CityLine("Springfield", "IL", "62701"), "Springfield, IL  62701 "},
      {report4CityLine("Springfield", "IL", "62701"), "Springfield, IL, 62701"},
      {report4CityLine("", "IL", "62701"), ", IL, 62701"},
      {report1CityLine("", "", ""), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(Reports, ReportOneColumnsStartWhereTheyShould) {
  home.addressFile({person("Smith", "John", {{"PHONE", "555-0100"}})});
  const auto out = home.report({"--file", QString::fromStdString(home.data("ADD0001.DBF")), "--builtin", "1",
                                "--pdf", pdf("r1.pdf")});
  ASSERT_EQ(out.exitCode, 0) << out.error;
  const auto words = labeltest::pageWords(pdf("r1.pdf"), 1);
  // Each column's text starts its inner margin (0.02 inch) after the column.
  const std::pair<const char*, double> starts[] = {{"Name", 1.0},        {"Address", 2.75}, {"City/St/Zip", 4.9},
                                                   {"Phone", 6.9},       {"Smith,", 1.0},   {"12", 2.75},
                                                   {"Springfield,", 4.9}, {"555-0100", 6.9}};
  for (const auto& [text, inch] : starts) {
    const PdfWord* w = word(words, text);
    ASSERT_TRUE(w) << text << " in " << texts(words).join(' ').toStdString();
    EXPECT_NEAR(w->x, inch + 0.02, 0.02) << text;
  }
  EXPECT_TRUE(word(words, "Report"));
  EXPECT_TRUE(word(words, "Page"));
  // The rows begin under the rule at 1.5 inches.
  EXPECT_GT(word(words, "Smith,")->y, 1.5);
  EXPECT_LT(word(words, "Smith,")->y, 1.7);
}

TEST_F(Reports, ReportFourColumnsAndLines) {
  home.addressFile({person("Smith", "John",
                           {{"ORG", "Acme"}, {"TITLE", "Owner"}, {"COUNTRY", "USA"}, {"PHONE", "555-0100"},
                            {"EMAIL", "js@example.com"}, {"DATE", "20240131"}, {"PREFIX", "Dr"}})});
  const auto out = home.report({"--file", QString::fromStdString(home.data("ADD0001.DBF")), "--builtin", "4",
                                "--pdf", pdf("r4.pdf")});
  ASSERT_EQ(out.exitCode, 0) << out.error;
  const auto words = labeltest::pageWords(pdf("r4.pdf"), 1);
  const std::pair<const char*, double> starts[] = {
      {"Name", 1.0},   {"Street", 1.5},  {"City/State/Zip", 3.75}, {"Country", 6.75}, {"Smith,", 1.0},
      {"Owner,", 3.75}, {"12", 1.5},     {"Springfield,", 3.75},   {"USA", 6.75},     {"Ph:", 1.5},
      {"js@example.com", 3.75},          {"20240131", 6.75}};
  for (const auto& [text, inch] : starts) {
    const PdfWord* w = word(words, text);
    ASSERT_TRUE(w) << text << " in " << texts(words).join(' ').toStdString();
    EXPECT_NEAR(w->x, inch + 0.02, 0.02) << text;
  }
  // Three lines a record, one under the other.
  EXPECT_LT(word(words, "Smith,")->y, word(words, "12")->y);
  EXPECT_LT(word(words, "12")->y, word(words, "Ph:")->y);
}

TEST_F(Reports, SoftSeekLeavesOutWhatSortsBeforeZero) {
  home.addressFile({person("Young", "Ann"), person("", "Nobody"), person("Adams", "Bea", {{"ORG", "Zeta"}}),
                    person("Cole", "Cy", {{"ORG", "Acme"}})});
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  ASSERT_EQ(home.report({"--file", file, "--builtin", "1", "--pdf", pdf("a.pdf")}).exitCode, 0);
  const QString one = texts(labeltest::pageWords(pdf("a.pdf"), 1)).join(' ');
  EXPECT_FALSE(one.contains("Nobody"));
  EXPECT_LT(one.indexOf("Adams,"), one.indexOf("Cole,"));
  EXPECT_LT(one.indexOf("Cole,"), one.indexOf("Young,"));
  // Report 3: by organisation, only records that have one.
  ASSERT_EQ(home.report({"--file", file, "--builtin", "3", "--pdf", pdf("c.pdf")}).exitCode, 0);
  const QString three = texts(labeltest::pageWords(pdf("c.pdf"), 1)).join(' ');
  EXPECT_FALSE(three.contains("Young"));
  EXPECT_LT(three.indexOf("Acme"), three.indexOf("Zeta"));
  // Report 4 starts at the first record and leaves no one out.
  ASSERT_EQ(home.report({"--file", file, "--builtin", "4", "--pdf", pdf("d.pdf")}).exitCode, 0);
  EXPECT_EQ(texts(labeltest::pageWords(pdf("d.pdf"), 1)).count("Elm"), 4);
}

TEST_F(Reports, CodesAndMemoUnderTheRecord) {
  std::string memo;
  for (int i = 1; i <= 120; ++i) memo += "Memo line " + std::to_string(i) + "\r\n";
  home.addressFile({person("Able", "Ann", {{"CODES", "VIP"}, {"MEMO", memo}}), person("Baker", "Bo")});
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  ASSERT_EQ(home.report({"--file", file, "--builtin", "2", "--codes", "--memo", "--pdf", pdf("m.pdf")}).exitCode, 0);
  const auto info = labeltest::pdfInfo(pdf("m.pdf"));
  ASSERT_GE(info.pages, 2);  // the memo runs on to further pages
  const auto first = labeltest::pageWords(pdf("m.pdf"), 1);
  const QString one = texts(first).join(' ');
  EXPECT_TRUE(one.contains("Codes: VIP"));
  EXPECT_EQ(one.count("Codes:"), 1);  // Baker has none
  const auto second = labeltest::pageWords(pdf("m.pdf"), 2);
  EXPECT_TRUE(texts(second).join(' ').contains("Page 2"));
  EXPECT_TRUE(texts(second).contains("Organization"));  // under a fresh page header
  const QString last = texts(labeltest::pageWords(pdf("m.pdf"), info.pages)).join(' ');
  EXPECT_TRUE(last.contains("Memo line 120"));
  EXPECT_TRUE(last.contains("Baker,"));
  // Every memo line once, none lost at a page break.
  int lines = 0;
  for (int p = 1; p <= info.pages; ++p) lines += texts(labeltest::pageWords(pdf("m.pdf"), p)).count("Memo");
  EXPECT_EQ(lines, 120);
  // Memo lines keep to the rows between the rules.
  for (const PdfWord& w : first) EXPECT_LT(w.bottom, 10.05) << w.text.toStdString();
  // Without the switches neither shows.
  ASSERT_EQ(home.report({"--file", file, "--builtin", "2", "--pdf", pdf("n.pdf")}).exitCode, 0);
  EXPECT_FALSE(texts(labeltest::pageWords(pdf("n.pdf"), 1)).join(' ').contains("Codes"));
  EXPECT_EQ(labeltest::pdfInfo(pdf("n.pdf")).pages, 1);
}

// Whatever line a record ends on, its memo's first line looks for room
// too: every line of reports 1 and 4 prints above the bottom rule, an inch
// from the paper's foot, and every memo line prints once.
TEST_F(Reports, MemoLinesNeverPrintBelowTheBottomRule) {
  std::vector<Address> people;
  int memoLines = 0;
  for (int i = 0; i < 120; ++i) {
    std::string memo;
    for (int l = 0; l <= i % 3; ++l, ++memoLines) memo += "Note" + std::to_string(i) + "x" + std::to_string(l) + "\r\n";
    char name[16];
    std::snprintf(name, sizeof name, "Name%03d", i);
    people.push_back(person(name, "Ann", {{"MEMO", memo}}));
  }
  home.addressFile(people);
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  for (const char* report : {"1", "2", "3", "4"}) {
    SCOPED_TRACE(report);
    const QString out = pdf("memo.pdf");
    const auto r = home.report({"--file", file, "--builtin", report, "--memo", "--pdf", out});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    int notes = 0;
    for (int p = 1; p <= labeltest::pdfInfo(out).pages; ++p)
      for (const PdfWord& w : labeltest::pageWords(out, p)) {
        if (!w.text.startsWith("Note") && !w.text.startsWith("Name0")) continue;
        notes += w.text.startsWith("Note") ? 1 : 0;
        EXPECT_LT(w.bottom, 10.0 + 0.02) << "page " << p << ": " << w.text.toStdString();
        EXPECT_GT(w.y, 1.5 - 0.02) << "page " << p << ": " << w.text.toStdString();
      }
    // Report 3 lists only records with an organisation: none here.
    EXPECT_EQ(notes, std::string(report) == "3" ? 0 : memoLines);
  }
}

// A value wider than its column ends in "…" there, and what is cut is not
// in the PDF's text either; the run names how many records lost text and
// the first of them.
TEST_F(Reports, ValuesWiderThanTheirColumnEndInAnEllipsis) {
  home.addressFile({person("Able", "Ann"),
                    person("Martin", "Luc", {{"CITY", "Saint-\xC9tienne-du-Rouvray Centre"}, {"STATE", ""}, {"ZIP", "76800"}}),
                    person("Noel", "Ida", {{"CITY", "Saint-\xC9tienne-du-Rouvray Centre"}, {"ZIP", "76801"}})});
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  const auto r = home.report({"--file", file, "--builtin", "1", "--pdf", pdf("cut.pdf")});
  ASSERT_EQ(r.exitCode, 0) << r.error;
  const QStringList words = texts(labeltest::pageWords(pdf("cut.pdf"), 1));
  const QString all = words.join(' ');
  EXPECT_TRUE(all.contains(QStringLiteral("Springfield, IL 62701"))) << all.toStdString();  // fits: whole
  EXPECT_FALSE(all.contains("76800")) << all.toStdString();
  EXPECT_FALSE(all.contains("76801")) << all.toStdString();
  EXPECT_EQ(all.count(QChar(0x2026)), 2) << all.toStdString();
  EXPECT_NE(r.error.find("2 records do not fit their columns: part of their text is cut off, ending in \"\u2026\" "
                         "(the first is record 2 (Martin))."),
            std::string::npos)
      << r.error;
}

// A data field whose box reaches past its band (as a field placed near the
// band's end by an older designer does) is cut at the band's end with "…":
// nothing of it is in the PDF past what shows, and the run counts it.
TEST_F(Reports, TextReachingPastItsBandIsCutAtTheBandsEnd) {
  home.addressFile({person("Able", "Ann", {{"STREET", "9 Elm"}}), person("Wide", "Wes", {{"STREET", std::string(40, 'W')}})});
  TReportRecord s = newReportRecord(96);
  // The band is 696 pixels wide on Letter; the box reaches 1158.
  home.userReport("Past the band", s, {{"Address 1", 649, 5, true, 509}});
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  const QString out = pdf("past.pdf");
  const auto r = home.report({"--file", file, "--report", "Past the band", "--pdf", out});
  ASSERT_EQ(r.exitCode, 0) << r.error;
  const double bandEnd = 8.5 - 0.5 - 0.125;
  const auto words = labeltest::pageWords(out, 1);
  QString all;
  for (const PdfWord& w : words) {
    all += w.text + ' ';
    EXPECT_LE(w.right, bandEnd + 0.02) << w.text.toStdString();
  }
  EXPECT_TRUE(all.contains("9 Elm")) << all.toStdString();  // fits: whole
  EXPECT_EQ(all.count(QChar(0x2026)), 1) << all.toStdString();
  // Another reader of the PDF finds no more of the long value than shows.
  const QString gs = QStandardPaths::findExecutable("gs");
  if (!gs.isEmpty()) {
    QProcess p;
    p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite", "-sOutputFile=-", out});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(text.count('W'), all.count('W')) << text.toStdString();
  }
  EXPECT_NE(r.error.find("Record 2 (Wide) does not fit its report line: part of its text is cut off"), std::string::npos)
      << r.error;
}

TEST_F(Reports, RecordPrintoutLabelsAndValues) {
  home.addressFile({person("Smith", "John", {{"MEMO", "Likes tea"}}), person("Other", "Ola")});
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  ASSERT_EQ(home.report({"--file", file, "--record", "1", "--memo", "--pdf", pdf("p.pdf")}).exitCode, 0);
  const auto words = labeltest::pageWords(pdf("p.pdf"), 1);
  const PdfWord* last = word(words, "Last");
  const PdfWord* smith = word(words, "Smith");
  ASSERT_TRUE(last && smith);
  EXPECT_NEAR(last->x, 1.02, 0.02);
  EXPECT_NEAR(smith->x, 2.27, 0.02);
  EXPECT_NEAR(last->y, smith->y, 0.02);
  const QString all = texts(words).join(' ');
  EXPECT_TRUE(all.contains("Likes tea"));
  EXPECT_FALSE(all.contains("Other"));
  for (const char* label : {"Prefix", "Organization", "Zip/Postal", "E-Mail", "Comment", "Codes", "Date"})
    EXPECT_TRUE(all.contains(label)) << label;
}

TEST_F(Reports, MemoLinesStayWithinTheColumn) {
  // Broken as the page measures the printed font, the memo fills its column
  // and no word reaches past it, whatever the screen's fonts measure.
  const QString words = QStringLiteral("Wordy memorandum text with several longish words wrapping ");
  const QString unbroken = QStringLiteral(
      "AnUnbrokenWordThatIsWiderThanTheWholeColumnOfTheReportForCertainWithoutAnyBlankInsideItAtAll"
      "ContinuingStillFurtherAndFurther");
  const std::string memo = words.repeated(40).toStdString() + "\r\n" + unbroken.toStdString();
  home.addressFile({person("Able", "Ann", {{"MEMO", memo}})});
  // The memo's own words (the page's header stands at the column's right edge).
  const QStringList vocabulary = words.split(' ', Qt::SkipEmptyParts);
  auto inMemo = [&](const QString& w) { return vocabulary.contains(w) || (w.size() > 5 && unbroken.contains(w)); };
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  struct Case {
    const char* name;
    QStringList args;
    double left, right;  // the memo's column on the page
  };
  const Case cases[] = {
      // The shaded column runs from the left margin to the paper's width less it, plus half an inch.
      {"report 1", {"--builtin", "1", "--memo"}, 1.0, 8.0},
      {"report 4", {"--builtin", "4", "--memo"}, 1.0, 8.0},
      // Inside the inch margins, in italics.
      {"record", {"--record", "1", "--memo"}, 1.0, 7.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList args = {"--file", file, "--pdf", pdf("w.pdf")};
    args << c.args;
    ASSERT_EQ(home.report(args).exitCode, 0);
    int memoWords = 0;
    double widest = 0;
    for (const PdfWord& w : labeltest::pageWords(pdf("w.pdf"), 1)) {
      EXPECT_GE(w.x, c.left - 0.01) << w.text.toStdString();
      EXPECT_LE(w.right, c.right + 0.01) << w.text.toStdString();
      if (!inMemo(w.text)) continue;
      ++memoWords;
      widest = std::max(widest, w.right);
    }
    EXPECT_GT(memoWords, 200);
    EXPECT_GT(widest, c.right - 0.6);  // the lines use the column's width
  }
}

TEST_F(Reports, AccentedLettersPrintAsTheFileHoldsThem) {
  // The address file holds Windows-1252 bytes: the built-in list, its memo
  // lines and the record printout show the letters, not replacement marks.
  home.addressFile({person("M\xFCller", "Fran\xE7oise", {{"CITY", "Montr\xE9" "al"}, {"MEMO", "Caf\xE9 au lait"}})});
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  ASSERT_EQ(home.report({"--file", file, "--builtin", "4", "--memo", "--pdf", pdf("a4.pdf")}).exitCode, 0);
  ASSERT_EQ(home.report({"--file", file, "--record", "1", "--memo", "--pdf", pdf("ap.pdf")}).exitCode, 0);
  for (const char* name : {"a4.pdf", "ap.pdf"}) {
    const QString all = texts(labeltest::pageWords(pdf(name), 1)).join(' ');
    for (const char* expected : {"M\u00FCller", "Fran\u00E7oise", "Montr\u00E9al", "Caf\u00E9"})
      EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << name << ": " << expected << " in " << all.toStdString();
    EXPECT_FALSE(all.contains(QChar(0xFFFD))) << name;
  }
}

TEST_F(Reports, CommandRefusals) {
  home.addressFile({person("Smith", "John")});
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  struct Case {
    QStringList args;
    const char* message;
  };
  const Case cases[] = {
      {{"--file", file, "--pdf", pdf("x.pdf")}, "one of --builtin, --report and --record is needed"},
      {{"--file", file, "--builtin", "5", "--pdf", pdf("x.pdf")}, "--builtin"},
      {{"--file", file, "--builtin", "1", "--record", "1", "--pdf", pdf("x.pdf")},
       "only one of --builtin, --report and --record can be given"},
      {{"--file", file, "--builtin", "1", "--report", "X", "--pdf", pdf("x.pdf")},
       "only one of --builtin, --report and --record can be given"},
      {{"--file", file, "--report", "None such", "--pdf", pdf("x.pdf")}, "REPORT.DBF"},
      {{"--file", file, "--record", "9", "--pdf", pdf("x.pdf")}, "record 9 is not in"},
      {{"--builtin", "1", "--pdf", pdf("x.pdf")}, "--file is needed"},
  };
  for (const Case& c : cases) {
    const auto out = home.report(c.args);
    EXPECT_EQ(out.exitCode, 2) << c.args.join(' ').toStdString();
    EXPECT_NE(out.error.find(c.message), std::string::npos) << out.error;
  }
}

// Empty bands are no report: a report whose layout file is gone is refused
// with the message the window gives, and no PDF is written.
TEST_F(Reports, AMissingLayoutFileIsRefused) {
  home.addressFile({person("Smith", "John")});
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  const std::string layout = home.userReport("Gone", newReportRecord(96), {{"Last Name", 0, 2}});
  ASSERT_EQ(std::remove(layout.c_str()), 0);
  const auto out = home.report({"--file", file, "--report", "Gone", "--pdf", pdf("gone.pdf")});
  EXPECT_EQ(out.exitCode, 2);
  EXPECT_EQ(out.error, "quillvane report: Report definition file has been removed from the sysdata directory\n");
  EXPECT_FALSE(QFile::exists(pdf("gone.pdf")));
}

TEST_F(Reports, UserReportBandsOnEveryPage) {
  std::vector<Address> people;
  for (int i = 1; i <= 60; ++i) people.push_back(labeltest::numbered(i));
  home.addressFile(people);
  TReportRecord s = newReportRecord(96);
  s.useFooter = true;
  s.detailHeight = 40;
  home.userReport("Phone list", s, {{"Last Name", 0, 5}, {"City", 300, 5}}, {{"Header text", 0, 5, false}},
                  {{"Footer text", 0, 5, false}});
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  const auto out = home.report({"--file", file, "--report", "phone list", "--pdf", pdf("u.pdf")});
  ASSERT_EQ(out.exitCode, 0) << out.error;
  // Between the header (0.5 + 33 px) and the footer: 11 - 0.5 - 0.34 - 0.5 - 0.34 inches, 40 px a record.
  const auto info = labeltest::pdfInfo(pdf("u.pdf"));
  const int perPage = int((11 - 1.0 - 2 * 33 / 96.0) / (40 / 96.0));
  EXPECT_EQ(info.pages, (60 + perPage - 1) / perPage);
  for (int p = 1; p <= info.pages; ++p) {
    const auto words = labeltest::pageWords(pdf("u.pdf"), p);
    const PdfWord* header = word(words, "Header");
    const PdfWord* footer = word(words, "Footer");
    ASSERT_TRUE(header && footer) << p;
    EXPECT_NEAR(header->x, 0.5 + 0.125, 0.05);
    EXPECT_NEAR(footer->y, 11 - 0.5 - 33 / 96.0 + 5 / 96.0, 0.06);
  }
  const auto first = labeltest::pageWords(pdf("u.pdf"), 1);
  const PdfWord* rec = word(first, "Rec01");
  ASSERT_TRUE(rec);
  EXPECT_NEAR(rec->x, 0.625, 0.03);
  EXPECT_NEAR(word(first, "Boise")->x, 0.625 + 300 / 96.0, 0.03);
  // One record a page when asked.
  ASSERT_EQ(home.report({"--file", file, "--report", "Phone list", "--one-per-page", "--pdf", pdf("o.pdf")}).exitCode,
            0);
  EXPECT_EQ(labeltest::pdfInfo(pdf("o.pdf")).pages, 60);
}

// Runs a user report over the address file into a page stream.
class UserRun : public Reports {
 protected:
  print::PageStream run(const TReportRecord& s, bool onePerPage = false, UserReportResult* result = nullptr) {
    xbase::Environment env;
    data::DataSet records(env);
    bool valid = false;
    EXPECT_TRUE(data::openAddressFile(records, home.data("ADD0001.DBF"), valid));
    records.first();
    QObject owner;
    design::TReportPanel header(&owner), detail(&owner), footer(&owner);
    design::DataSetRecords source(records);
    detail.SetDataSet(&source);
    for (auto* b : {&header, &detail, &footer}) b->SetPrinting(true);
    UserReportInput in;
    in.settings = s;
    in.header = &header;
    in.detail = &detail;
    in.footer = &footer;
    in.records = &records;
    in.onePerPage = onePerPage;
    print::PrintJob job;
    job.setPaper(reportPaperSize(s, 96, {8.5, 11}));
    job.onPrint = [&](print::Canvas& c) {
      const UserReportResult r = printUserReport(c, in);
      if (result) *result = r;
    };
    print::PageStream stream;
    EXPECT_TRUE(job.runToStream(stream));
    return stream;
  }
};

TEST_F(UserRun, FooterShadeOfFortyPercentBlackIsGrey153) {
  home.addressFile({labeltest::numbered(1)});
  TReportRecord s = newReportRecord(96);
  s.useFooter = true;
  s.footerHeight = 48;
  s.borders[FooterBand] = {false, false, false, false, 1, 40, 0x000000};
  const print::PageStream pages = run(s);
  ASSERT_EQ(pages.pageCount(), 1);
  const QImage page = pages.image(0, 96);
  // The footer lies between 11 - 0.5 - 0.5 and 11 - 0.5 inches, from SL - 0.125 to SR + 0.125.
  const int y = int((11 - 0.5 - 0.25) * 96);
  EXPECT_EQ(QColor(page.pixel(int(4.0 * 96), y)), QColor(153, 153, 153));
  EXPECT_EQ(QColor(page.pixel(int(0.5 * 96) + 3, y)), QColor(153, 153, 153));
  EXPECT_EQ(QColor(page.pixel(int(8.0 * 96) - 3, y)), QColor(153, 153, 153));
  EXPECT_EQ(QColor(page.pixel(int(0.3 * 96), y)), QColor(Qt::white));
  EXPECT_EQ(QColor(page.pixel(int(4.0 * 96), int(5.0 * 96))), QColor(Qt::white));
}

TEST_F(UserRun, BorderLinesAreAsThickOnScreenAsOnPaper) {
  home.addressFile({labeltest::numbered(1)});
  // A detail band with a top border only, on a page with nothing else drawn:
  // down the page's middle the border is the only dark run of pixels.
  for (int width = 1; width <= 3; ++width) {
    TReportRecord s = newReportRecord(96);
    s.borders[DetailBand] = {false, true, false, false, width, 0, 0xFFFFFF};
    const print::PageStream pages = run(s);
    ASSERT_EQ(pages.pageCount(), 1);
    // The preview at 100 % and 150 %, and a printer's resolution.
    for (const double dpi : {96.0, 144.0, 600.0}) {
      const QImage page = pages.image(0, dpi);
      const int x = int(4.0 * dpi);
      int dark = 0;
      for (int y = 0; y < int(2.0 * dpi); ++y) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
      EXPECT_NEAR(dark / dpi, width / 100.0, 1.0 / dpi + 1e-9) << "line width " << width << " at " << dpi << " dpi";
    }
  }
}

TEST_F(UserRun, TallBandsEndOnePerPage) {
  std::vector<Address> people;
  for (int i = 1; i <= 5; ++i) people.push_back(labeltest::numbered(i));
  home.addressFile(people);
  struct Case {
    const char* what;
    std::function<void(TReportRecord&)> set;
    int pages;
  };
  const Case cases[] = {
      {"detail taller than the page", [](TReportRecord& s) { s.detailHeight = 5000; }, 5},
      {"detail just taller than the section", [](TReportRecord& s) { s.detailHeight = 1056 - 96 - 60; }, 5},
      {"memo with no room between header and footer",
       [](TReportRecord& s) {
         s.useDetail = false;
         s.useMemo = true;
         s.useFooter = true;
         s.headerHeight = 480;
         s.footerHeight = 480;
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TReportRecord s = newReportRecord(96);
    c.set(s);
    UserReportResult r;
    const print::PageStream pages = run(s, false, &r);
    EXPECT_EQ(r.records, 5);
    if (c.pages > 0) EXPECT_EQ(pages.pageCount(), c.pages);
    else EXPECT_LE(pages.pageCount(), 5);
  }
}

TEST_F(UserRun, MemoBreaksAcrossPages) {
  std::string memo;
  for (int i = 1; i <= 150; ++i) memo += "Line " + std::to_string(i) + "\r\n";
  Address a = labeltest::numbered(1);
  a.more["MEMO"] = memo;
  home.addressFile({a, labeltest::numbered(2)});
  TReportRecord s = newReportRecord(96);
  s.useMemo = true;
  s.borders[MemoBand] = {true, true, true, true, 2, 20, 0x000000};
  const print::PageStream pages = run(s);
  EXPECT_GE(pages.pageCount(), 2);
  // Every line printed once, in order, and none below the section.
  QStringList printed;
  for (int p = 0; p < pages.pageCount(); ++p)
    for (const print::Op& op : pages.page(p).ops)
      if (auto t = std::get_if<print::op::Text>(&op)) {
        if (t->text.startsWith("Line ")) printed << t->text;
        EXPECT_LT(t->baseline.y(), 11 - 0.5);
      }
  ASSERT_EQ(printed.size(), 150);
  EXPECT_EQ(printed.front(), "Line 1");
  EXPECT_EQ(printed.back(), "Line 150");
}

TEST_F(Reports, GroupedListHeadsAndCountsEachGroup) {
  std::vector<Address> people;
  const char* states[] = {"TX", "ID", "TX", "ID", "ID", "WA"};
  for (int i = 0; i < 6; ++i) {
    Address a = labeltest::numbered(i + 1);
    a.state = states[i];
    people.push_back(a);
  }
  home.addressFile(people);
  TReportRecord s = newReportRecord(96);
  s.group = {"STATE", 0, 24};
  home.userReport("By state", s, {{"Last Name", 20, 5}});
  ASSERT_EQ(home.report({"--file", QString::fromStdString(home.data("ADD0001.DBF")), "--report", "By state", "--pdf",
                         pdf("g.pdf")})
                .exitCode,
            0);
  const QString all = texts(labeltest::pageWords(pdf("g.pdf"), 1)).join(' ');
  EXPECT_TRUE(all.contains("ID Rec02 Rec04 Rec05 3 records TX Rec01 Rec03 2 records WA Rec06 1 record"))
      << all.toStdString();
}

// Groups follow the case-blind tag the list walks: values that differ only
// in case are one group with one heading (the spelling most of its records
// have) and one count, every count equals a count of the table made here,
// and the list ends with the total of them all.
TEST_F(Reports, GroupsOfValuesDifferingOnlyInCaseAreOne) {
  struct Case {
    const char* what;
    QString group;  // --group
    std::function<std::string(int)> lname, state;
    int records;
    std::function<std::string(const Address&)> key;  // the group an address belongs to, counted here
    std::set<QString> headings;                          // as printed
  };
  auto upper = [](std::string v) {
    for (char& c : v) c = char(std::toupper(static_cast<unsigned char>(c)));
    return v;
  };
  const Case cases[] = {
      {"state", "state",
       [](int i) { return "Person" + std::to_string(i); },
       [](int i) {
         static const char* variants[] = {"il", "Il", "IL", "iL"};
         if (i < 42) return std::string(i % 11 == 3 ? variants[i % 4] : "IL");
         return std::string(i % 2 ? "tx" : "TX");
       },
       50, [&](const Address& a) { return upper(a.state); }, {"IL", "TX"}},
      {"first letter of the last name", "lname:1",
       [](int i) {
         static const char* names[] = {"Carter", "cole", "Cruz", "adams", "Baker", "Avery", "bell", "cobb", "Chan"};
         return std::string(names[i % 9]) + std::to_string(i);
       },
       [](int) { return std::string("ID"); }, 27, [&](const Address& a) { return upper(a.lname.substr(0, 1)); },
       {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Address> people;
    std::set<QString> names;
    std::map<std::string, int> counted;
    for (int i = 0; i < c.records; ++i) {
      Address a = labeltest::numbered(i + 1);
      a.lname = c.lname(i);
      a.state = c.state(i);
      people.push_back(a);
      names.insert(QString::fromStdString(a.lname));
      ++counted[c.key(a)];
    }
    const std::string file = home.addressFile(people, "GROUP" + std::to_string(&c - cases) + ".DBF");
    home.userReport(std::string("Grouped ") + c.what, newReportRecord(96), {{"Last Name", 20, 5}});
    const QString out = pdf("grouped.pdf");
    const auto r = home.report({"--file", QString::fromStdString(file), "--report", QString("Grouped ") + c.what, "--group", c.group, "--pdf", out});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    QStringList words;
    for (int p = 1; p <= labeltest::pdfInfo(out).pages; ++p) words << texts(labeltest::pageWords(out, p));
    // Heading, its records, "n records"; the headings are what is neither.
    std::map<std::string, int> printed;
    std::set<QString> headings;
    QString heading;
    const int total = int(words.indexOf("Total:"));
    ASSERT_GT(total, 0);
    EXPECT_EQ(words.mid(total).join(' '), QString("Total: %1 records in %2 groups").arg(c.records).arg(counted.size()));
    words = words.mid(0, total);
    for (int i = 0; i < words.size(); ++i) {
      if (names.count(words[i])) continue;
      if (i + 1 < words.size() && (words[i + 1] == "records" || words[i + 1] == "record")) {
        EXPECT_FALSE(heading.isEmpty()) << "a count without its heading at word " << i;
        EXPECT_EQ(printed.count(upper(heading.toStdString())), 0u) << "a second heading " << heading.toStdString();
        printed[upper(heading.toStdString())] = words[i].toInt();
        heading.clear();
        ++i;
        continue;
      }
      EXPECT_TRUE(heading.isEmpty()) << "two headings in a row: " << heading.toStdString() << ", "
                                     << words[i].toStdString();
      heading = words[i];
      headings.insert(heading);
    }
    EXPECT_EQ(printed, counted);
    EXPECT_EQ(headings, c.headings);
  }
}

// A detail band as tall as the designer allows, or one record a page,
// leaves a group's heading on the page of its first record and its count on
// the page of its last: no page holds a group line alone, and no count
// stands on the next group's first page.
TEST_F(Reports, GroupLinesStayWithTheirRecordsUnderATallDetailBand) {
  std::vector<Address> people;
  const char* states[] = {"ID", "ID", "ID", "TX", "WA", "WA", "OR", "OR", "OR", "OR"};
  for (int i = 0; i < 10; ++i) {
    Address a = labeltest::numbered(i + 1);
    a.state = states[i];
    people.push_back(a);
  }
  home.addressFile(people);
  for (const bool onePerPage : {false, true}) {
    SCOPED_TRACE(onePerPage ? "one record per page" : "a tall detail band");
    TReportRecord s = newReportRecord(96);
    s.useFooter = true;
    // The designer's limit: the three bands fill the page between its margins.
    if (!onePerPage) s.detailHeight = s.paperHeight - s.marginTop - s.marginBottom - s.headerHeight - s.footerHeight;
    const std::string name = onePerPage ? "Page grouped" : "Tall grouped";
    home.userReport(name, s, {{"Last Name", 20, 5}}, {{"Headtext", 0, 0, false}}, {{"Foottext", 0, 0, false}});
    QStringList args = {"--file", QString::fromStdString(home.data("ADD0001.DBF")), "--report", QString::fromStdString(name),
                        "--group", "state", "--pdf", pdf("tall.pdf")};
    if (onePerPage) args << "--one-per-page";
    const auto r = home.report(args);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const int pages = labeltest::pdfInfo(pdf("tall.pdf")).pages;
    EXPECT_EQ(pages, 10);
    QStringList headings;
    for (int p = 1; p <= pages; ++p) {
      SCOPED_TRACE(p);
      const QStringList words = texts(labeltest::pageWords(pdf("tall.pdf"), p));
      int records = 0;
      for (const QString& w : words) records += w.startsWith("Rec") ? 1 : 0;
      EXPECT_EQ(records, 1) << words.join(' ').toStdString();
      for (const char* state : {"ID", "TX", "WA", "OR"})
        if (words.contains(state)) headings << QString("%1 %2").arg(state).arg(words.filter("Rec").join(""));
    }
    // Each heading with its group's first record; each count with its last.
    EXPECT_EQ(headings, QStringList({"ID Rec01", "OR Rec07", "TX Rec04", "WA Rec05"}));
    QStringList counts;
    for (int p = 1; p <= pages; ++p) {
      const QStringList words = texts(labeltest::pageWords(pdf("tall.pdf"), p));
      const int at = words.indexOf("records") >= 0 ? words.indexOf("records") : words.indexOf("record");
      if (at > 0) counts << words[at - 1] + " " + words.filter("Rec").join("");
    }
    EXPECT_EQ(counts, QStringList({"3 Rec03", "4 Rec10", "1 Rec04", "2 Rec06"}));
  }
}

TEST_F(Reports, GroupNamedOnTheCommandOverridesTheStoredOne) {
  std::vector<Address> people;
  const char* states[] = {"TX", "ID", "TX", "ID", "ID", "WA"};
  const char* zips[] = {"75001", "83702", "75002", "83501", "83709", "98101"};
  for (int i = 0; i < 6; ++i) {
    Address a = labeltest::numbered(i + 1);
    a.state = states[i];
    a.zip = zips[i];
    people.push_back(a);
  }
  home.addressFile(people);
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  TReportRecord grouped = newReportRecord(96);
  grouped.group = {"STATE", 0, 0};
  const std::string path = home.userReport("By state", grouped, {{"Last Name", 20, 5}});
  home.userReport("Plain", newReportRecord(96), {{"Last Name", 20, 5}});
  auto contents = [](const std::string& layout) {
    QFile f(QString::fromStdString(layout));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray stored = contents(path);
  ASSERT_FALSE(stored.isEmpty());
  struct Case {
    const char* report;
    QStringList group;
    const char* words;
  };
  const Case cases[] = {
      {"Plain", {"--group", "state"}, "ID Rec02 Rec04 Rec05 3 records TX Rec01 Rec03 2 records WA Rec06 1 record"},
      {"Plain", {"--group", "ZIP:3"}, "750 Rec01 Rec03 2 records 835 Rec04 1 record 837 Rec02 Rec05 2 records "
                                      "981 Rec06 1 record"},
      {"By state", {"--group", "Zip:2"}, "75 Rec01 Rec03 2 records 83 Rec04 Rec02 Rec05 3 records 98 Rec06 1 record"},
      {"By state", {"--group", "none"}, "Rec01 Rec02 Rec03 Rec04 Rec05 Rec06"},
      {"By state", {"--group", "NONE"}, "Rec01 Rec02 Rec03 Rec04 Rec05 Rec06"},
  };
  for (const Case& c : cases) {
    const QString out = pdf("override.pdf");
    const auto result = home.report(QStringList{"--file", file, "--report", c.report, "--pdf", out} + c.group);
    ASSERT_EQ(result.exitCode, 0) << c.report << " " << c.group.join(' ').toStdString() << ": " << result.error;
    const QString all = texts(labeltest::pageWords(out, 1)).join(' ');
    EXPECT_TRUE(all.contains(c.words)) << c.group.join(' ').toStdString() << ": " << all.toStdString();
  }
  // The report's own group stays in its file.
  EXPECT_EQ(contents(path), stored);

  // The group line's height: 0.5 inch between the group's value and its first record.
  ASSERT_EQ(home.report({"--file", file, "--report", "Plain", "--group", "STATE", "--group-height", "0.5", "--pdf",
                         pdf("tall.pdf")})
                .exitCode,
            0);
  const auto words = labeltest::pageWords(pdf("tall.pdf"), 1);
  ASSERT_TRUE(word(words, "ID") && word(words, "Rec02"));
  // (The detail's field stands 5 pixels into its band; a line of the default font would be 0.2 inch.)
  const double gap = word(words, "Rec02")->y - word(words, "ID")->y;
  EXPECT_GT(gap, 0.5);
  EXPECT_LT(gap, 0.5 + 5 / 96.0 + 0.05);

  // Refused, with what is wrong.
  struct Refusal {
    QStringList args;
    const char* message;
  };
  const Refusal refusals[] = {
      {{"--report", "Plain", "--group", "SALARY"}, "names no field a report can be grouped by (LNAME, FNAME"},
      {{"--report", "Plain", "--group", "ZIP:0"}, "from 1 to 254"},
      {{"--report", "Plain", "--group", "ZIP:255"}, "from 1 to 254"},
      {{"--report", "Plain", "--group", "ZIP:"}, "from 1 to 254"},
      {{"--report", "Plain", "--group", "ZIP:3x"}, "from 1 to 254"},
      {{"--report", "Plain", "--group-height", "0.5"}, "not grouped"},
      {{"--report", "Plain", "--group", "STATE", "--group-height", "-1"}, "inches from 0 to 5"},
      {{"--report", "Plain", "--group", "STATE", "--group-height", "wide"}, "inches from 0 to 5"},
      {{"--report", "By state", "--group", "none", "--group-height", "1"}, "--group none"},
      {{"--builtin", "1", "--group", "STATE"}, "--group goes with --report"},
      {{"--builtin", "1", "--group-height", "1"}, "--group-height goes with --report"},
      {{"--record", "1", "--group", "STATE"}, "--group does not go with --record"},
  };
  for (const Refusal& r : refusals) {
    const auto out = home.report(QStringList{"--file", file, "--pdf", pdf("refused.pdf")} + r.args);
    EXPECT_EQ(out.exitCode, 2) << r.args.join(' ').toStdString();
    EXPECT_NE(out.error.find(r.message), std::string::npos) << out.error;
  }
}

}  // namespace
