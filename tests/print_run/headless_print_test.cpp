// The headless print path of every kind (labels, envelopes, a built-in and a
// designed report, a record printout, letters) run by a program that links
// their print libraries alone: no widget library is linked (widget_free_links
// reads this program's dependencies), so no run can make a widget, and none
// opens a window.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStringList>
#include <fstream>

#include "../print/pdf_words.h"
#include "../reports/report_home.h"
#include "envelopes/envelopes_command.h"
#include "letters/letters_command.h"
#include "reports/report_record.h"

namespace {

struct KindRun {
  const char* kind;
  std::function<platform::CommandOutcome(const platform::CommandArgs&)> command;
  platform::CommandArgs args;
  std::string pdf;   // the PDF it writes; "" for none
  const char* word;  // a word the PDF's first page shows
};

}  // namespace

TEST(HeadlessPrint, EveryKindPrintsToPdfWithoutAWindow) {
  reporttest::ReportHome home;
  const std::string file = home.addressFile({labeltest::numbered(1), labeltest::numbered(2),
                                             {"Nunez", "Zoe", "3 Rue Sainte-Anne", "Montreal", "QC", "H2X 1Y4"}});
  home.userReport("Members", reports::newReportRecord(96), {{"Last Name", 10, 4}});
  const std::string letter = home.dir.file("welcome.rtf");
  std::ofstream(letter, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Dear [First] [Last],\\par}";

  const auto pdf = [&](const char* kind) { return home.dir.file(std::string(kind) + ".pdf"); };
  const std::vector<KindRun> runs = {
      {"labels new", labels::labelsCommand, {"--new", "Club"}, "", nullptr},
      {"labels", labels::labelsCommand, {"--file", file, "--layout", "Club", "--pdf", pdf("labels")}, pdf("labels"), "Rec01"},
      {"envelopes new", envelopes::envelopesCommand, {"--new", "Office"}, "", nullptr},
      {"envelopes", envelopes::envelopesCommand, {"--file", file, "--layout", "Office", "--pdf", pdf("envelopes")},
       pdf("envelopes"), "Rec01"},
      {"built-in report", reports::reportCommand, {"--file", file, "--builtin", "1", "--pdf", pdf("builtin")},
       pdf("builtin"), "Rec02,"},
      {"designed report", reports::reportCommand, {"--file", file, "--report", "Members", "--pdf", pdf("designed")},
       pdf("designed"), "Rec02"},
      {"record printout", reports::reportCommand, {"--file", file, "--record", "3", "--pdf", pdf("record")},
       pdf("record"), "Montreal"},
      {"letter import", letters::lettersCommand, {"--import-rtf", letter, "--description", "Welcome"}, "", nullptr},
      {"letters", letters::lettersCommand, {"--file", file, "--letter", "Welcome", "--pdf", pdf("letters")},
       pdf("letters"), "Rec01,"},
  };
  for (const KindRun& run : runs) {
    const platform::CommandOutcome outcome = run.command(run.args);
    EXPECT_EQ(outcome.exitCode, 0) << run.kind << ": " << outcome.error;
    if (!run.pdf.empty()) {
      QStringList words;
      for (const printtest::PdfWord& w : printtest::pdfWords(QString::fromStdString(run.pdf))) words << w.text;
      EXPECT_TRUE(words.contains(QString::fromUtf8(run.word)))
          << run.kind << " printed no \"" << run.word << "\" but " << words.join(' ').toStdString();
    }
    EXPECT_TRUE(QGuiApplication::allWindows().isEmpty()) << run.kind << " made a window";
  }
}
