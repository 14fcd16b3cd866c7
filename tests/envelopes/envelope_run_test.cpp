// The run behind the Print Envelope window's "Print" and "Preview": the
// settings loaded and saved, the layout's messages, the "Envelope Print"
// dialog with its warning and its feed and printer changes, the status
// window with its texts, "Stop" and "Cancel", one envelope a page, and the
// design printed at the feed's offsets with the printer's offsets on top.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "../labels/label_home.h"
#include "../labels/labels_test_support.h"
#include "data/ini_file.h"
#include "design/data_set_records.h"
#include "design/panel_kinds.h"
#include "envelopes/envelope_feed.h"
#include "envelopes/envelope_form.h"
#include "envelopes/envelope_pre_print.h"
#include "envelopes/envelope_run.h"
#include "envelopes/envelopes_command.h"
#include "platform/modal.h"
#include "print/preview_form.h"
#include "print/printers.h"
#include "print_run/printer_offsets.h"
#include "print_run/printer_setup_dialog.h"

using namespace envelopes;

namespace {

class EnvelopeJob : public ::testing::Test {
 protected:
  // The PDF printer is chosen so that runs write files instead of printing. The return address
  // gives each envelope two known lines. The "--new" command creates the "Office" layout, whose
  // file the tests read and damage under sysdata.
  void SetUp() override {
    print::setCurrentPrinter(print::kPdfPrinter);
    data::Settings s;
    s.writeString("Return Address", "Line1", "Ann Sender");
    s.writeString("Return Address", "Line2", "9 Home Rd");
    ASSERT_EQ(command({"--new", "Office"}).exitCode, 0);
    std::vector<labeltest::Address> records;
    for (int i = 1; i <= 10; ++i) records.push_back(labeltest::numbered(i));
    file = home.addressFile(records);
    open();
    // The request holds pointers to fixture members, so the run works on these objects, which
    // outlive every run.
    request.addresses = &addresses;
    request.sizeCode = 20;
    request.binary = "BIN00001.E";
    request.feed = &feed;
    request.printer = &printer;
  }
  void TearDown() override {
    // The next test starts with no dialog answers and no PDF output file.
    platform::clearModalHandlers();
    print::setPdfOutputFile(QString());
  }

  CommandOutcome command(const std::vector<std::string>& args) { return envelopesCommand(args); }
  // The address file as the main window holds it: its filter, by last name, on record 4.
  void open() {
    // The tests check this view afterwards to show the run leaves it unchanged: deleted rows and
    // record 1 left out, ordered by last name, on record 4.
    bool indexValid = false;
    ASSERT_TRUE(data::openAddressFile(addresses, file, indexValid));
    addresses.cursor().setQuery("NOT ISDEL .AND. RECNO() > 1");
    addresses.cursor().setOrder("LNAME");
    addresses.go(4);
  }

  // The status window runs its job when shown; returns once the job is over.
  static void runStatus(QDialog& d, const std::function<void(TEnvelopeForm&)>& during = {}) {
    // The cast assumes the dialog is the status window. A zero-interval timer calls during on each
    // pass of the event loop, letting a test act while the job runs; the timer dies with this
    // call.
    auto& status = static_cast<TEnvelopeForm&>(d);
    QTimer watch;
    if (during) {
      QObject::connect(&watch, &QTimer::timeout, [&] { during(status); });
      watch.start(0);
    }
    status.show();
    // The outcome stays NotRun until the job has started, so the loop waits both for the start and
    // for the end, in 20 ms slices of event processing.
    while (status.outcome() == print::RunStatusWindow::Outcome::NotRun || status.running())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // "Envelope Print" answered Ok as it stands.
  static void acceptPrePrint() {
    // Accepts the dialog without touching anything, so the run goes on with the feed and printer
    // as loaded.
    platform::setModalHandler("envelopes::TEnvelopePrePrint", [](QDialog& d) {
      d.accept();
      return d.result();
    });
  }
  // The pages a preview shows.
  int previewPages() {
    int pages = 0;
    platform::setModalHandler("print::TPreviewForm", [&pages](QDialog& d) {
      auto& preview = static_cast<print::TPreviewForm&>(d);
      preview.LastPageButtonClick();
      // The current page counts from zero, so the last page plus one is the page count.
      pages = preview.currentPage() + 1;
      return int(QDialog::Accepted);
    });
    runEnvelopeJob(request);
    return pages;
  }
  std::optional<std::string> stored(const char* section, const char* key) {
    // Reads the settings file directly, so only values actually written count. An absent key gives
    // nullopt.
    return data::IniFile(data::settingsPath()).get(section, key);
  }

  labeltest::LabelHome home;
  std::string file;
  // Declared before addresses, which is built on it, so it exists first.
  xbase::Environment env;
  data::DataSet addresses{env};
  FeedSettings feed;
  print_run::PrinterSettings printer;
  EnvelopeJobRequest request;
};

}  // namespace

TEST_F(EnvelopeJob, AMissingDamagedOrUnsizedLayoutPrintsNothing) {
  int dialogs = 0;
  // Every failure below must happen before the pre-print dialog. Counting its openings shows that
  // none of them reaches it.
  platform::setModalHandler("envelopes::TEnvelopePrePrint", [&](QDialog&) {
    ++dialogs;
    return int(QDialog::Rejected);
  });
  const std::string layout = home.sysdata("BIN00001.E");
  request.descript = "Office";
  // The original bytes are kept so the layout can be put back for the unknown-size case.
  const std::string bytes = qvtest::readFile(layout);
  qvtest::writeFile(layout, "TPF0 is not how a layout starts");
  EXPECT_FALSE(runEnvelopeJob(request));
  ASSERT_EQ(home.prompts.shown().size(), 1u);
  EXPECT_EQ(home.prompts.shown()[0],
            (platform::ScriptedPrompts::Shown{
                "error", "Error", "The envelope layout \"Office\" cannot be read from " + layout + ": Invalid stream format"}));

  home.prompts.clear();
  std::filesystem::remove(layout);
  EXPECT_FALSE(runEnvelopeJob(request));
  EXPECT_EQ(home.prompts.texts(),
            std::vector<std::string>{"Envelope definition file has been removed from the sysdata directory"});
  home.prompts.clear();
  // An empty name gives the same message as a file that is gone.
  request.binary.clear();  // a row that names no file
  EXPECT_FALSE(runEnvelopeJob(request));
  EXPECT_EQ(home.prompts.texts(),
            std::vector<std::string>{"Envelope definition file has been removed from the sysdata directory"});

  // A size in no table never reaches the printer as a page size.
  home.prompts.clear();
  qvtest::writeFile(layout, bytes);
  request.binary = "BIN00001.E";
  request.sizeCode = 99;
  EXPECT_FALSE(runEnvelopeJob(request));
  EXPECT_EQ(home.prompts.texts(),
            std::vector<std::string>{"The envelope size of this layout (code 99) is not a known envelope size.\r\n"
                                     "Nothing is printed: choose its size with Modify."});
  EXPECT_EQ(dialogs, 0);
  // None of the failures moves the main window's record.
  EXPECT_EQ(addresses.recno(), 4u);
}

TEST_F(EnvelopeJob, ThePrePrintDialogShowsPrinterAndFeedAndWarnsOfAPageThatDoesNotFit) {
  QString printerName, paper, paperSource, orientation, description;
  bool warnedAtFirst = true, warnedOnLetter = false, warnedAfterFeed = false, clockwiseShownInPortrait = true;
  QString paperAfterFeed, orientationAfterFeed, descriptionAfterFeed;
  platform::setModalHandler("envelopes::TEnvelopePrePrint", [&](QDialog& d) {
    // Reads every label before changing anything, then changes the paper, then the feed, noting
    // what the dialog shows after each step.
    auto& pre = static_cast<TEnvelopePrePrint&>(d);
    EXPECT_EQ(pre.windowTitle(), "Envelope Print");
    printerName = pre.PrinterName->text();
    paper = pre.PaperName->text();
    paperSource = pre.SourceName->text();
    orientation = pre.OrientationName->text();
    description = pre.FeedDescription->text();
    warnedAtFirst = !pre.WarningLabel->isHidden();
    EXPECT_EQ(pre.WarningLabel->text(),
              "WARNING: Printer PAPER SIZE and ORIENTATION do not match selected Envelope.\nUse Printer Setup to "
              "correct this.");
    // Letter in portrait: more than an inch off the envelope.
    {
      // Answers the Print Setup dialog that the button below opens, choosing Letter in portrait.
      labelstest::Answer<print_run::TPrinterSetupDialog> setup([](print_run::TPrinterSetupDialog& s) {
        EXPECT_EQ(s.windowTitle(), "Print Setup");
        s.PaperCombo->setCurrentIndex(s.PaperCombo->findText(QStringLiteral("Letter / ANSI A")));
        s.PortraitButton->click();
        s.accept();
        return s.result();
      });
      pre.PrinterSetupButtonClick();
    }
    warnedOnLetter = !pre.WarningLabel->isHidden();
    // The feed: portrait, left, facing up; the printer takes the feed's orientation.
    {
      labelstest::Answer<TEnvelopeFeed> method([&](TEnvelopeFeed& f) {
        EXPECT_EQ(f.windowTitle(), "Paper Feed Method");
        // The feed dialog opens on landscape with the clockwise choice visible. Clicking portrait
        // hides it, because clockwise only means something in landscape.
        EXPECT_TRUE(f.LandscapeButton->isChecked());
        EXPECT_FALSE(f.ClockwiseBox->isHidden());
        f.PortraitButton->click();
        clockwiseShownInPortrait = !f.ClockwiseBox->isHidden();
        f.LeftButton->click();
        f.UpButton->click();
        f.accept();
        return f.result();
      });
      pre.FeedButtonClick();
    }
    paperAfterFeed = pre.PaperName->text();
    orientationAfterFeed = pre.OrientationName->text();
    descriptionAfterFeed = pre.FeedDescription->text();
    warnedAfterFeed = !pre.WarningLabel->isHidden();
    // Rejecting here must end the run without showing the status window.
    return int(QDialog::Rejected);
  });
  bool statusShown = false;
  platform::setModalHandler("envelopes::TEnvelopeForm", [&](QDialog&) {
    statusShown = true;
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(runEnvelopeJob(request));
  // The envelope's paper, turned as envelopes are fed by default.
  EXPECT_EQ(printerName, "PDF file");
  EXPECT_EQ(paper, "Envelope US 10");
  EXPECT_EQ(paperSource, "Only One");
  EXPECT_EQ(orientation, "Landscape");
  // The dialog joins the lines with LF, where feedDescription uses CR LF.
  EXPECT_EQ(description, "Position: Center\nOrientation : Landscape\nFacing Down");
  EXPECT_FALSE(warnedAtFirst);
  // A PDF's page is the envelope whatever paper is chosen: nothing to warn of.
  EXPECT_FALSE(warnedOnLetter);
  EXPECT_FALSE(clockwiseShownInPortrait);
  // The paper chosen in setup stays, while the orientation follows the new feed.
  EXPECT_EQ(paperAfterFeed, "Letter / ANSI A");
  EXPECT_EQ(orientationAfterFeed, "Portrait");
  EXPECT_EQ(descriptionAfterFeed, "Position: Left\nOrientation : Portrait\nFacing Up");
  EXPECT_FALSE(warnedAfterFeed);
  // Cancel: no run, and nothing written.
  EXPECT_FALSE(statusShown);
  // Nothing is saved when the pre-print dialog is cancelled.
  EXPECT_EQ(stored("Envelope Feed", "Position"), std::nullopt);
  EXPECT_EQ(addresses.recno(), 4u);
}

TEST_F(EnvelopeJob, OkSavesTheFeedAndPrinterAndAPreviewShowsOnePageAnEnvelope) {
  request.printing = false;
  // The filter leaves out record 1, so records 2 to 10 are nine envelopes.
  request.records = RecordChoice::Filter;  // records 2 to 10
  platform::setModalHandler("envelopes::TEnvelopePrePrint", [](QDialog& d) {
    auto& pre = static_cast<TEnvelopePrePrint&>(d);
    labelstest::Answer<TEnvelopeFeed> method([](TEnvelopeFeed& f) {
      // Right and clockwise are saved below as Position 1 and ClockWiseRotation 1. The untouched
      // orientation and facing keep their defaults, landscape and down.
      f.RightButton->click();
      f.ClockwiseBox->click();
      f.accept();
      return f.result();
    });
    pre.FeedButtonClick();
    pre.accept();
    return pre.result();
  });
  QString statusTitle, stopCaption, ended;
  platform::setModalHandler("envelopes::TEnvelopeForm", [&](QDialog& d) {
    auto& status = static_cast<TEnvelopeForm&>(d);
    statusTitle = status.windowTitle();
    // A preview's status window offers "Stop"; a print offers "Cancel".
    stopCaption = status.CancelButton->text();
    EXPECT_EQ(status.StatusLabel->text(), "Printing Status");
    runStatus(d);
    ended = status.StatusLabel->text();
    return int(QDialog::Rejected);
  });
  QString caption;
  double zoom = 0, wholePage = -1;
  int pages = 0;
  platform::setModalHandler("print::TPreviewForm", [&](QDialog& d) {
    auto& preview = static_cast<print::TPreviewForm&>(d);
    caption = preview.windowTitle();
    preview.show();
    // Events are processed so the preview has laid itself out before its zoom is read.
    QCoreApplication::processEvents();
    zoom = preview.zoom();
    wholePage = preview.wholePageZoom();
    preview.LastPageButtonClick();
    pages = preview.currentPage() + 1;
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(runEnvelopeJob(request));
  EXPECT_EQ(statusTitle, "Preview Status");
  EXPECT_EQ(stopCaption, "Stop");
  EXPECT_EQ(ended, "\nEnvelope Print Completed!");
  EXPECT_EQ(caption, "Preview Envelope");
  EXPECT_DOUBLE_EQ(zoom, wholePage) << "the preview starts on the whole page";
  // One envelope per page, so the page count equals the record count.
  EXPECT_EQ(pages, 9) << "records 2 to 10, one envelope a page";
  EXPECT_EQ(stored("Envelope Feed", "Position"), "1");
  EXPECT_EQ(stored("Envelope Feed", "ClockWiseRotation"), "1");
  EXPECT_EQ(stored("Envelope Feed", "Orientation"), "1");
  EXPECT_EQ(stored("Envelope Feed", "Facing"), "1");
  EXPECT_EQ(stored("Envelope Printer", "Printer"), "PDF file");
  EXPECT_EQ(stored("Envelope Printer", "Paper"), "Envelope US 10");
  EXPECT_EQ(stored("Envelope Printer", "Orientation"), "1");
  // The main window's view as it was.
  EXPECT_EQ(addresses.cursor().query(), "NOT ISDEL .AND. RECNO() > 1");
  EXPECT_EQ(addresses.recno(), 4u);
}

TEST_F(EnvelopeJob, APreviewStoppedAfterThreeOfTenEnvelopesShowsThree) {
  request.printing = false;
  request.records = RecordChoice::All;
  acceptPrePrint();
  QString ended;
  platform::setModalHandler("envelopes::TEnvelopeForm", [&](QDialog& d) {
    runStatus(d, [](TEnvelopeForm& s) {
      // Stop is clicked once the third page has started. The preview still shows three pages, so
      // the page in progress is finished rather than dropped.
      if (s.running() && s.StatusLabel->text().startsWith("Printing Page 3") && s.CancelButton->text() == "Stop")
        s.CancelButtonClick();
    });
    ended = static_cast<TEnvelopeForm&>(d).StatusLabel->text();
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(previewPages(), 3);
  EXPECT_EQ(ended, "\nPreview Stopped!");
  // Stopping a preview asks nothing.
  EXPECT_TRUE(home.prompts.texts().empty());
}

TEST_F(EnvelopeJob, OnlyTheCurrentRecordPrintsOneEnvelopeWithoutMovingAndTheWindowClosesItself) {
  request.records = RecordChoice::Current;  // record 4
  const std::string pdf = home.dir.file("printed.pdf");
  print::setPdfOutputFile(QString::fromStdString(pdf));
  acceptPrePrint();
  QString title, ended;
  bool closed = false, frozen = false;
  platform::setModalHandler("envelopes::TEnvelopeForm", [&](QDialog& d) {
    title = d.windowTitle();
    // The address file's controls are disabled while the status window is up, and are enabled
    // again after the run.
    frozen = addresses.controlsDisabled();
    EXPECT_EQ(static_cast<TEnvelopeForm&>(d).CancelButton->text(), "Cancel");
    runStatus(d);
    ended = static_cast<TEnvelopeForm&>(d).StatusLabel->text();
    // The window closes itself once the job has ended, without waiting for "Ok".
    for (int i = 0; i < 20 && d.isVisible(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    closed = !d.isVisible();
    return d.result();
  });
  EXPECT_TRUE(runEnvelopeJob(request));
  EXPECT_EQ(title, "Print Status");
  EXPECT_EQ(ended, "\nEnvelope Print Completed!");
  EXPECT_TRUE(closed);
  EXPECT_TRUE(frozen) << "the address file's windows wait for the run";
  EXPECT_FALSE(addresses.controlsDisabled());
  const auto info = labeltest::pdfInfo(QString::fromStdString(pdf));
  EXPECT_EQ(info.pages, 1);
  // The PDF page is the envelope itself, 9.5 x 4.125 inches, even though the paper was never
  // chosen.
  EXPECT_NEAR(info.width, 9.5, 0.01);
  EXPECT_NEAR(info.height, 4.125, 0.01);
  std::vector<QString> names;
  // Only the record's own words start with "Rec", so they show which record was printed.
  for (const auto& w : labeltest::pageWords(QString::fromStdString(pdf), 1))
    if (w.text.startsWith("Rec")) names.push_back(w.text);
  // Only record 4 is printed, and the cursor stays on it.
  EXPECT_EQ(names, std::vector<QString>{"Rec04"});
  EXPECT_EQ(addresses.recno(), 4u);
}

TEST_F(EnvelopeJob, CancelStopsAPrintAtOnceWithoutAQuestion) {
  request.records = RecordChoice::All;
  print::setPdfOutputFile(QString::fromStdString(home.dir.file("cancelled.pdf")));
  acceptPrePrint();
  QString ended;
  platform::setModalHandler("envelopes::TEnvelopeForm", [&](QDialog& d) {
    runStatus(d, [](TEnvelopeForm& s) {
      // Clicking Cancel while page 2 is printing ends the run.
      if (s.running() && s.StatusLabel->text().startsWith("Printing Page 2") && s.CancelButton->text() == "Cancel")
        s.CancelButtonClick();
    });
    ended = static_cast<TEnvelopeForm&>(d).StatusLabel->text();
    return int(QDialog::Rejected);
  });
  // A cancelled print reports failure, while a stopped preview does not.
  EXPECT_FALSE(runEnvelopeJob(request));
  EXPECT_EQ(ended, "\nEnvelope Print Canceled!");
  EXPECT_TRUE(home.prompts.texts().empty()) << "no question before cancelling";
  EXPECT_EQ(addresses.recno(), 4u);
}

// A PDF from the window has no paper path either: with Letter chosen in
// Printer Setup and any feed, its page is the envelope itself, and every word
// is where the command prints it, moved only by the printer's calibration.
TEST_F(EnvelopeJob, APdfFromTheWindowIsTheEnvelopeWithThePrintersOffsetsOnTop) {
  // Record 4 on the envelope's own page, by the command (the file open only to it meanwhile).
  const QString own = QString::fromStdString(home.dir.file("own.pdf"));
  // The file is closed so that only the command holds it while it writes the reference PDF, and it
  // is opened again afterwards.
  addresses.close();
  ASSERT_EQ(command({"--file", file, "--layout", "Office", "--pdf", own.toStdString(), "--current", "4"}).exitCode, 0);
  open();
  data::Settings settings;
  // The calibration of 0.1 inch across and 0.2 down is stored for the PDF printer, and every word
  // should move by exactly that amount.
  ASSERT_TRUE(print_run::writePrinterOffset(settings, "PDF file", {0.1, 0.2}));
  const QString letter = QString::fromStdString(home.dir.file("letter.pdf"));
  print::setPdfOutputFile(letter);
  request.records = RecordChoice::Current;
  // Four feeds: both orientations, each facing up and facing down.
  for (bool landscape : {true, false})
    for (int facing : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "landscape " << landscape << " facing " << facing);
      // The feed is set through the settings, which the run loads before the pre-print dialog.
      settings.writeInteger("Envelope Feed", "Facing", facing);
      settings.writeInteger("Envelope Feed", "Orientation", landscape ? 1 : 0);
      platform::setModalHandler("envelopes::TEnvelopePrePrint", [landscape](QDialog& d) {
        auto& pre = static_cast<TEnvelopePrePrint&>(d);
        labelstest::Answer<print_run::TPrinterSetupDialog> setup([landscape](print_run::TPrinterSetupDialog& s) {
          s.PaperCombo->setCurrentIndex(s.PaperCombo->findText(QStringLiteral("Letter / ANSI A")));
          (landscape ? s.LandscapeButton : s.PortraitButton)->click();
          s.accept();
          return s.result();
        });
        pre.PrinterSetupButtonClick();
        // Even with Letter chosen, a PDF's page is the envelope, so no warning is shown.
        EXPECT_TRUE(pre.WarningLabel->isHidden());
        pre.accept();
        return pre.result();
      });
      platform::setModalHandler("envelopes::TEnvelopeForm", [](QDialog& d) {
        runStatus(d);
        return int(QDialog::Rejected);
      });
      ASSERT_TRUE(runEnvelopeJob(request));
      const auto info = labeltest::pdfInfo(letter);
      EXPECT_NEAR(info.width, 9.5, 0.01);
      EXPECT_NEAR(info.height, 4.125, 0.01);
      const auto at = labeltest::pageWords(own, 1), moved = labeltest::pageWords(letter, 1);
      // The words are compared pairwise by index, so both files must list them in the same order.
      ASSERT_EQ(at.size(), moved.size());
      ASSERT_GE(at.size(), 6u);  // "Ann Sender", "9 Home Rd", the address block
      for (std::size_t i = 0; i < at.size(); ++i) {
        EXPECT_EQ(at[i].text, moved[i].text);
        // Each word moves by the stored offset only, to within 0.005 inch, whatever the feed.
        EXPECT_NEAR(moved[i].x - at[i].x, 0.1, 0.005) << at[i].text.toStdString();
        EXPECT_NEAR(moved[i].y - at[i].y, 0.2, 0.005) << at[i].text.toStdString();
      }
    }
}
