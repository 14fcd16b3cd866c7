// The Print Report window, the report designer, the Report Layout dialog
// and the Print Current Record window, driven headless through the prompt
// and modal seams, and the main window's hand-over to them.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <filesystem>

#include "../labels/label_home.h"
#include "../labels/labels_test_support.h"
#include "../xbase/disk_full.h"
#include "data/files_read.h"
#include "data/system_files.h"
#include "design/screen_ppi.h"
#include "print/preview_form.h"
#include "print/printers.h"
#include "print_run/layout_files.h"
#include "reports/print_current_record.h"
#include "reports/report_designer.h"
#include "reports/report_file.h"
#include "reports/report_properties.h"
#include "reports/report_rows.h"
#include "reports/report_setup.h"
#include "reports/report_status.h"
#include "xbase/file.h"

using namespace reports;
using labelstest::Answer;

namespace {

// After the address table is set up, the current printer is the PDF printer, so every print in
// these tests goes to a file.
class ReportWindow : public labelstest::WithAddresses {
 protected:
  void SetUp() override {
    labelstest::WithAddresses::SetUp();
    print::setCurrentPrinter(print::kPdfPrinter);
  }
  // The window is built over the address table with the main window as parent. OpenReports must
  // succeed before any test uses it.
  std::unique_ptr<TReportSetup> open() {
    auto w = std::make_unique<TReportSetup>(addresses(), window_.get());
    EXPECT_TRUE(w->OpenReports());
    return w;
  }
  // "New" with a description typed in the designer and Save.
  void makeNew(TReportSetup& w, const QString& description,
               std::function<void(TReportDesigner&)> edit = {}) {
    // The handler is installed before NewButtonClick so it is in place when the designer is shown.
    // It copies description and edit by value because it runs after makeNew has set it up.
    Answer<TReportDesigner> designer([description, edit](TReportDesigner& d) {
      d.FormActivate();
      d.DescriptionEdit->setText(description);
      if (edit) edit(d);
      d.SaveButtonClick();
      return d.result();
    });
    // New is clicked with the designer tab current, the tab where user-designed reports are
    // listed.
    w.PageControl->setCurrentIndex(1);
    w.NewButtonClick();
  }
};

TEST_F(ReportWindow, BuiltInTabAsItOpens) {
  auto w = open();
  EXPECT_EQ(w->PageControl->currentIndex(), 0);
  EXPECT_EQ(w->PageControl->tabText(0), "Built In Reports");
  EXPECT_EQ(w->PageControl->tabText(1), "Report Designer");
  ASSERT_EQ(w->ReportList->count(), 4);
  // The fourth built-in report is chosen below to show the title following the selected row. The
  // trailing space is part of the stored item text.
  EXPECT_EQ(w->ReportList->item(2)->text(), "3. Organization,Name,Phone,Fax ");
  EXPECT_EQ(w->ReportTitle->text(), "Report 1");
  w->ReportList->setCurrentRow(3);
  EXPECT_EQ(w->ReportTitle->text(), "Report 4");
  // OfferFilter(true) checks and enables the filter choice. OfferFilter(false) falls back to all
  // records and disables the filter choice.
  w->OfferFilter(true);
  EXPECT_TRUE(w->rbQFilter->isChecked());
  EXPECT_TRUE(w->rbQFilter->isEnabled());
  w->OfferFilter(false);
  EXPECT_TRUE(w->rbQAll->isChecked());
  EXPECT_FALSE(w->rbQFilter->isEnabled());
  // No report yet: on the designer tab nothing can be printed or changed.
  w->PageControl->setCurrentIndex(1);
  EXPECT_FALSE(w->PrintButton->isEnabled());
  EXPECT_FALSE(w->ModifyButton->isEnabled());
  EXPECT_TRUE(w->NewButton->isEnabled());
  w->PageControl->setCurrentIndex(0);
  EXPECT_TRUE(w->PrintButton->isEnabled());
}

// A description typed with letters REPORT.DBF cannot keep is stored in
// their closest form and said, never as the SUB byte.
TEST_F(ReportWindow, TypedDescriptionsTakeTheClosestFormOfWhatTheTableCannotKeep) {
  auto w = open();
  home_.prompts.clear();
  // Ł and ř have no form in the table's character set and become L and r. á has a form there and
  // is kept as the byte 0xE1.
  makeNew(*w, QStringLiteral("\u0141ucja Dvo\u0159\u00E1k"));
  ASSERT_TRUE(w->ReportTable().go(1));
  // Only the first 12 characters are compared because the stored description is wider than the
  // text.
  EXPECT_EQ(readReportRow(w->ReportTable()).descript.substr(0, 12), "Lucja Dvor\xE1k");
  EXPECT_EQ(w->Reports(), QStringList{QStringLiteral("Lucja Dvor\u00E1k")});
  ASSERT_FALSE(home_.prompts.shown().empty());
  const auto& said = home_.prompts.shown().back();
  EXPECT_EQ(said.kind, "info");
  // The info prompt names each replaced letter with what it became.
  EXPECT_NE(QString::fromStdString(said.text).indexOf(QStringLiteral("\u0141 as L, \u0159 as r")), -1) << said.text;
}

TEST_F(ReportWindow, NewModifyCloneDelete) {
  auto w = open();
  makeNew(*w, "Phone list");
  ASSERT_EQ(w->Reports(), QStringList{"Phone list"});
  EXPECT_TRUE(w->PrintButton->isEnabled());
  ASSERT_TRUE(w->ReportTable().go(1));
  // The first report gets BIN00001.R and, from newReportRecord, the Letter portrait layout.
  const ReportRow row = readReportRow(w->ReportTable());
  EXPECT_EQ(row.binary, "BIN00001.R");
  EXPECT_EQ(row.layout, "Letter Size, Portrait");
  const std::string file = home_.sysdata("BIN00001.R");
  ASSERT_TRUE(xbase::fileExists(file));

  // Modify: change the paper with "Change Layout" and save.
  Answer<TReportProperties> layout([](TReportProperties& p) {
    p.FormActivate();
    p.rbA4->setChecked(true);
    p.rbLandscape->setChecked(true);
    p.accept();
    return p.result();
  });
  Answer<TReportDesigner> designer([](TReportDesigner& d) {
    d.FormActivate();
    EXPECT_EQ(d.Description(), "Phone list");
    d.ChangeLayoutClick();
    d.SaveButtonClick();
    return d.result();
  });
  w->SetCurrentReport(0);
  w->ModifyButtonClick();
  ASSERT_TRUE(w->ReportTable().go(1));
  EXPECT_EQ(readReportRow(w->ReportTable()).layout, "A4 Size, Landscape");

  // answer(true) says yes to the CLONE confirmation. The clone is saved under the next binary
  // name, BIN00002.R.
  home_.prompts.answer(true);
  w->CloneButtonClick();
  EXPECT_EQ(w->Reports(), (QStringList{"Clone of Phone list", "Phone list"}));
  EXPECT_TRUE(xbase::fileExists(home_.sysdata("BIN00002.R")));

  home_.prompts.answer(true);
  // After cloning, row 1 is the original "Phone list". Deleting it must remove BIN00001.R and keep
  // the clone's file.
  w->SetCurrentReport(1);
  w->DeleteButtonClick();
  EXPECT_EQ(w->Reports(), QStringList{"Clone of Phone list"});
  EXPECT_FALSE(xbase::fileExists(file));
  EXPECT_TRUE(xbase::fileExists(home_.sysdata("BIN00002.R")));
  const auto& shown = home_.prompts.shown();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2].caption, "CLONE");
  EXPECT_EQ(shown[shown.size() - 2].text, "Clone \"Phone list\"?");
  EXPECT_EQ(shown.back().caption, "DELETE");
  EXPECT_EQ(shown.back().text, "Delete \"Phone list\"?");
}

TEST_F(ReportWindow, DesignerToolRulesAndBands) {
  TReportDesigner d(&addresses());
  d.Settings() = newReportRecord(96);
  d.FormActivate();
  // Each tool allows a press only on certain bands: a data field goes only on the detail band, a
  // date/time only on the header and not the detail, and text goes on every band.
  d.SetState(TReportDesigner::DataField);
  EXPECT_FALSE(d.HeaderPanel->AcceptsPress);
  EXPECT_TRUE(d.DetailPanel->AcceptsPress);
  EXPECT_FALSE(d.FooterPanel->AcceptsPress);
  d.SetState(TReportDesigner::DateTime);
  EXPECT_TRUE(d.HeaderPanel->AcceptsPress);
  EXPECT_FALSE(d.DetailPanel->AcceptsPress);
  d.SetState(TReportDesigner::Text);
  for (auto* b : {d.HeaderPanel, d.DetailPanel, d.FooterPanel}) EXPECT_TRUE(b->AcceptsPress);

  // The bands together never exceed the paper between the margins.
  d.SizeBand(DetailBand, 5000, true);
  const TReportRecord& s = d.Settings();
  EXPECT_EQ(s.headerHeight + s.detailHeight, 1056 - 96);
  // Footer on with no height: 20 pixels, less the excess.
  d.UseChecks[FooterBand]->click();
  EXPECT_EQ(d.Settings().footerHeight, 0);
  // Shrinking the detail band to 100 px makes room. Turning the footer off and on again with a
  // zero height then gives it the 20 px default.
  d.SizeBand(DetailBand, 100, true);
  d.Settings().footerHeight = 0;
  d.UseChecks[FooterBand]->setChecked(false);
  d.UseClicked(FooterBand);
  d.UseChecks[FooterBand]->setChecked(true);
  d.UseClicked(FooterBand);
  EXPECT_EQ(d.Settings().footerHeight, 20);
  EXPECT_EQ(d.FooterPanel->height(), 20);
  // The bands are 816 px of paper, less 96 px of side margins, less another 24 px wide.
  EXPECT_EQ(d.DetailPanel->width(), 816 - 96 - 24);
  EXPECT_EQ(defaultFontCaption({"Arial", 10, true, true}), "Default Font: Arial, 10 pt , bold, italic");

  // No band in use: the designer says so and stays open.
  for (int b = 0; b < 4; ++b) {
    d.UseChecks[std::size_t(b)]->setChecked(false);
    d.UseClicked(b);
  }
  d.SaveButtonClick();
  EXPECT_EQ(home_.prompts.texts().back(), "No report bands are selected. Please select at least one");
  EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST_F(ReportWindow, LayoutDialogPaperAndDefaults) {
  TReportRecord s = newReportRecord(96);
  s.paperWidth = int(11.68 * 96);
  s.paperHeight = int(8.27 * 96);
  s.borders[DetailBand] = {true, true, false, false, 3, 60, 0x0000FF};
  // The dialog must recognise the A4 landscape size from the pixel lengths alone and show the
  // detail band's 3 px line width.
  TReportProperties p(s);
  p.FormActivate();
  EXPECT_TRUE(p.rbA4->isChecked());
  EXPECT_TRUE(p.rbLandscape->isChecked());
  EXPECT_EQ(p.LayoutName(), "A4 Size, Landscape");
  EXPECT_EQ(p.Bands[DetailBand].LineWidth->value(), 3);
  EXPECT_EQ(p.Settings(), s);
  // A left margin of 1.25 inch at 96 ppi is 120 px. PageChanged moves the edited value into the
  // settings.
  p.MarginEdits[0]->setValue(1.25);
  p.PageChanged();
  EXPECT_EQ(p.Settings().marginLeft, 120);
  // Defaults resets the paper to Letter (816 px wide) and the margins to 48 px (0.5 inch). It also
  // gives each band a default border.
  p.DefaultsButtonClick();
  EXPECT_EQ(p.LayoutName(), "Letter Size, Portrait");
  EXPECT_EQ(p.Settings().paperWidth, 816);
  EXPECT_EQ(p.Settings().marginLeft, 48);
  EXPECT_EQ(p.Settings().borders[DetailBand], (BandBorder{false, false, false, false, 1, 0, 0xFFFFFF}));
}

TEST_F(ReportWindow, CurrentRecordAllBox) {
  TPrintCurrentRecord w(addresses());
  // Every field box starts checked. The All box clears all of them and then checks all of them
  // again.
  for (QCheckBox* c : w.FieldChecks) EXPECT_TRUE(c->isChecked());
  EXPECT_EQ(w.FieldChecks[9]->text(), "State/Province");
  w.AllCheck->click();
  for (QCheckBox* c : w.FieldChecks) EXPECT_FALSE(c->isChecked());
  w.AllCheck->click();
  for (QCheckBox* c : w.FieldChecks) EXPECT_TRUE(c->isChecked());
}

// On the "PDF file" printer, Print asks for the file as every kind of output
// does ("Print to PDF file", proposing the report's title), once, and shows
// no print dialog.
TEST_F(ReportWindow, ThePdfPrinterAsksOnceForTheFileWithoutThePrintDialog) {
  auto w = open();
  // Clearing the PDF output file forces the run to ask for one. The two handlers count the print
  // dialogs and the file choosers shown.
  print::setPdfOutputFile(QString());
  const QString pdf = QString::fromStdString(home_.dir.file("chosen.pdf"));
  int printDialogs = 0, asked = 0;
  platform::setModalHandler("QPrintDialog", [&printDialogs](QDialog&) {
    ++printDialogs;
    return int(QDialog::Accepted);
  });
  QString proposed;
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    ++asked;
    auto& chooser = static_cast<QFileDialog&>(d);
    // The proposed name is read from the chooser's file name field before the choice is made, so
    // the test sees the default it was offered.
    proposed = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    chooser.selectFile(pdf);
    return int(QDialog::Accepted);
  });
  QString ended;
  Answer<TBuiltInReportPrint> status([&ended](TBuiltInReportPrint& s) {
    s.show();
    // Events are pumped in slices of up to 20 ms until the run has started and stopped, so
    // StatusLabel holds its final text.
    while (s.outcome() == print::RunStatusWindow::Outcome::NotRun || s.running())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ended = s.StatusLabel->text();
    return int(QDialog::Accepted);
  });
  w->rbQAll->setChecked(true);
  w->PrintNowClick();
  EXPECT_EQ(printDialogs, 0);
  EXPECT_EQ(asked, 1) << "the file is asked for once";
  EXPECT_EQ(proposed, "Report 1.pdf");
  EXPECT_TRUE(ended.contains("Report Print Completed!")) << ended.toStdString();
  EXPECT_EQ(labeltest::pdfInfo(pdf).pages, 1);
}

// The address file chosen for the PDF is refused before anything starts:
// said once, and "Print to PDF file" asks for another; choosing none ends it
// with no run at all.
TEST_F(ReportWindow, AnOpenFileChosenForThePdfIsRefusedBeforeTheRun) {
  // On every odd ask the chooser picks the address table itself, and on every even ask it picks
  // answer, or cancels when answer is empty. The first print is therefore refused once and then
  // runs to fine.pdf.
  auto w = open();
  print::setPdfOutputFile(QString());
  const QString table = QString::fromStdString(addresses().table().path());
  auto bytesOf = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray before = bytesOf(table);
  const QString fine = QString::fromStdString(home_.dir.file("fine.pdf"));
  QString answer = fine;
  int asked = 0, runs = 0;
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    ++asked;
    // If a run had begun before the file was settled, this fails. The choice must come first.
    EXPECT_EQ(runs, 0) << "the run started before the file was chosen";
    if (asked % 2 == 1) {  // the address file first, as a user might pick it
      static_cast<QFileDialog&>(d).selectFile(table);
      return int(QDialog::Accepted);
    }
    if (answer.isEmpty()) return int(QDialog::Rejected);
    static_cast<QFileDialog&>(d).selectFile(answer);
    return int(QDialog::Accepted);
  });
  QString ended;
  Answer<TBuiltInReportPrint> status([&](TBuiltInReportPrint& s) {
    ++runs;
    s.show();
    while (s.outcome() == print::RunStatusWindow::Outcome::NotRun || s.running())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ended = s.StatusLabel->text();
    return int(QDialog::Accepted);
  });
  w->rbQAll->setChecked(true);
  w->PrintNowClick();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(home_.prompts.texts(),
            std::vector<std::string>{data::outputRefusal(table.toStdString(), "the open file " + table.toStdString())});
  EXPECT_TRUE(ended.contains("Report Print Completed!")) << ended.toStdString();
  EXPECT_EQ(labeltest::pdfInfo(fine).pages, 1);
  // The chooser cancelled: nothing runs, nothing is said beyond the refusal.
  asked = runs = 0;
  answer.clear();
  home_.prompts.clear();
  w->PrintNowClick();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(home_.prompts.texts().size(), 1u);
  EXPECT_EQ(bytesOf(table), before);
}

// "Print" of the record printout shows no print dialog: the PDF file is
// asked for once, by the run.
TEST_F(ReportWindow, CurrentRecordPrintAsksForThePdfFileOnce) {
  // The chooser is cancelled, so the run ends at the file choice. One ask and no print dialog is
  // all this test checks.
  print::setPdfOutputFile(QString());
  int printDialogs = 0, asked = 0;
  platform::setModalHandler("QPrintDialog", [&printDialogs](QDialog&) {
    ++printDialogs;
    return int(QDialog::Accepted);
  });
  platform::setModalHandler("QFileDialog", [&asked](QDialog&) {
    ++asked;
    return int(QDialog::Rejected);
  });
  Answer<TSingleRecordPrint> status([](TSingleRecordPrint& s) {
    s.show();
    while (s.outcome() == print::RunStatusWindow::Outcome::NotRun || s.running())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return int(QDialog::Accepted);
  });
  // Record 2 is made current so the record printout has a real record to print.
  addresses().go(2);
  TPrintCurrentRecord w(addresses());
  w.PrintNowButton->click();
  EXPECT_EQ(printDialogs, 0);
  EXPECT_EQ(asked, 1);
}

// The record number, query and order are noted before the preview. After the preview they must be
// back as they were.
TEST_F(ReportWindow, PreviewRestoresTheAddressFile) {
  auto w = open();
  addresses().go(2);
  const std::string query = addresses().cursor().query();
  const int order = addresses().cursor().orderNumber();
  int previews = 0;
  QString ended;
  Answer<TBuiltInReportPrint> status([&ended](TBuiltInReportPrint& s) {
    EXPECT_EQ(s.windowTitle(), "Preview Status");
    s.show();
    while (s.outcome() == print::RunStatusWindow::Outcome::NotRun || s.running())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ended = s.StatusLabel->text();
    return int(QDialog::Accepted);
  });
  Answer<print::TPreviewForm> preview([&previews](print::TPreviewForm& p) {
    ++previews;
    EXPECT_EQ(p.windowTitle(), "Preview Report");
    return int(QDialog::Accepted);
  });
  w->rbQAll->setChecked(true);
  // Row 3 is the fourth built-in report.
  w->ReportList->setCurrentRow(3);
  w->PreviewButtonClick();
  EXPECT_EQ(previews, 1);
  EXPECT_TRUE(ended.contains("Report Preview Ready!")) << ended.toStdString();
  EXPECT_EQ(addresses().recno(), 2u);
  EXPECT_EQ(addresses().cursor().query(), query);
  EXPECT_EQ(addresses().cursor().orderNumber(), order);
}

// A report whose row the disk refuses is kept: the designer opens again
// with it, and the table is browsing again; saved once there is room.
TEST_F(ReportWindow, ARefusedSaveOpensTheDesignerAgainWithTheWork) {
  // A DiskFull sized to the report table's present file makes the first save fail. lift() inside
  // the second designer run lets the retry succeed.
  auto w = open();
  const std::string table = w->ReportTable().table().path();
  auto full = std::make_unique<qvtest::DiskFull>(std::filesystem::file_size(table));
  int opened = 0;
  QString seenAgain;
  Answer<TReportDesigner> designer([&](TReportDesigner& d) {
    // The first designer run types the description. The second checks that the same text came back
    // and that the table had left its edit state.
    if (++opened == 1) {
      d.FormActivate();
      d.DescriptionEdit->setText(QStringLiteral("Typed on a full disk"));
    } else {
      seenAgain = d.DescriptionEdit->text();
      EXPECT_EQ(w->ReportTable().state(), data::DataSet::State::Browse);
      full->lift();  // room was made
    }
    d.SaveButtonClick();
    return d.result();
  });
  w->PageControl->setCurrentIndex(1);
  w->NewButtonClick();
  // full is released only after NewButtonClick returns, because the designer handler uses it while
  // the dialog is showing.
  full.reset();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(seenAgain, QStringLiteral("Typed on a full disk"));
  EXPECT_EQ(w->ReportTable().state(), data::DataSet::State::Browse);
  EXPECT_EQ(w->Reports(), QStringList{QStringLiteral("Typed on a full disk")});
}

}  // namespace
