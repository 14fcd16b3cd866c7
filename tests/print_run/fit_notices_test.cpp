// What every kind of output says of text it could not print whole: the same
// too-long record printed as a label, an envelope and a report's data field
// gets the same notice from each run (the piece's name aside, and a report's
// values keep their size, so it says no "6 points"), naming the record.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../data/data_test_support.h"
#include "data/address_file.h"
#include "data/data_set.h"
#include "design/data_set_records.h"
#include "design/elements/data_label.h"
#include "design/elements/image_element.h"
#include "design/panel_kinds.h"
#include "design/screen_ppi.h"
#include "envelopes/envelope_loop.h"
#include "labels/label_print_loop.h"
#include "envelopes/envelope_form.h"
#include "labels/label_printer.h"
#include "platform/modal.h"
#include "print/print_job.h"
#include "print/printers.h"
#include "print_run/print_run.h"
#include "reports/report_status.h"
#include "reports/report_record.h"
#include "reports/user_report.h"

namespace {

// Longer than 0.6 inch even at 6 points.
constexpr const char* kLongName = "Featherstonehaugh-Cholmondeley";

class FitNoticesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = home_.data("ADD0001.DBF");
    ASSERT_TRUE(data::createAddressFile(path, data::defaultFieldWidths()));
    bool indexValid = false;
    ASSERT_TRUE(data::openAddressFile(records_, path, indexValid));
    for (const char* name : {"Rec01", kLongName, "Rec03", kLongName}) {
      records_.insert();
      records_.setText("LNAME", name);
      ASSERT_TRUE(records_.post());
    }
    records_.first();
  }

  // A data field of the last name, 0.6 inch wide, on `panel`, printing.
  void placeLastName(design::TGDataPanel& panel) {
    panel.SetDataSet(&source_);
    const double ppi = design::PixelsPerInch();
    auto* field = new design::TGPDLabel(&panel);
    panel.adopt(field);
    field->SetDataFieldName(QStringLiteral("LNAME"));
    field->SetDataFieldDescript(QStringLiteral("Last Name"));
    field->SetBounds(int(ppi * 0.1), int(ppi * 0.05), int(ppi * 0.6), int(ppi * 0.25));
    if (withPicture_) {
      // A picture that does not print, in a layout file the panel is loaded from as a run loads it.
      auto* image = new design::TGImage(&panel);
      panel.adopt(image);
      design::LayoutPicture drawing;
      drawing.kind = design::LayoutPicture::Kind::Metafile;
      drawing.data = "not drawn here";
      image->SetPicture(drawing);
      image->SetBounds(int(ppi * 0.75), int(ppi * 0.25), int(ppi * 0.3), int(ppi * 0.3));
      const std::string file = home_.sysdata("PIC00001.L");
      panel.SaveToFile(file);
      panel.DeleteAll();
      panel.LoadFromFile(file);
    }
    panel.SetPrinting(true);
  }

  // The notices of a job that runs `loop` from the first record (in the
  // kind's print window when `window_` is set).
  QStringList noticesOf(const std::function<void(print::Canvas&)>& loop, QSizeF paper) {
    if (window_) return window_(loop, paper);
    records_.first();
    print::PrintJob job;
    job.setPaper(paper);
    job.onPrint = loop;
    print::PageStream stream;
    EXPECT_TRUE(job.runToStream(stream));
    return job.notices();
  }

  QStringList asLabels() {
    design::TGLabelPanel panel;
    placeLastName(panel);
    labels::LabelLoopInput in;
    in.panel = &panel;
    in.records = &records_;
    in.stock.lblWidth = 2.625f;
    in.stock.lblHeight = 1.0f;
    in.stock.nbrAcross = 3;
    in.stock.nbrDown = 10;
    in.stock.horizPitch = 2.75f;
    in.stock.vertPitch = 1.0f;
    in.stock.leftMarg = 0.1875f;
    in.stock.topMarg = 0.5f;
    in.stock.sheetWidth = 8.5f;
    in.stock.sheetDepth = 11.0f;
    return noticesOf([&](print::Canvas& c) { labels::composeLabels(c, in); }, {8.5, 11});
  }

  QStringList asEnvelopes() {
    design::TEnvelopePanel panel;
    placeLastName(panel);
    envelopes::EnvelopeLoopInput in;
    in.panel = &panel;
    in.records = &records_;
    in.envelope = QSizeF(9.5, 4.125);
    in.page = in.envelope;
    return noticesOf([&](print::Canvas& c) { envelopes::composeEnvelopes(c, in); }, in.page);
  }

  QStringList asReportFields() {
    QObject owner;
    design::TReportPanel header(&owner), detail(&owner), footer(&owner);
    placeLastName(detail);
    reports::UserReportInput in;
    in.settings = reports::newReportRecord(96);
    in.settings.useHeader = false;
    in.header = &header;
    in.detail = &detail;
    in.footer = &footer;
    in.records = &records_;
    return noticesOf([&](print::Canvas& c) { reports::printUserReport(c, in); }, {8.5, 11});
  }

  bool withPicture_ = false;

  // Records 2 and 4, the long names, called `name`.
  void setLongNames(const char* name) {
    for (uint32_t recno : {2u, 4u}) {
      ASSERT_TRUE(records_.go(recno));
      records_.edit();
      records_.setText("LNAME", name);
      ASSERT_TRUE(records_.post());
    }
  }

  std::function<QStringList(const std::function<void(print::Canvas&)>&, QSizeF)> window_;
  qvtest::TestHome home_;
  xbase::Environment env_;
  data::DataSet records_{env_};
  design::DataSetRecords source_{records_};
};

TEST_F(FitNoticesTest, EveryKindSaysWhichRecordItCouldNotPrintWhole) {
  const QString first = QStringLiteral("(the first is record 2 (%1)).").arg(QLatin1String(kLongName));
  const struct {
    const char* kind;
    std::function<QStringList()> run;
    QString notice;
  } cases[] = {
      {"label", [this] { return asLabels(); },
       "2 records do not fit their labels even at 6 points: part of their text is cut off, ending in \"\u2026\" " + first},
      {"envelope", [this] { return asEnvelopes(); },
       "2 records do not fit their envelopes even at 6 points: part of their text is cut off, ending in \"\u2026\" " + first},
      {"report field", [this] { return asReportFields(); },
       "2 records do not fit their report lines: part of their text is cut off, ending in \"\u2026\" " + first},
  };
  for (const auto& c : cases) {
    const QStringList notices = c.run();
    EXPECT_TRUE(notices.contains(c.notice)) << c.kind << ":\n" << notices.join('\n').toStdString();
    // The short names print whole, at their own size or smaller.
    EXPECT_EQ(notices.filter(QStringLiteral("cut off")).size(), 1) << c.kind;
  }
}

// A picture element that prints nothing (here a metafile drawing) is said
// once in the run's notices, by where it stands and its layout file, in every kind.
TEST_F(FitNoticesTest, EveryKindSaysWhichPictureItLeftOut) {
  withPicture_ = true;
  const QString said = QStringLiteral(
      "The picture at 0.75\" across, 0.25\" down in the layout file PIC00001.L was left out: it is a metafile "
      "drawing, and only bitmap pictures print.");
  const std::pair<const char*, std::function<QStringList()>> cases[] = {
      {"label", [this] { return asLabels(); }},
      {"envelope", [this] { return asEnvelopes(); }},
      {"report", [this] { return asReportFields(); }},
  };
  for (const auto& [kind, run] : cases) {
    const QStringList notices = run();
    EXPECT_TRUE(notices.contains(said)) << kind << ":\n" << notices.join('\n').toStdString();
    EXPECT_EQ(notices.filter(QStringLiteral("left out")).size(), 1) << kind;
  }
}

}  // namespace

namespace {

// A print whose run has notices never ends silently, whatever its kind:
// the status window stays on the screen with the notices under the outcome
// and waits for "Ok". A print without notices may close by itself.
TEST_F(FitNoticesTest, APrintWithNoticesWaitsForOkWithTheNoticesShownInEveryKind) {
  print::setCurrentPrinter(print::kPdfPrinter);
  using Status = std::unique_ptr<print_run::PrintRunStatus>;
  const struct {
    const char* kind;
    QString windowClass;
    std::function<Status(bool, QWidget*)> make;
    std::function<QStringList()> run;
  } cases[] = {
      {"labels", "labels::TLabelPrinter", [](bool p, QWidget* w) -> Status { return std::make_unique<labels::TLabelPrinter>(p, w); },
       [this] { return asLabels(); }},
      {"envelopes", "envelopes::TEnvelopeForm",
       [](bool p, QWidget* w) -> Status { return std::make_unique<envelopes::TEnvelopeForm>(p, w); },
       [this] { return asEnvelopes(); }},
      {"report", "reports::TUserDefinedReportPrint",
       [](bool p, QWidget* w) -> Status { return std::make_unique<reports::TUserDefinedReportPrint>(p, w); },
       [this] { return asReportFields(); }},
  };
  for (const auto& c : cases) {
    for (bool longNames : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.kind << (longNames ? " with notices" : " without notices"));
      // Without notices: every record's name fits.
      if (!longNames) setLongNames("Rec");
      bool stayed = false, waited = false;
      QString shown;
      platform::setModalHandler(c.windowClass, [&](QDialog& d) {
        auto& status = static_cast<print_run::PrintRunStatus&>(d);
        status.show();
        while (status.outcome() == print::RunStatusWindow::Outcome::NotRun || status.running())
          QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < 20 && d.isVisible(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        stayed = d.isVisible();
        waited = status.CancelButton->text() == "Ok";
        shown = status.NoticeLabel->isVisible() ? status.NoticeLabel->text() : QString();
        status.CancelButtonClick();  // "Ok"
        return d.result();
      });
      const std::string pdf = home_.dir.file(std::string(c.kind) + ".pdf");
      window_ = [&](const std::function<void(print::Canvas&)>& loop, QSizeF paper) {
        print_run::WindowRun r;
        r.records = &records_;
        r.choice = print_run::RecordChoice::All;
        r.checkPaper = false;
        r.sheet = paper;
        r.pdfFile = QString::fromStdString(pdf);
        r.makeStatus = c.make;
        print_run::runInWindow(r, [&](print::Canvas& canvas, const print_run::PageLoopContext&) { loop(canvas); });
        return QStringList();
      };
      c.run();
      window_ = {};
      platform::clearModalHandlers();
      if (longNames) {
        EXPECT_TRUE(stayed) << "the window closed by itself";
        EXPECT_TRUE(waited);
        EXPECT_TRUE(shown.contains("cut off")) << shown.toStdString();
      } else {
        EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
      }
    }
    setLongNames(kLongName);  // back for the next kind
  }
}

}  // namespace
