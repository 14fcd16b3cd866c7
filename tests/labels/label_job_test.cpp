// The run behind the Print Labels window's "Print" and "Preview": the sheet
// dialog, the status window with its texts and its "Stop", the preview of
// the pages made, the messages of a missing or damaged layout file, and the
// address file's selection put back afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>

#include "design/element_menus.h"
#include "label_home.h"
#include "design/elements/imail_element.h"
#include "design/panel_kinds.h"
#include "design/data_set_records.h"
#include "labels/label_printer.h"
#include "labels/label_run.h"
#include "print_run/presort.h"
#include "labels/select_specific_labels.h"
#include "print_run/sort_bulk_mail.h"
#include "platform/modal.h"
#include "print/preview_form.h"
#include "print/printers.h"

namespace {

// Returns a timer that is already running, so a for-loop can start it in its initializer and stop
// waiting once elapsed() passes a bound, such as the 5-second waits for prompts over the preview.
QElapsedTimer started() {
  QElapsedTimer t;
  t.start();
  return t;
}

// Each test gets a fresh home with an "Address" layout and eight numbered records whose last names
// run Rec01 to Rec08. The view is filtered, ordered and parked on record 4. The request points at
// this fixture's own mask and presortDone, so a test can read back what runLabelJob left in them.
class LabelJob : public ::testing::Test {
 protected:
  void SetUp() override {
    // The --new run writes the layout file BIN00001.L into sysdata, which the request names below.
    // An ASSERT in SetUp ends the test before its body runs.
    ASSERT_EQ(home.labels({"--new", "Address"}).exitCode, 0);
    std::vector<labeltest::Address> records;
    for (int i = 1; i <= 8; ++i) records.push_back(labeltest::numbered(i));
    file = home.addressFile(records);
    bool indexValid = false;
    ASSERT_TRUE(data::openAddressFile(addresses, file, indexValid));
    // The filter leaves out record 1, so RecordChoice::Filter covers records 2 to 8, while All
    // ignores this query and covers all eight.
    addresses.cursor().setQuery("NOT ISDEL .AND. RECNO() > 1");  // the main window's filter
    addresses.cursor().setOrder("LNAME");
    // Record 4 becomes current: RecordChoice::Current prints Rec04, and several tests check that
    // the run puts the cursor back here.
    addresses.go(4);
    request.addresses = &addresses;
    request.layoutFile = home.sysdata("BIN00001.L");
    // The job writes through these pointers: the mask keeps the chosen positions for the next run,
    // and presortDone tracks whether a presort list is in force.
    request.presortDone = &presortDone;
    request.mask = &mask;
    // Sends printing runs to the built-in PDF printer; tests that print name the output file with
    // setPdfOutputFile and clear it afterwards.
    print::setCurrentPrinter(print::kPdfPrinter);
  }
  // Modal handlers are global, and their lambdas capture locals of the finished test, so they must
  // not carry into the next test.
  void TearDown() override { platform::clearModalHandlers(); }

  // The status window runs its job when shown; returns once the job is over.
  static void runStatus(QDialog& d, const std::function<void(labels::TLabelPrinter&)>& during = {}) {
    auto& status = static_cast<labels::TLabelPrinter&>(d);
    QTimer watch;
    if (during) {
      QObject::connect(&watch, &QTimer::timeout, [&] { during(status); });
      watch.start(0);
    }
    status.show();
    // The job starts only after show(), so the loop must also wait while the outcome is still
    // NotRun; checking running() alone would end the loop before anything ran.
    while (status.outcome() == print::RunStatusWindow::Outcome::NotRun || status.running())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  // Owns the scratch folder, the sysdata files and the prompts that the checks read.
  labeltest::LabelHome home;
  std::string file;
  // Declared before addresses, so it is built first and destroyed last, outliving the data set
  // that refers to it.
  xbase::Environment env;
  data::DataSet addresses{env};
  // Stays empty until a run fills it; after a run on this layout it holds one entry per position
  // on the sheet.
  std::vector<bool> mask;
  bool presortDone = false;
  labels::LabelJobRequest request;
};

}  // namespace

TEST_F(LabelJob, APreviewShowsThePagesInThePreviewWindowAndPutsTheSelectionBack) {
  request.printing = false;
  request.records = labels::RecordChoice::All;
  // Counts the showings: the first OK is refused, but the dialog stays open and is shown only
  // once.
  int sheetShown = 0;
  platform::setModalHandler("labels::TSelectSpecificLabels", [&](QDialog& d) {
    auto& sheet = static_cast<labels::TSelectSpecificLabels&>(d);
    ++sheetShown;
    EXPECT_EQ(sheet.windowTitle(), "Labels Print");
    // Thirty positions, three across by ten down, the sheet of this layout's stock.
    EXPECT_EQ(sheet.mask().size(), 30u);
    // None clears every position, so OK shows the prompt checked below and leaves the result at 0,
    // meaning the dialog has not closed.
    sheet.NoneButtonClick();
    sheet.OkButtonClick();  // refused: nothing to print
    EXPECT_EQ(sheet.result(), 0);
    // One label a sheet: the first position only.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(sheet.Sheet->positionRect(0, 0).center()),
                      QPointF(sheet.Sheet->positionRect(0, 0).center()), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the press at once, turning on position (0,0); the mask then holds the
    // first position only.
    QCoreApplication::sendEvent(sheet.Sheet, &press);
    sheet.OkButtonClick();
    // After the second OK the result is Accepted, which the run takes as the go-ahead.
    return sheet.result();
  });
  QString statusTitle;
  // For a preview the status window closes on its own, so the handler returns Rejected and the run
  // still succeeds.
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog& d) {
    statusTitle = d.windowTitle();
    // While the job runs, the cancel button is labelled Stop.
    EXPECT_EQ(static_cast<labels::TLabelPrinter&>(d).CancelButton->text(), "Stop");
    runStatus(d);
    return int(QDialog::Rejected);
  });
  int pages = 0;
  QString caption;
  platform::setModalHandler("print::TPreviewForm", [&](QDialog& d) {
    auto& preview = static_cast<print::TPreviewForm&>(d);
    caption = preview.windowTitle();
    // currentPage is zero-based: after jumping to the last page, adding 1 gives the page count,
    // for example 7 + 1 = 8.
    preview.LastPageButtonClick();
    pages = preview.currentPage() + 1;
    return int(QDialog::Accepted);
  });
  // Returns true even though the status handler returned Rejected.
  EXPECT_TRUE(labels::runLabelJob(request));
  EXPECT_EQ(sheetShown, 1);
  EXPECT_EQ(home.prompts.texts(), std::vector<std::string>{"You must select at least one card to print"});
  EXPECT_EQ(statusTitle, "Preview Status");
  // All takes all eight records, including record 1, which the window's filter hides; with one
  // position a sheet, that makes eight pages.
  EXPECT_EQ(pages, 8) << "all 8 records, one a sheet";
  ASSERT_EQ(mask.size(), 30u);  // kept for the next run
  EXPECT_TRUE(mask[0]);
  EXPECT_FALSE(mask[1]);
  // The main window's view as it was.
  EXPECT_EQ(addresses.cursor().query(), "NOT ISDEL .AND. RECNO() > 1");
  EXPECT_EQ(addresses.recno(), 4u);
  EXPECT_EQ(caption, "Preview Labels");
}

TEST_F(LabelJob, StoppingAPreviewAtPageThreeShowsTheTwoPagesMade) {
  request.printing = false;
  request.records = labels::RecordChoice::All;
  // The mask is set beforehand and the sheet dialog is simply accepted, so each sheet carries one
  // label and the eight records need eight pages.
  mask.assign(30, false);
  mask[0] = true;
  platform::setModalHandler("labels::TSelectSpecificLabels", [](QDialog&) { return int(QDialog::Accepted); });
  QString ended;
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog& d) {
    // Polled on every loop pass; pressing only while the text names page 3 and the button still
    // reads Stop means Stop is clicked once.
    runStatus(d, [](labels::TLabelPrinter& s) {
      if (s.running() && s.StatusLabel->text().startsWith("Preparing Preview Page 3") &&
          s.CancelButton->text() == "Stop")
        s.CancelButtonClick();
    });
    // Read after runStatus returns, so this is the final text the stopped job left.
    ended = static_cast<labels::TLabelPrinter&>(d).StatusLabel->text();
    return int(QDialog::Rejected);
  });
  int pages = 0;
  platform::setModalHandler("print::TPreviewForm", [&](QDialog& d) {
    auto& preview = static_cast<print::TPreviewForm&>(d);
    preview.LastPageButtonClick();
    pages = preview.currentPage() + 1;
    return int(QDialog::Accepted);
  });
  // A stopped run returns false, yet the pages made so far are still shown.
  EXPECT_FALSE(labels::runLabelJob(request));
  EXPECT_EQ(ended, "\nPreview Stopped at page 3!");
  // The status text and the preview agree: the stop came during page 3, and the preview holds
  // three pages.
  EXPECT_EQ(pages, 3) << "the page in hand when Stop was pressed is finished";
}

TEST_F(LabelJob, PrintingToTheBuiltInPdfPrinterEndsWithCompleted) {
  // The mask stays empty and the sheet dialog is accepted as it is; only one record is printed.
  request.records = labels::RecordChoice::Current;  // record 4
  const std::string pdf = home.dir.file("printed.pdf");
  // Set before the run and cleared right after it, so later runs do not write to this file.
  print::setPdfOutputFile(QString::fromStdString(pdf));
  platform::setModalHandler("labels::TSelectSpecificLabels", [](QDialog&) { return int(QDialog::Accepted); });
  QString title, ended;
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog& d) {
    title = d.windowTitle();
    runStatus(d);
    ended = static_cast<labels::TLabelPrinter&>(d).StatusLabel->text();
    // Once the job ends, the Stop button becomes Ok.
    EXPECT_EQ(static_cast<labels::TLabelPrinter&>(d).CancelButton->text(), "Ok");
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(labels::runLabelJob(request));
  print::setPdfOutputFile(QString());
  // The title carries a trailing space, and the comparison is exact.
  EXPECT_EQ(title, "Print Status ");
  EXPECT_EQ(ended, "\nLabel Print Completed!");
  std::vector<QString> names;
  // Only words beginning "Rec" are kept, so address lines and other text do not count.
  for (const auto& w : labeltest::pageWords(QString::fromStdString(pdf), 1))
    if (w.text.startsWith("Rec")) names.push_back(w.text);
  EXPECT_EQ(names, std::vector<QString>{"Rec04"});
}

// A name shrunk to fit its label shows in the preview, at every zoom, as it
// prints: its letters where the PDF has them, none of them cut at the
// label's edge (the preview lays text out as the print does).
TEST_F(LabelJob, APreviewShowsAShrunkNameAsThePrintHasIt) {
  // The edit below changes the current record, which must be record 4, the one
  // RecordChoice::Current prints.
  ASSERT_EQ(addresses.recno(), 4u);
  addresses.edit();
  // Names this long cannot fit the label at full size, so the run prints them in smaller type and
  // says so in the notice.
  addresses.setText("FNAME", "Bartholomew-Maximilian");
  addresses.setText("LNAME", "Worthington-Fairweather");
  // The change must be posted before the run reads the record.
  ASSERT_TRUE(addresses.post());
  request.records = labels::RecordChoice::Current;
  mask.assign(30, false);
  mask[0] = true;
  platform::setModalHandler("labels::TSelectSpecificLabels", [](QDialog&) { return int(QDialog::Accepted); });
  QString notices;
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog& d) {
    runStatus(d);
    // Read after the job, when every notice of the run is in place.
    notices = static_cast<labels::TLabelPrinter&>(d).NoticeLabel->text();
    return int(QDialog::Accepted);
  });
  // A printing run comes first, so that the PDF gives the positions and the reference image for
  // the preview below.
  const QString pdf = QString::fromStdString(home.dir.file("printed.pdf"));
  print::setPdfOutputFile(pdf);
  EXPECT_TRUE(labels::runLabelJob(request));
  print::setPdfOutputFile(QString());
  EXPECT_TRUE(notices.contains("smaller type")) << notices.toStdString();
  labeltest::PdfWord first, last;
  // Finds the boxes of the first and last name; the span from first.x to last.right is the stretch
  // of the name line compared below.
  for (const auto& w : labeltest::pageWords(pdf, 1)) {
    if (w.text == "Bartholomew-Maximilian") first = w;
    if (w.text == "Worthington-Fairweather") last = w;
  }
  ASSERT_GT(last.right, first.x) << "the whole name is printed";

  // The second run previews the same record with the same layout, so its page should match the PDF
  // from the first run.
  request.printing = false;
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog& d) {
    runStatus(d);
    return int(QDialog::Rejected);
  });
  int previews = 0;
  platform::setModalHandler("print::TPreviewForm", [&](QDialog& d) {
    auto& preview = static_cast<print::TPreviewForm&>(d);
    ++previews;
    // 118% gives a scale that is not a whole multiple, where rounding in text layout is most
    // likely to differ.
    for (double zoom : {75.0, 100.0, 118.0, 150.0}) {
      preview.setZoom(zoom);
      // The preview draws at 96 dpi at 100%, so at 118% it draws at 96 × 1.18 = 113.28 dpi, and
      // pdftoppm renders at the same rate so the pixel grids line up.
      const double dpi = 96 * zoom / 100;
      // RGB32 gives pixel() a fixed format for qGray to read.
      const QImage shown = preview.PageImage->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
      QProcess p;
      const QString printed = QString::fromStdString(home.dir.file("printed-" + std::to_string(int(zoom))));
      // With -singlefile and -gray, pdftoppm writes only page 1 to the named path plus ".pgm",
      // such as printed-118.pgm.
      p.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-f", "1", "-l", "1", "-singlefile", pdf, printed});
      // If the tool is missing or fails, no file appears and the image below loads as null.
      p.waitForFinished(60000);
      const QImage paper(printed + ".pgm");
      EXPECT_FALSE(paper.isNull()) << "pdftoppm (poppler-utils) made no picture";
      // Without a picture, the other zooms would only repeat the same failure.
      if (paper.isNull()) break;
      // The columns of the name's line that have ink in one picture and not in the other.
      auto inked = [&](const QImage& image, int x) {
        for (int y = int(first.y * dpi); y <= int(first.bottom * dpi) && y < image.height(); ++y)
          if (x < image.width() && qGray(image.pixel(x, y)) < 128) return true;
        return false;
      };
      int columns = 0, differing = 0;
      // Runs from 2 pixels before the first name to 2 after the last. For example, first.x = 0.5
      // in and last.right = 2.5 in at 96 dpi give columns 46 to 242: 197 columns, allowing 197 /
      // 50 = 3 that differ.
      for (int x = int(first.x * dpi) - 2; x <= int(last.right * dpi) + 2; ++x, ++columns)
        differing += inked(shown, x) != inked(paper, x);
      // Text drawn by two programs differs in a stray column or two.
      EXPECT_LE(differing, columns / 50) << "at " << zoom << "%: " << differing << " of " << columns << " columns";
    }
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(labels::runLabelJob(request));
  // The preview window opens once for the run.
  EXPECT_EQ(previews, 1);
}

TEST_F(LabelJob, TheStatusWindowSaysOnceWhatCouldNotBePrinted) {
  // Two barcodes numbered by record: one right, one with a 5-digit mailer
  // identifier; on 4 x 2 inch labels, which take the code.
  request.stock.lblWidth = 4;
  // The labels are 4 inches wide, and the pitch of 4.188 leaves a 0.188-inch gap. Across the
  // sheet: 0.156 + 4.188 + 4 = 8.344 inches, within the 8.5-inch width.
  request.stock.lblHeight = 2;
  request.stock.nbrAcross = 2;
  request.stock.nbrDown = 5;
  request.stock.leftMarg = 0.156f;
  request.stock.horizPitch = 4.188f;
  request.stock.vertPitch = 2;
  {
    // The panel is loaded, changed, saved and destroyed inside this block, so the run reads the
    // changed file from disk.
    design::TGLabelPanel layout;
    layout.LoadFromFile(request.layoutFile);
    // The first barcode has a 6-digit mailer identifier and prints; the second has 5 digits and
    // fails with the notice checked below.
    for (const char* mailer : {"123456", "12345"}) {
      auto* bar = new design::TGIntelligentMailBarCode(layout.Owner());
      design::BuildMenu(bar);
      bar->SetBarcodeIdentifier(QStringLiteral("00"));
      bar->SetServiceType(QStringLiteral("300"));
      bar->SetMailerIdentifier(QString::fromLatin1(mailer));
      // The serial is taken from the record number, so each label's code differs.
      bar->SetSerialSource(design::ImbSerialSource::RecordNumber);
      layout.PlaceNewElement(bar, QRect(5, 60, 283, 14));
    }
    layout.SaveToFile(request.layoutFile);
  }
  print::setPdfOutputFile(QString::fromStdString(home.dir.file("printed.pdf")));
  platform::setModalHandler("labels::TSelectSpecificLabels", [](QDialog&) { return int(QDialog::Accepted); });
  QString ended, notices;
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog& d) {
    runStatus(d);
    ended = static_cast<labels::TLabelPrinter&>(d).StatusLabel->text();
    notices = static_cast<labels::TLabelPrinter&>(d).NoticeLabel->text();
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(labels::runLabelJob(request));
  print::setPdfOutputFile(QString());
  // One barcode failing does not stop the run: it still ends as Completed, and the failure goes to
  // the notice label.
  EXPECT_EQ(ended, "\nLabel Print Completed!");
  // The same failure on every label appears as a single line, not once per label.
  EXPECT_EQ(notices, "Intelligent Mail barcode not printed: "
                     "The mailer identifier must be 6 digits, or 9 digits beginning with 9.");

  // A preview closes its status window at once: the same is said in a box
  // over the pages, once they show.
  request.printing = false;
  // From here on, prompts go to this scripted object instead of home.prompts, so its list starts
  // empty for the preview run.
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog& d) {
    runStatus(d);
    return int(QDialog::Rejected);
  });
  int previews = 0;
  platform::setModalHandler("print::TPreviewForm", [&](QDialog& d) {
    ++previews;
    // The notice must wait for the pages; while the preview is still hidden, nothing has been
    // said.
    EXPECT_TRUE(prompts.texts().empty()) << "nothing said before the pages show";
    d.show();
    // Pumps events for up to 5 seconds, until the first prompt arrives.
    for (QElapsedTimer t = started(); prompts.texts().empty() && t.elapsed() < 5000;) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The preview says exactly what the printing run's notice label said.
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{notices.toStdString()}) << "said over the pages";
    // The window is hidden again before returning, so it does not stay on screen after the handler
    // ends.
    d.hide();
    return int(QDialog::Accepted);
  });
  // The result is not checked here; this part tests only where and when the notice appears.
  labels::runLabelJob(request);
  EXPECT_EQ(previews, 1);
}

TEST_F(LabelJob, AMissingOrDamagedLayoutFilePrintsNothing) {
  platform::setModalHandler("labels::TSelectSpecificLabels", [](QDialog&) { return int(QDialog::Accepted); });
  bool statusShown = false;
  // Stays false only if neither run reaches the status window, which the run opens only after the
  // layout has loaded.
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog&) {
    statusShown = true;
    return int(QDialog::Rejected);
  });
  const std::string bytes = qvtest::readFile(request.layoutFile);
  // Dropping the last 7 bytes damages the layout. The error's text is not pinned; only its kind is
  // checked.
  qvtest::writeFile(request.layoutFile, bytes.substr(0, bytes.size() - 7));
  EXPECT_FALSE(labels::runLabelJob(request));
  ASSERT_EQ(home.prompts.shown().size(), 1u);
  EXPECT_EQ(home.prompts.shown()[0].kind, "error");
  // Cleared so that the next check sees only the message of the removed file.
  home.prompts.clear();
  std::filesystem::remove(request.layoutFile);
  EXPECT_FALSE(labels::runLabelJob(request));
  EXPECT_EQ(home.prompts.texts(),
            std::vector<std::string>{"Label definition file has been removed from the sysdata directory"});
  EXPECT_FALSE(statusShown);
  // The cursor is back on record 4 after a failed run too.
  EXPECT_EQ(addresses.recno(), 4u);
}

TEST_F(LabelJob, StartingFromACurrentRecordOutsideTheSelection) {
  request.printing = false;
  request.records = labels::RecordChoice::Filter;  // records 2 to 8
  // Record 1 lies outside the filter, so the run warns and starts with the first record of the
  // selection instead.
  request.startFromCurrent = true;
  addresses.go(1);  // outside the filter
  platform::setModalHandler("labels::TSelectSpecificLabels", [](QDialog&) { return int(QDialog::Accepted); });
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog& d) {
    runStatus(d);
    return int(QDialog::Rejected);
  });
  platform::setModalHandler("print::TPreviewForm", [](QDialog&) { return int(QDialog::Accepted); });
  EXPECT_TRUE(labels::runLabelJob(request));
  EXPECT_EQ(home.prompts.texts(),
            std::vector<std::string>{"Current record is out of range. Starting with first record"});
  // Afterwards the cursor returns to record 1, where the window had it, not to the record the run
  // started from.
  EXPECT_EQ(addresses.recno(), 1u);
}

TEST(LabelJobPresort, CancellingTheSortAtRecord300LeavesNoListAndPrintsNothing) {
  labeltest::LabelHome home;
  ASSERT_EQ(home.labels({"--new", "Address"}).exitCode, 0);
  std::vector<labeltest::Address> records;
  // i % 100 repeats names, with numbered(0) at 100, 200 and so on. Odd records get 12345 and even
  // ones 83702, giving two groups.
  for (int i = 1; i <= 450; ++i) {
    labeltest::Address a = labeltest::numbered(i % 100);
    a.zip = i % 2 ? "12345" : "83702";
    records.push_back(a);
  }
  const std::string file = home.addressFile(records);
  xbase::Environment env;
  data::DataSet addresses(env);
  bool indexValid = false;
  ASSERT_TRUE(data::openAddressFile(addresses, file, indexValid));
  addresses.cursor().setQuery("NOT ISDEL");
  addresses.first();
  std::vector<bool> mask;
  // The flag says a sort was done, but no list file exists.
  bool presortDone = true;  // stale: the window says a sort was done...
  labels::LabelJobRequest request;
  request.addresses = &addresses;
  request.layoutFile = home.sysdata("BIN00001.L");
  request.records = labels::RecordChoice::All;
  request.presort = true;
  request.presortDone = &presortDone;
  request.mask = &mask;
  request.printing = false;
  platform::setModalHandler("labels::TSelectSpecificLabels", [](QDialog& d) {
    // In a presorted run the copies field is hidden from the sheet dialog.
    EXPECT_FALSE(static_cast<labels::TSelectSpecificLabels&>(d).CopiesEdit->isVisibleTo(&d));
    return int(QDialog::Accepted);
  });
  bool statusShown = false;
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog&) {
    statusShown = true;
    return int(QDialog::Rejected);
  });
  // ...but PRESORT.PSL is gone (the list has its own state): the run reads nothing and stops.
  EXPECT_FALSE(labels::runLabelJob(request));
  EXPECT_EQ(home.prompts.texts(), std::vector<std::string>{"Unable to read " + print_run::presortPath()});
  // Having found no list, the run also resets the caller's flag, so the next run sorts again.
  EXPECT_FALSE(presortDone);
  home.prompts.clear();

  std::vector<QString> seen;
  platform::setModalHandler("print_run::TSortBulkMail", [&](QDialog& d) {
    auto& sort = static_cast<print_run::TSortBulkMail&>(d);
    EXPECT_EQ(sort.windowTitle(), "Bulk Mail Presorting");
    // Records each distinct status text and presses Cancel when reading reaches record 300.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const QString text = sort.StatusLabel->text();
      if (seen.empty() || seen.back() != text) seen.push_back(text);
      if (text == "Reading record 300") sort.CancelButtonClick();
    });
    watch.start(0);
    // The answer is queued before exec, so the confirmation asked during the sort is answered Yes.
    home.prompts.answer(true);  // "Cancel PRESORT?" Yes
    // exec runs the dialog's own event loop; the sort and the timer above run inside it until the
    // cancel ends the dialog.
    return d.exec();
  });
  EXPECT_FALSE(labels::runLabelJob(request));
  EXPECT_FALSE(presortDone);
  EXPECT_FALSE(statusShown);
  // A cancelled sort leaves no list behind, and the status window never opens.
  EXPECT_FALSE(std::filesystem::exists(print_run::presortPath()));
  ASSERT_EQ(home.prompts.shown().size(), 1u);
  // The confirmation is the only prompt of this run.
  EXPECT_EQ(home.prompts.shown()[0].text, "Cancel PRESORT?");
  ASSERT_FALSE(seen.empty());
  // The last text seen is the one that triggered Cancel, so reading stopped there.
  EXPECT_EQ(seen.back(), "Reading record 300");
  // This TEST has no fixture TearDown, and the handlers capture locals, so they are cleared here.
  platform::clearModalHandlers();
}

TEST_F(LabelJob, TheFirstSheetStartsAtTheLabelAskedAndLaterSheetsAtTheTop) {
  request.records = labels::RecordChoice::All;  // Rec01 to Rec08, by last name
  // Three labels a sheet: eight records starting at label 3 take one label on page 1, then 3 + 3 +
  // 1 on pages 2 to 4.
  request.stock.nbrDown = 1;                    // one row of three: the run takes three sheets
  request.stock.sheetDepth = 2;
  const std::string pdf = home.dir.file("started.pdf");
  print::setPdfOutputFile(QString::fromStdString(pdf));
  platform::setModalHandler("labels::TSelectSpecificLabels", [](QDialog& d) {
    auto& sheet = static_cast<labels::TSelectSpecificLabels&>(d);
    // Start-at begins at 1 and goes up to the number of labels on a sheet, 3 here.
    EXPECT_EQ(sheet.StartAtEdit->value(), 1);
    EXPECT_EQ(sheet.StartAtEdit->maximum(), 3);
    sheet.StartAtEdit->setValue(3);  // two labels of the first sheet were used before
    sheet.OkButtonClick();
    return sheet.result();
  });
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog& d) {
    runStatus(d);
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(labels::runLabelJob(request));
  print::setPdfOutputFile(QString());
  const auto info = labeltest::pdfInfo(QString::fromStdString(pdf));
  ASSERT_EQ(info.pages, 4);  // 1 + 3 + 3 + 1
  // Maps a word to the column whose label holds its x in the single row, or -1 if none does.
  auto column = [&](const labeltest::PdfWord& w) {
    for (int c = 0; c < 3; ++c) {
      const auto o = labels::labelOrigin(request.stock, c, 0);
      if (w.x >= o.x && w.x < o.x + request.stock.lblWidth) return c;
    }
    return -1;
  };
  // Filled page by page, in the order pageWords gives the words.
  std::vector<std::pair<int, int>> placed;  // page, column of Rec01 ... Rec08
  for (int page = 1; page <= info.pages; ++page)
    for (const auto& w : labeltest::pageWords(QString::fromStdString(pdf), page))
      if (w.text.startsWith("Rec")) placed.emplace_back(page, column(w));
  // Page 1 has only column 2, the third label, since the start-at value of 3 counts from 1; every
  // later sheet starts at column 0.
  EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}, {4, 0}}));
}

TEST(LabelJobPresort, ThePreviewSaysWhichRecordsThePresortLeftOut) {
  labeltest::LabelHome home;
  ASSERT_EQ(home.labels({"--new", "Address"}).exitCode, 0);
  std::vector<labeltest::Address> records;
  // records[3] is record 4, with no ZIP code; records[7] is record 8, with a non-US postcode. One
  // notice line is expected for each.
  for (int i = 1; i <= 12; ++i) records.push_back(labeltest::numbered(i));
  records[3].zip = "";
  records[7].zip = "K1A 0B1";
  const std::string file = home.addressFile(records);
  xbase::Environment env;
  data::DataSet addresses(env);
  bool indexValid = false;
  ASSERT_TRUE(data::openAddressFile(addresses, file, indexValid));
  addresses.cursor().setQuery("NOT ISDEL");
  addresses.first();
  std::vector<bool> mask;
  bool presortDone = false;
  labels::LabelJobRequest request;
  request.addresses = &addresses;
  request.layoutFile = home.sysdata("BIN00001.L");
  request.records = labels::RecordChoice::All;
  request.presort = true;
  request.presortDone = &presortDone;
  request.mask = &mask;
  request.printing = false;
  platform::setModalHandler("labels::TSelectSpecificLabels", [](QDialog&) { return int(QDialog::Accepted); });
  // The sort dialog runs its own loop untouched, so the sort completes and writes its list.
  platform::setModalHandler("print_run::TSortBulkMail", [](QDialog& d) { return d.exec(); });
  // The same wait as the fixture's runStatus, written out here because this TEST has no fixture.
  platform::setModalHandler("labels::TLabelPrinter", [](QDialog& d) {
    d.show();
    auto& status = static_cast<labels::TLabelPrinter&>(d);
    while (status.outcome() == print::RunStatusWindow::Outcome::NotRun || status.running())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return int(QDialog::Rejected);
  });
  bool previewed = false;
  platform::setModalHandler("print::TPreviewForm", [&](QDialog& d) {
    // The notices come once the pages are on the screen.
    previewed = true;
    // Counted before showing, so the wait ends at the first new prompt.
    const std::size_t before = home.prompts.texts().size();
    d.show();
    for (QElapsedTimer t = started(); home.prompts.texts().size() == before && t.elapsed() < 5000;)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    d.hide();
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(labels::runLabelJob(request));
  EXPECT_TRUE(previewed);
  const auto texts = home.prompts.texts();
  ASSERT_FALSE(texts.empty());
  // Both reasons arrive in one prompt, one line each, with a count per reason.
  EXPECT_EQ(texts.back(),
            "1 record was not printed: a presorted run takes only US ZIP codes, and it has no ZIP code.\n"
            "1 record was not printed: a presorted run takes only US ZIP codes, and it has a ZIP code that is not a US "
            "one.");
  // The handlers capture locals of this test, so they are cleared before it ends.
  platform::clearModalHandlers();
}

// The window's run prints from a layout document, as the command does: no
// design panel exists while it prints.
TEST_F(LabelJob, TheWindowsRunPrintsFromADocumentWithNoDesignPanel) {
  request.printing = false;
  request.records = labels::RecordChoice::All;
  // OK is clicked with the default mask, so at least one position is used.
  platform::setModalHandler("labels::TSelectSpecificLabels", [&](QDialog& d) {
    auto& sheet = static_cast<labels::TSelectSpecificLabels&>(d);
    sheet.OkButtonClick();
    return sheet.result();
  });
  // Stays -1 if the status window never opens, which the check below would catch.
  int panelsWhilePrinting = -1;
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog& d) {
    // The count is taken when the status window opens, which is while the run is printing.
    panelsWhilePrinting = 0;
    // qobject_cast returns null for any widget that is not a design panel.
    for (QWidget* w : QApplication::allWidgets())
      if (qobject_cast<design::TGBasePanel*>(w)) ++panelsWhilePrinting;
    runStatus(d);
    return int(QDialog::Rejected);
  });
  int pages = 0;
  platform::setModalHandler("print::TPreviewForm", [&](QDialog& d) {
    auto& preview = static_cast<print::TPreviewForm&>(d);
    preview.LastPageButtonClick();
    pages = preview.currentPage() + 1;
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(labels::runLabelJob(request));
  EXPECT_EQ(panelsWhilePrinting, 0);
  EXPECT_GE(pages, 1);
}
