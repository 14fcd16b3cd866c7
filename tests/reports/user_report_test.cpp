// User-defined reports as printed, read back from their PDFs and page
// streams: calculated fields, bands that do not fit the page together, memo
// lines within the band, data fields at their designed size, texts outside
// Latin-1, address and report files another instance holds, and designs
// that cannot be read or had to be changed shown as such in the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <fstream>
#include <functional>

#include "../labels/labels_test_support.h"
#include "report_home.h"
#include "design/data_set_records.h"
#include "design/panel_kinds.h"
#include "platform/ansi_text.h"
#include "print/preview_form.h"
#include "print/print_job.h"
#include "print/printers.h"
#include "reports/report_designer.h"
#include "reports/report_run.h"
#include "reports/report_settings_stream.h"
#include "reports/report_setup.h"
#include "reports/report_status.h"
#include "reports/user_report.h"
#include "xbase/table.h"

using namespace reports;
using labeltest::Address;
using labeltest::PdfWord;

namespace {

QString joined(const std::vector<PdfWord>& words) {
  QStringList t;
  for (const PdfWord& w : words) t << w.text;
  return t.join(' ');
}

class UserReports : public ::testing::Test {
 protected:
  QString pdf(const char* name) { return QString::fromStdString(home.dir.file(name)); }
  QString file() { return QString::fromStdString(home.data("ADD0001.DBF")); }
  reports::CommandOutcome run(const char* report, const char* out) {
    return home.report({"--file", file(), "--report", report, "--pdf", pdf(out)});
  }
  reporttest::ReportHome home;
};

TEST_F(UserReports, CalculatedFieldsPrintHeadlessAsInTheWindow) {
  Address a{"Smith", "John", "12 Elm St", "Springfield", "IL", "62701"};
  a.more["PREFIX"] = "Dr";
  home.addressFile({a});
  home.userReport("Names", newReportRecord(96),
                  {{"Full Name & Prefix", 0, 5, true, 300}, {"City, State & Zip", 0, 40, true, 300},
                   {"Full Name", 400, 5, true, 300}});
  const auto out = run("Names", "n.pdf");
  ASSERT_EQ(out.exitCode, 0) << out.error;
  const QString all = joined(labeltest::pageWords(pdf("n.pdf"), 1));
  EXPECT_TRUE(all.contains("Dr John Smith")) << all.toStdString();
  EXPECT_TRUE(all.contains("Springfield IL 62701")) << all.toStdString();
  EXPECT_EQ(all.count("John Smith"), 2) << all.toStdString();  // and the full name beside them
}

// Header, detail and footer that cannot all stand on a page as designed:
// after the run every page has records between a header and a footer that
// nothing covers, and the run says what it changed.
TEST_F(UserReports, BandsTallerThanThePageFitTogether) {
  std::vector<Address> people;
  for (int i = 1; i <= 12; ++i) {
    Address a = labeltest::numbered(i);
    a.more["MEMO"] = "Memoline one\r\nMemoline two\r\nMemoline three";
    people.push_back(a);
  }
  home.addressFile(people);
  struct Case {
    const char* what;
    std::function<void(TReportRecord&)> set;
  };
  const Case cases[] = {
      {"a header of 20 inches", [](TReportRecord& s) { s.headerHeight = 20 * 96; }},
      {"a footer of 20 inches", [](TReportRecord& s) { s.footerHeight = 20 * 96; }},
      {"header and footer of 6 inches", [](TReportRecord& s) { s.headerHeight = s.footerHeight = 6 * 96; }},
      {"a header of 20 inches and a memo",
       [](TReportRecord& s) {
         s.headerHeight = 20 * 96;
         s.useMemo = true;
       }},
      {"a detail of 20 inches", [](TReportRecord& s) { s.detailHeight = 20 * 96; }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TReportRecord s = newReportRecord(96);
    s.useFooter = true;
    c.set(s);
    const std::string name = "Tall " + std::to_string(++n);
    home.userReport(name, s, {{"Last Name", 0, 2}}, {{"Headtext", 0, 0, false}}, {{"Foottext", 0, 0, false}});
    const std::string out = "t" + std::to_string(n) + ".pdf";
    const auto result = run(name.c_str(), out.c_str());
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_NE(result.error.find("taller than the page"), std::string::npos) << result.error;
    // A footer squeezed to no height prints none of its elements (into the bottom margin).
    const bool footGone = result.error.find("The footer band prints 0.00 inches high") != std::string::npos;
    const int pages = labeltest::pdfInfo(pdf(out.c_str())).pages;
    // At most a page a record and a page for each of its memo lines.
    EXPECT_LE(pages, s.useMemo ? 12 * 4 : 12);
    QStringList records;
    for (int p = 1; p <= pages; ++p) {
      SCOPED_TRACE(p);
      const auto words = labeltest::pageWords(pdf(out.c_str()), p);
      double headBottom = 0, footTop = 11;
      bool head = false, foot = false, body = false;
      for (const PdfWord& w : words) {
        if (w.text == "Headtext") head = true, headBottom = w.bottom;
        if (w.text == "Foottext") foot = true, footTop = w.y;
      }
      EXPECT_TRUE(head);
      EXPECT_EQ(foot, !footGone);
      for (const PdfWord& w : words) {
        if (w.text == "Headtext" || w.text == "Foottext") continue;
        body = true;
        if (w.text.startsWith("Rec")) records << w.text;
        EXPECT_GE(w.y, headBottom - 0.01) << w.text.toStdString();
        EXPECT_LE(w.bottom, footTop + 0.01) << w.text.toStdString();
      }
      EXPECT_TRUE(body) << "a page with nothing between its header and footer";
    }
    EXPECT_EQ(records.size(), 12);
  }
}

// A grouped list whose stored group field the address file lacks prints
// every record ungrouped and says why; one whose group heading is taller than
// the page allows keeps its header, footer and a record's detail as designed.
TEST_F(UserReports, StoredGroupsThatCannotPrintAsDesigned) {
  std::vector<Address> people;
  for (int i = 1; i <= 6; ++i) people.push_back(labeltest::numbered(i));
  home.addressFile(people);
  TReportRecord s = newReportRecord(96);
  s.useFooter = true;
  s.headerHeight = 96;
  s.footerHeight = 96;
  s.detailHeight = 24;
  struct Case {
    const char* what;
    ReportGroup group;
    const char* said;
    bool groups;  // group lines ("N records") printed
  };
  const Case cases[] = {
      {"a field the file lacks", {"XYZW", 0, 0}, "The group field XYZW is not a field of this address file", false},
      {"a field of bytes outside any text", {"\xff\xfeQ", 0, 0}, "is not a field of this address file", false},
      {"a heading of 32767 thousandths", {"CITY", 0, 3146},
       "group header band's height 10.00 inches was taken as 7.75", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.group = c.group;
    const std::string name = "Grouped " + std::to_string(++n), out = "g" + std::to_string(n) + ".pdf";
    home.userReport(name, s, {{"Last Name", 0, 2}}, {{"Headtext", 0, 0, false}}, {{"Foottext", 0, 0, false}});
    const auto result = run(name.c_str(), out.c_str());
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_NE(result.error.find(c.said), std::string::npos) << result.error;
    EXPECT_TRUE(QString::fromUtf8(result.error).toUtf8() == QByteArray::fromStdString(result.error))
        << "not UTF-8: " << result.error;
    EXPECT_EQ(result.error.find("header and footer"), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find("together were taller"), std::string::npos) << result.error;
    const int pages = labeltest::pdfInfo(pdf(out.c_str())).pages;
    QStringList records;
    bool groupLines = false;
    for (int p = 1; p <= pages; ++p) {
      SCOPED_TRACE(p);
      const auto words = labeltest::pageWords(pdf(out.c_str()), p);
      double headBottom = 0, footTop = 0;
      for (const PdfWord& w : words) {
        if (w.text == "Headtext") headBottom = w.bottom;
        if (w.text == "Foottext") footTop = w.y;
        if (w.text.startsWith("Rec")) records << w.text;
        if (w.text == "record" || w.text == "records") groupLines = true;
      }
      EXPECT_GT(headBottom, 0) << "no header";
      EXPECT_GT(footTop, headBottom) << "no footer";
      // The bands keep their inch: the footer starts an inch above the bottom margin's edge.
      EXPECT_NEAR(footTop, 11 - s.marginBottom / 96.0 - 1, 0.05);
    }
    EXPECT_EQ(records.size(), 6);
    EXPECT_EQ(groupLines, c.groups);
  }
}

TEST_F(UserReports, MemoLinesStayWithinTheBand) {
  Address a = labeltest::numbered(1);
  std::string memo;
  for (int i = 0; i < 40; ++i) memo += "Wordy memorandum text with several longish words wrapping ";
  a.more["MEMO"] = memo + "\r\nAnUnbrokenWordThatIsWiderThanTheWholeBandOfTheReportForCertainWithoutAnyBlankInsideItAtAll"
                          "ContinuingStillFurther";
  home.addressFile({a});
  for (int points : {10, 14}) {
    SCOPED_TRACE(points);
    TReportRecord s = newReportRecord(96);
    s.useMemo = true;
    s.memoFont = {"Times New Roman", points, false, false};
    const std::string name = "Memo " + std::to_string(points);
    home.userReport(name, s, {{"Last Name", 0, 2}});
    const std::string out = "m" + std::to_string(points) + ".pdf";
    ASSERT_EQ(run(name.c_str(), out.c_str()).exitCode, 0);
    // The band runs from the left margin + 1/8 to the right margin - 1/8.
    const double left = 0.5 + 0.125, right = 8.5 - 0.5 - 0.125;
    int memoWords = 0;
    double widest = 0;
    for (const PdfWord& w : labeltest::pageWords(pdf(out.c_str()), 1)) {
      if (w.text == "Rec01") continue;
      ++memoWords;
      EXPECT_GE(w.x, left - 0.01);
      EXPECT_LE(w.right, right + 0.01) << w.text.toStdString();
      widest = std::max(widest, w.right);
    }
    EXPECT_GT(memoWords, 100);
    EXPECT_GT(widest, right - 0.6);  // the lines use the band's width
  }
}

// Runs a saved report through the band loop into a page stream.
print::PageStream streamOf(const std::string& layout, const std::string& addressFile, TReportRecord& settings,
                           QStringList* notices = nullptr) {
  xbase::Environment env;
  data::DataSet records(env);
  bool valid = false;
  EXPECT_TRUE(data::openAddressFile(records, addressFile, valid));
  records.first();
  QObject owner;
  design::TReportPanel header(&owner), detail(&owner), footer(&owner);
  design::DataSetRecords source(records);
  for (auto* b : {&header, &detail, &footer}) {
    b->SetDataSet(&source);
    b->SetPrinting(true);
  }
  EXPECT_TRUE(loadReportFile(layout, &owner, header, detail, footer, settings, 96));
  UserReportInput in;
  in.settings = settings;
  in.header = &header;
  in.detail = &detail;
  in.footer = &footer;
  in.records = &records;
  print::PrintJob job;
  job.setPaper({8.5, 11});
  job.onPrint = [&](print::Canvas& c) { printUserReport(c, in); };
  print::PageStream stream;
  EXPECT_TRUE(job.runToStream(stream));
  if (notices) *notices = job.notices();
  return stream;
}

// A text of the page stream and the cut in force where it is drawn.
struct DrawnText {
  QString text;
  double baseline;
  QRectF cut;  // empty: none
};
std::vector<DrawnText> drawnTexts(const print::PageStream& pages) {
  std::vector<DrawnText> out;
  for (int p = 0; p < pages.pageCount(); ++p) {
    QRectF cut;
    for (const print::Op& op : pages.page(p).ops) {
      if (auto c = std::get_if<print::op::Clip>(&op)) cut = c->r;
      if (auto t = std::get_if<print::op::Text>(&op)) out.push_back({t->text, t->baseline.y(), cut});
      if (auto t = std::get_if<print::op::ClippedText>(&op)) out.push_back({t->text, t->baseline.y(), cut});
    }
  }
  return out;
}

// No element prints outside its band: a band shorter than its elements (as
// stored, or as the run had to make it to fit the page) cuts them at its
// edge, and the run's notices say so, each starting with a capital.
TEST_F(UserReports, ElementsPrintOnlyWithinTheirBand) {
  std::vector<Address> people;
  for (int i = 1; i <= 3; ++i) {
    Address a = labeltest::numbered(i);
    a.state = "ID";
    people.push_back(a);
  }
  home.addressFile(people);
  struct Case {
    const char* name;
    std::function<void(TReportRecord&)> change;
    const char* notice;   // part of a notice the run gives
    const char* cutText;  // the text cut or left out
    double bandHeight;    // inches: the cut's height; 0: not printed at all
  };
  const Case cases[] = {
      {"detail shorter than its field", [](TReportRecord& s) { s.detailHeight = 10; },
       "The detail band prints 0.10 inches high, less than its elements need (0.27 inches)", "Rec01", 10 / 96.0},
      {"detail of no height", [](TReportRecord& s) { s.detailHeight = 0; },
       "The detail band prints 0.00 inches high", "Rec01", 0},
      {"footer squeezed out by the header",
       [](TReportRecord& s) {
         s.useFooter = true;
         s.headerHeight = 20 * 96;
       },
       "The footer band prints 0.00 inches high", "Footer", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReportRecord s = newReportRecord(96);
    s.group = {"STATE", 0, 24};
    c.change(s);
    const std::string layout = home.userReport(c.name, s, {{"Last Name", 20, 8}}, {{"Head", 0, 0, false}},
                                               {{"Footer", 0, 2, false}});
    QStringList notices;
    const print::PageStream pages = streamOf(layout, home.data("ADD0001.DBF"), s, &notices);
    EXPECT_TRUE(notices.join('\n').contains(c.notice)) << notices.join('\n').toStdString();
    for (const QString& n : notices) EXPECT_TRUE(n.at(0).isUpper()) << n.toStdString();
    const std::vector<DrawnText> texts = drawnTexts(pages);
    int cut = 0;
    for (const DrawnText& t : texts) {
      if (!t.text.startsWith(QLatin1String(c.cutText))) continue;
      ++cut;
      EXPECT_GT(c.bandHeight, 0) << t.text.toStdString() << " printed outside its band at " << t.baseline;
      EXPECT_NEAR(t.cut.height(), c.bandHeight, 0.002) << t.text.toStdString();
    }
    if (c.bandHeight > 0) {
      EXPECT_GT(cut, 0);
    }
    // The group's own lines still print whole.
    int counts = 0;
    for (const DrawnText& t : texts) counts += t.text.endsWith(QLatin1String("records"));
    EXPECT_EQ(counts, 1);
  }
}

TEST_F(UserReports, DataFieldsKeepTheirSizeAndAreCutAtTheirBox) {
  home.addressFile({Address{"Featherstonehaugh-Cholmondeley", "A", "", "", "", ""},
                    Address{"Li", "B", "", "", "", ""}, Address{"Montgomery-Smythe", "C", "", "", "", ""}});
  TReportRecord s = newReportRecord(96);
  const std::string layout = home.userReport("Sizes", s, {{"Last Name", 10, 2, true, 100, 12}});
  QStringList notices;
  const print::PageStream pages = streamOf(layout, home.data("ADD0001.DBF"), s, &notices);
  EXPECT_TRUE(notices.contains(QStringLiteral("2 records do not fit their report lines: part of their text is cut off, "
                                              "ending in \"\u2026\" (the first is record 1 (Featherstonehaugh-Cholmondeley)).")))
      << notices.join('\n').toStdString();
  ASSERT_EQ(pages.pageCount(), 1);
  double size = 0;
  QStringList printed;
  const double boxRight = 0.625 + (10 + 100) / 96.0;
  for (const print::Op& op : pages.page(0).ops) {
    if (auto f = std::get_if<print::op::Font>(&op)) size = f->font.size;
    if (auto t = std::get_if<print::op::ClippedText>(&op)) {
      printed << t->text;
      EXPECT_EQ(size, 12) << t->text.toStdString();
      EXPECT_LE(t->clip.right(), boxRight + 0.01) << t->text.toStdString();
    }
  }
  // A value longer than its box ends in "…" at the box's edge; what is cut is not printed.
  ASSERT_EQ(printed.size(), 3);
  const QString names[] = {"Featherstonehaugh-Cholmondeley", "Li", "Montgomery-Smythe"};
  EXPECT_EQ(printed[1], names[1]);
  for (int i : {0, 2}) {
    EXPECT_TRUE(printed[i].endsWith(QChar(0x2026))) << printed[i].toStdString();
    EXPECT_TRUE(names[i].startsWith(printed[i].chopped(1))) << printed[i].toStdString();
    EXPECT_LT(printed[i].size(), names[i].size());
  }
}

TEST_F(UserReports, WindowsCodePageTextKeptAndPrinted) {
  home.addressFile({labeltest::numbered(1)});
  const QString text = QStringLiteral("Dues \u2013 \u201Cpaid\u201D \u20AC5 \u2026 Caf\u00E9");
  const std::string layout = home.userReport("Dash", newReportRecord(96), {}, {{text, 0, 0, false, 400}});
  // Stored as the code page's bytes.
  std::ifstream in(layout, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(bytes.find("Dues \x96 \x93paid\x94 \x80" "5 \x85 Caf\xE9"), std::string::npos);
  // Read back whole.
  QObject owner;
  design::ElementListPanel h, d, f;
  TReportRecord s = newReportRecord(96);
  ASSERT_TRUE(loadReportFile(layout, &owner, h, d, f, s, 96));
  ASSERT_EQ(h.elements().size(), 1u);
  EXPECT_EQ(static_cast<design::TGBaseLabel*>(h.elements().front())->Caption(), text);
  // And printed.
  ASSERT_EQ(run("Dash", "d.pdf").exitCode, 0);
  EXPECT_TRUE(joined(labeltest::pageWords(pdf("d.pdf"), 1)).contains(text)) << joined(labeltest::pageWords(pdf("d.pdf"), 1)).toStdString();
}

TEST_F(UserReports, ReadOnlyRunBesideAnInstanceHoldingTheFiles) {
  home.addressFile({labeltest::numbered(1), labeltest::numbered(2)});
  home.userReport("Held", newReportRecord(96), {{"Last Name", 0, 2}});
  // Another instance: the address file and the report table open for writing.
  auto addresses = xbase::Table::open(home.data("ADD0001.DBF"), xbase::OpenMode::Exclusive);
  auto reportTable = xbase::Table::open(home.sysdata("REPORT.DBF"), xbase::OpenMode::Exclusive);
  const auto out = run("Held", "h.pdf");
  ASSERT_EQ(out.exitCode, 0) << out.error;
  EXPECT_TRUE(joined(labeltest::pageWords(pdf("h.pdf"), 1)).contains("Rec01 Rec02"));
}

class UserReportWindow : public labelstest::WithAddresses {
 protected:
  void SetUp() override {
    labelstest::WithAddresses::SetUp();
    print::setCurrentPrinter(print::kPdfPrinter);
  }
  // A report row and its layout file, as the designer saves them.
  std::string saved(const std::string& description, const TReportRecord& settings) {
    QObject owner;
    design::ElementListPanel h, d, f;
    xbase::Environment env;
    data::DataSet table(env);
    EXPECT_TRUE(data::openReportTable(table));
    ReportRow row;
    row.descript = description;
    row.binary = print_run::nextLayoutFileName(print_run::LayoutKind::Report);
    const std::string path = print_run::layoutFilePath(print_run::LayoutKind::Report, row.binary);
    saveReportFile(path, h, d, f, settings, 96);
    table.insert();
    writeReportRow(table, row);
    EXPECT_TRUE(table.post());
    return path;
  }
};

TEST_F(UserReportWindow, DamagedDesignIsNotOpened) {
  const std::string path = saved("Broken", newReportRecord(96));
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign((std::istreambuf_iterator<char>(in)), {});
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 20);
  TReportSetup w(addresses(), window_.get());
  ASSERT_TRUE(w.OpenReports());
  w.PageControl->setCurrentIndex(1);
  int opened = 0;
  labelstest::Answer<TReportDesigner> designer([&opened](TReportDesigner& d) {
    ++opened;
    return int(d.result());
  });
  w.SetCurrentReport(0);
  w.show();
  w.ModifyButton->setFocus();
  w.ModifyButtonClick();
  EXPECT_EQ(opened, 0);
  // After the error box the list has the focus, not Delete or another button a key would press.
  EXPECT_EQ(w.focusWidget(), w.ReportGrid);
  ASSERT_FALSE(home_.prompts.shown().empty());
  EXPECT_NE(home_.prompts.shown().back().text.find("Broken"), std::string::npos)
      << home_.prompts.shown().back().text;
  // The file is as it was: nothing saved over it.
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), bytes.substr(0, bytes.size() - 20));
}

// A report whose layout file is gone is said before the print dialog (no
// blank pages, no dialog), and a run started without the window says it too.
TEST_F(UserReportWindow, AMissingLayoutFileIsSaidBeforePrinting) {
  const std::string path = saved("Gone", newReportRecord(96));
  ASSERT_EQ(std::remove(path.c_str()), 0);
  int dialogs = 0, runs = 0;
  platform::setModalHandler("QPrintDialog", [&dialogs](QDialog&) {
    ++dialogs;
    return int(QDialog::Rejected);
  });
  labelstest::Answer<TUserDefinedReportPrint> status([&runs](TUserDefinedReportPrint& st) {
    ++runs;
    return int(st.result());
  });
  TReportSetup w(addresses(), window_.get());
  ASSERT_TRUE(w.OpenReports());
  w.PageControl->setCurrentIndex(1);
  w.SetCurrentReport(0);
  for (const bool printing : {true, false}) {
    SCOPED_TRACE(printing ? "Print" : "Preview");
    home_.prompts.clear();
    printing ? w.PrintNowClick() : w.PreviewButtonClick();
    ASSERT_EQ(home_.prompts.shown().size(), 1u);
    EXPECT_EQ(home_.prompts.shown().front().kind, "info");
    EXPECT_EQ(home_.prompts.shown().front().text, "Report definition file has been removed from the sysdata directory");
  }
  EXPECT_EQ(dialogs, 0);
  ReportRunRequest r;
  r.addresses = &addresses();
  r.records = RecordChoice::All;
  r.printing = false;
  home_.prompts.clear();
  EXPECT_FALSE(runUserReport(r, "Gone", path.substr(path.find_last_of('/') + 1), false));
  ASSERT_EQ(home_.prompts.shown().size(), 1u);
  EXPECT_EQ(runs, 0);
}

TEST_F(UserReportWindow, ChangesToTheDesignShownInThePreview) {
  TReportRecord s = newReportRecord(96);
  s.useFooter = true;
  s.headerHeight = 20 * 96;
  saved("Tall", s);
  QStringList notices;
  QString ended;
  labelstest::Answer<TUserDefinedReportPrint> status([&ended](TUserDefinedReportPrint& st) {
    st.show();
    while (st.outcome() == print::RunStatusWindow::Outcome::NotRun || st.running())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ended = st.StatusLabel->text();
    return int(QDialog::Accepted);
  });
  labelstest::Answer<print::TPreviewForm> preview([&notices](print::TPreviewForm& p) {
    notices = p.notices();
    return int(QDialog::Accepted);
  });
  ReportRunRequest r;
  r.addresses = &addresses();
  r.records = RecordChoice::All;
  r.printing = false;
  xbase::Environment env;
  data::DataSet table(env);
  ASSERT_TRUE(data::openReportTable(table));
  table.first();
  const ReportRow row = readReportRow(table);
  table.close();
  EXPECT_TRUE(runUserReport(r, row.descript, row.binary, false));
  EXPECT_TRUE(notices.join('\n').contains("taller than the page")) << notices.join('\n').toStdString();
  EXPECT_TRUE(notices.join('\n').contains("header band's height")) << notices.join('\n').toStdString();
}

// What the run has to change is asked before the job, not told after it:
// No prints nothing, Yes prints.
TEST_F(UserReportWindow, ChangesAreAskedAboutBeforePrinting) {
  TReportRecord s = newReportRecord(96);
  s.useFooter = true;
  s.headerHeight = 20 * 96;
  saved("Tall", s);
  int runs = 0;
  labelstest::Answer<TUserDefinedReportPrint> status([&runs](TUserDefinedReportPrint& st) {
    ++runs;
    st.show();
    while (st.outcome() == print::RunStatusWindow::Outcome::NotRun || st.running())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return int(QDialog::Accepted);
  });
  xbase::Environment env;
  data::DataSet table(env);
  ASSERT_TRUE(data::openReportTable(table));
  table.first();
  const ReportRow row = readReportRow(table);
  table.close();
  const QString pdf = QString::fromStdString(home_.dir.file("tall.pdf"));
  ReportRunRequest r;
  r.addresses = &addresses();
  r.records = RecordChoice::All;
  r.printing = true;
  r.pdfFile = pdf;
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    home_.prompts.clear();
    home_.prompts.answer(yes);
    EXPECT_EQ(runUserReport(r, row.descript, row.binary, false), yes);
    ASSERT_EQ(home_.prompts.shown().size(), 1u);
    const auto& asked = home_.prompts.shown().front();
    EXPECT_EQ(asked.kind, "ask");
    EXPECT_NE(asked.text.find("The header and footer bands left no room"), std::string::npos) << asked.text;
    EXPECT_NE(asked.text.find("\n\nPrint anyway?"), std::string::npos) << asked.text;
    EXPECT_EQ(runs, yes ? 1 : 0);
    EXPECT_EQ(QFile::exists(pdf), yes);
  }
}

}  // namespace
