// What a report run puts on the page and on the terminal: a group's heading
// stays with its first record rather than alone at a page's foot; a long
// title of a built-in report stays left of the page number; and the
// command's own lines are UTF-8 whatever code page the tables hold.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <fstream>

#include "report_home.h"
#include "platform/ansi_text.h"
#include "reports/user_report.h"
#include "xbase/table.h"

using namespace reports;
using labeltest::Address;
using labeltest::PdfWord;

namespace {

class ReportOutput : public ::testing::Test {
 protected:
  QString pdf(const char* name) { return QString::fromStdString(home.dir.file(name)); }
  QString file() { return QString::fromStdString(home.data("ADD0001.DBF")); }
  reporttest::ReportHome home;
};

// Groups of one to four records with a detail band 1.3 inches tall: group
// headings fall at every height of the page. None is the last thing on its
// page, and every record is printed once. A detail taller than the page
// still ends, a record a page.
TEST_F(ReportOutput, AGroupHeadingStaysWithItsFirstRecord) {
  const char* states[] = {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "IA", "ID", "IL"};
  const int sizes[] = {1, 3, 2, 4, 1, 2, 3, 1, 2, 4, 1, 3, 2, 1};
  std::vector<Address> people;
  for (int g = 0; g < 14; ++g)
    for (int i = 0; i < sizes[g]; ++i) {
      Address a = labeltest::numbered(int(people.size()) + 1);
      a.state = states[g];
      people.push_back(a);
    }
  home.addressFile(people);
  const QRegularExpression heading("^[A-Z][A-Z]$");
  struct Case {
    const char* name;
    int detail;  // pixels
    int groupHeight;
    bool together;  // false: the detail fills a page, no heading can stand above it
  };
  const Case cases[] = {{"a tall detail", 125, 24, true},
                        {"a tall group line", 125, 100, true},
                        {"a detail taller than the page", 20 * 96, 24, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReportRecord s = newReportRecord(96);
    s.detailHeight = c.detail;
    s.group = {"STATE", 0, c.groupHeight};
    home.userReport(c.name, s, {{"Last Name", 20, 5}});
    const auto out = home.report({"--file", file(), "--report", c.name, "--pdf", pdf("g.pdf")});
    ASSERT_EQ(out.exitCode, 0) << out.error;
    const int pages = labeltest::pdfInfo(pdf("g.pdf")).pages;
    // At most a page for each record, heading and count.
    EXPECT_LE(pages, int(people.size()) + 2 * 14);
    int records = 0;
    for (int p = 1; p <= pages; ++p) {
      QStringList order;  // headings and records, down the page
      for (const PdfWord& w : labeltest::pageWords(pdf("g.pdf"), p))
        if (heading.match(w.text).hasMatch() || w.text.startsWith("Rec")) order << w.text;
      records += int(order.filter("Rec").size());
      if (c.together && !order.isEmpty()) {
        EXPECT_FALSE(heading.match(order.last()).hasMatch()) << "page " << p << ": " << order.join(' ').toStdString();
      }
    }
    EXPECT_EQ(records, int(people.size()));
  }
}

// The title is cut short with an ellipsis a quarter inch before "Page 1";
// a title that fits is printed whole.
TEST_F(ReportOutput, ALongTitleEndsBeforeThePageNumber) {
  home.addressFile({labeltest::numbered(1)});
  const QString longTitle = QString::fromUtf8(
      "Adressenverzeichnis der Soci\u00E9t\u00E9 G\u00E9n\u00E9rale d'\u00C9lectricit\u00E9 \u2013 \u00DCbersicht "
      "aller Kunden in Z\u00FCrich und M\u00FCnchen");
  struct Case {
    QString title;
    bool whole;
  };
  const Case cases[] = {{longTitle, false}, {"Customers in Zurich", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    const auto out = home.report({"--file", file(), "--builtin", "1", "--title", c.title, "--pdf", pdf("t.pdf")});
    ASSERT_EQ(out.exitCode, 0) << out.error;
    const auto words = labeltest::pageWords(pdf("t.pdf"), 1);
    const PdfWord* page = nullptr;
    for (const PdfWord& w : words)
      if (w.text == "Page") page = &w;
    ASSERT_TRUE(page);
    QStringList line;
    for (const PdfWord& w : words) {
      if (std::abs(w.y - page->y) > 0.05 || w.x >= page->x) continue;
      line << w.text;
      EXPECT_LE(w.right, page->x - 0.2) << w.text.toStdString();
      EXPECT_GE(w.x, 0.95);
    }
    const QString shown = line.join(' ').replace("&apos;", "'").replace("&amp;", "&");
    if (c.whole) {
      EXPECT_EQ(shown, c.title);
    } else {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      EXPECT_TRUE(c.title.startsWith(shown.chopped(1))) << shown.toStdString();
      EXPECT_GT(shown.size(), 30) << "as much as fits is shown";
    }
  }
}

// The description is kept in Windows-1252; the command says it in UTF-8,
// in its count line and when the design cannot be read.
TEST_F(ReportOutput, TheCommandSaysTableTextInUtf8) {
  home.addressFile({labeltest::numbered(1)});
  const QString name = QString::fromUtf8("Liste par \u00E9tat \u2013 M\u00FCller");
  const std::string utf8 = name.toStdString();
  const std::string path = home.userReport(platform::toFileText(name), newReportRecord(96), {{"Last Name", 0, 2}});
  const auto out = home.report({"--file", file(), "--report", name, "--pdf", pdf("d.pdf")});
  ASSERT_EQ(out.exitCode, 0) << out.error;
  EXPECT_EQ(out.output.rfind("report: \"" + utf8 + "\", 1 record", 0), 0u) << out.output;
  std::ofstream(path, std::ios::trunc) << "TPF0garbage";
  const auto damaged = home.report({"--file", file(), "--report", name, "--pdf", pdf("d.pdf")});
  EXPECT_EQ(damaged.exitCode, 2);
  EXPECT_NE(damaged.error.find("The report layout \"" + utf8 + "\" cannot be read"), std::string::npos)
      << damaged.error;
}

// A pack killed after its records were swapped in but before its index was
// written leaves the index out of step: a command that only reads the file
// writes the index anew (its deleted records, had it any, would stay) and
// says so, instead of failing on records the index still names.
TEST_F(ReportOutput, AnIndexACutShortPackLeftBehindIsWrittenAnew) {
  std::vector<Address> people;
  for (int i = 1; i <= 12; ++i) people.push_back(labeltest::numbered(i));
  home.addressFile(people);
  {
    auto table = xbase::Table::open(file().toStdString());
    for (uint32_t r = 1; r <= 12; r += 3) table->setDeleted(r, true);
    ASSERT_TRUE(table->pack(nullptr, false));  // as far as a pack gets before its index
    ASSERT_TRUE(table->indexOutOfStep());
  }
  const auto out = home.report({"--file", file(), "--builtin", "1", "--pdf", pdf("p.pdf")});
  ASSERT_EQ(out.exitCode, 0) << out.error;
  EXPECT_NE(out.output.find("8 records"), std::string::npos) << out.output;
  EXPECT_NE(out.error.find("was out of step with its records (a run was cut short) and was written anew"),
            std::string::npos)
      << out.error;
  auto table = xbase::Table::open(file().toStdString(), xbase::OpenMode::SharedReadOnly);
  EXPECT_FALSE(table->indexOutOfStep());
  EXPECT_EQ(table->recordCount(), 8u);
}

}  // namespace
