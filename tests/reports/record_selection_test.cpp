// Which records the reports print for "All records": every record not
// deleted whose PREFIX is not the word DELETED (in any case), in the
// "Print Report" window and in `quillvane report` without --filter; and
// "Start from current record" on a record so set aside.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

#include "../labels/labels_test_support.h"
#include "report_home.h"
#include "platform/modal.h"
#include "print/printers.h"
#include "design/element_list_panel.h"
#include "print_run/layout_files.h"
#include "reports/report_file.h"
#include "reports/report_run.h"
#include "reports/report_setup.h"
#include "reports/report_status.h"
#include "xbase/table.h"

using namespace reports;
using labeltest::Address;

namespace {

QStringList words(const QString& pdf) {
  QStringList t;
  for (int p = 1, pages = labeltest::pdfInfo(pdf).pages; p <= pages; ++p)
    for (const labeltest::PdfWord& w : labeltest::pageWords(pdf, p)) t << w.text;
  return t;
}

TEST(ReportRecordSelection, CommandLeavesOutAPrefixOfDeletedAsTheWindowDoes) {
  reporttest::ReportHome home;
  struct Person {
    const char* prefix;
    bool deleted;
    bool printed;
  };
  const Person people[] = {
      {"", false, true}, {"DELETED", false, false}, {"deleted", false, false},
      {"Dr", false, true}, {"", true, false},      {"Deleted", false, false},
  };
  std::vector<Address> records;
  QStringList expected;
  for (int i = 0; i < 6; ++i) {
    Address a = labeltest::numbered(i + 1);
    a.more["PREFIX"] = people[i].prefix;
    a.deleted = people[i].deleted;
    records.push_back(a);
    if (people[i].printed) expected << QString::fromStdString(a.lname);
  }
  home.addressFile(records);
  home.userReport("Plain", newReportRecord(96), {{"Last Name", 0, 2}});
  const QString file = QString::fromStdString(home.data("ADD0001.DBF"));
  const QStringList runs[] = {{"--builtin", "1"}, {"--builtin", "4"}, {"--report", "Plain"}};
  for (const QStringList& run : runs) {
    SCOPED_TRACE(run.join(' ').toStdString());
    const QString pdf = QString::fromStdString(home.dir.file("s.pdf"));
    const auto out = home.report(QStringList{"--file", file, "--pdf", pdf} + run);
    ASSERT_EQ(out.exitCode, 0) << out.error;
    EXPECT_NE(out.output.find(", 2 records,"), std::string::npos) << out.output;
    QStringList printed = words(pdf).filter(QRegularExpression("^Rec\\d\\d"));
    for (QString& w : printed) w = w.left(5);
    EXPECT_EQ(printed, expected);
  }
}

class ReportWindowSelection : public labelstest::WithAddresses {
 protected:
  void SetUp() override {
    labelstest::WithAddresses::SetUp();
    print::setCurrentPrinter(print::kPdfPrinter);
    // Chen, the second record, is set aside by its prefix.
    data::DataSet& t = addresses();
    t.go(2);
    t.edit();
    t.setText("PREFIX", "Deleted");
    ASSERT_TRUE(t.post());
  }
  template <class Status>
  void runStatus() {
    platform::setModalHandler(QLatin1String(Status::staticMetaObject.className()), [](QDialog& d) {
      auto& s = static_cast<Status&>(d);
      s.show();
      while (s.outcome() == print::RunStatusWindow::Outcome::NotRun || s.running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      return int(QDialog::Accepted);
    });
  }
  void TearDown() override {
    print::setPdfOutputFile(QString());
    labelstest::WithAddresses::TearDown();
  }
  QString pdf(const char* name) { return QString::fromStdString(home_.dir.file(name)); }
  static constexpr const char* kOutOfRange = "Current record is out of range. Starting with first record";
};

// "All records" with "Start from current record" standing on the record set
// aside: the window says so and prints from the first record, without it.
TEST_F(ReportWindowSelection, AllRecordsFromARecordSetAsideStartsWithTheFirst) {
  TReportSetup w(addresses(), window_.get());
  ASSERT_TRUE(w.OpenReports());
  const QString out = pdf("b1.pdf");
  print::setPdfOutputFile(out);
  runStatus<TBuiltInReportPrint>();
  addresses().go(2);
  w.rbQAll->setChecked(true);
  w.cbStartFromCurrent->setChecked(true);
  w.PrintNowClick();
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{kOutOfRange});
  const QStringList printed = words(out);
  EXPECT_TRUE(printed.contains("Baker,") && printed.contains("Dunn,")) << printed.join(' ').toStdString();
  EXPECT_FALSE(printed.contains("Chen,")) << printed.join(' ').toStdString();
  EXPECT_EQ(addresses().recno(), 2u) << "the current record is back";
}

// A user-defined report, one record a page: a page for each record the
// selection holds.
TEST_F(ReportWindowSelection, UserReportPrintsAllRecordsButTheOneSetAside) {
  runStatus<TUserDefinedReportPrint>();
  struct Case {
    RecordChoice choice;
    uint32_t current;
    bool fromCurrent;
    int pages;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {RecordChoice::All, 1, false, 2, {}},
      {RecordChoice::All, 2, true, 2, {kOutOfRange}},
      {RecordChoice::All, 3, true, 1, {}},
      {RecordChoice::Current, 2, false, 1, {}},  // asked for by itself, it prints
  };
  // A layout of empty bands (a missing layout file is refused).
  const std::string binary = print_run::nextLayoutFileName(print_run::LayoutKind::Report);
  {
    design::ElementListPanel h, d, f;
    saveReportFile(print_run::layoutFilePath(print_run::LayoutKind::Report, binary), h, d, f, newReportRecord(96), 96);
  }
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    home_.prompts.clear();
    addresses().go(c.current);
    ReportRunRequest r;
    r.addresses = &addresses();
    r.records = c.choice;
    r.startFromCurrent = c.fromCurrent;
    r.pdfFile = pdf(("u" + std::to_string(++n) + ".pdf").c_str());
    EXPECT_TRUE(runUserReport(r, "Empty bands", binary, true));
    EXPECT_EQ(labeltest::pdfInfo(r.pdfFile).pages, c.pages);
    EXPECT_EQ(home_.prompts.texts(), c.said);
  }
}

// A grouped report started from the current record prints from it on, in
// the group's order, as the ungrouped one does in the main window's.
TEST_F(ReportWindowSelection, AGroupedReportStartsFromTheCurrentRecordWhenAsked) {
  runStatus<TUserDefinedReportPrint>();
  const std::string binary = print_run::nextLayoutFileName(print_run::LayoutKind::Report);
  TReportRecord settings = newReportRecord(96);
  settings.group.field = "LNAME";
  {
    design::ElementListPanel h, d, f;
    saveReportFile(print_run::layoutFilePath(print_run::LayoutKind::Report, binary), h, d, f, settings, 96);
  }
  struct Case {
    bool fromCurrent;
    bool bakerPrinted;
  };
  int n = 0;
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.fromCurrent);
    addresses().go(3);  // Dunn
    ReportRunRequest r;
    r.addresses = &addresses();
    r.records = RecordChoice::All;
    r.startFromCurrent = c.fromCurrent;
    r.pdfFile = pdf(("g" + std::to_string(++n) + ".pdf").c_str());
    EXPECT_TRUE(runUserReport(r, "Grouped", binary, false));
    const QStringList printed = words(r.pdfFile);
    EXPECT_TRUE(printed.join(' ').contains("Dunn")) << printed.join(' ').toStdString();
    EXPECT_EQ(printed.join(' ').contains("Baker"), c.bakerPrinted) << printed.join(' ').toStdString();
    EXPECT_EQ(addresses().recno(), 3u) << "the current record is back";
  }
}

// Report 3 leaves out every record without an organisation whatever the
// selection: started from such a record, it prints from the first record
// that has one, and never the ones without.
TEST_F(ReportWindowSelection, ReportThreeFromARecordWithoutAnOrganisationLeavesThoseOut) {
  data::DataSet& t = addresses();
  const char* orgs[] = {"", "Acme", ""};  // Baker none, Chen set aside, Dunn none
  for (uint32_t r = 1; r <= 3; ++r) {
    t.go(r);
    t.edit();
    t.setText("ORG", orgs[r - 1]);
    ASSERT_TRUE(t.post());
  }
  t.insert();  // a fourth record with an organisation
  t.setText("LNAME", "Evans");
  t.setText("FNAME", "Eve");
  t.setText("ORG", "Zenith");
  t.setText("ISDEL", "F");
  ASSERT_TRUE(t.post());
  runStatus<TBuiltInReportPrint>();
  for (const uint32_t current : {1u, 3u}) {
    SCOPED_TRACE(current);
    ReportRunRequest r;
    r.addresses = &t;
    r.records = RecordChoice::All;
    r.startFromCurrent = true;
    r.pdfFile = pdf(("o" + std::to_string(current) + ".pdf").c_str());
    t.go(current);
    EXPECT_TRUE(runBuiltInReport(r, 3, "Organisations", false, false));
    const QStringList printed = words(r.pdfFile);
    EXPECT_TRUE(printed.contains("Zenith")) << printed.join(' ').toStdString();
    EXPECT_FALSE(printed.contains("Baker,") || printed.contains("Dunn,") || printed.contains("Acme"))
        << printed.join(' ').toStdString();
  }
}

}  // namespace
