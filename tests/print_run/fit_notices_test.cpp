// What every kind of output says of text it could not print whole: the same
// too-long record printed as a label, an envelope and a report's data field
// gets the same notice from each run (the piece's name aside, and a report's
// values keep their size, so it says no "6 points"), naming the record.
#include <gtest/gtest.h>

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
#include "design/panel_kinds.h"
#include "design/screen_ppi.h"
#include "envelopes/envelope_loop.h"
#include "labels/label_print_loop.h"
#include "platform/print/print_job.h"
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
    panel.SetPrinting(true);
  }

  // The notices of a job that runs `loop` from the first record.
  QStringList noticesOf(const std::function<void(print::Canvas&)>& loop, QSizeF paper) {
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

}  // namespace
