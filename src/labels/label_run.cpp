#include "label_run.h"

#include <QCoreApplication>
#include <QPrinter>
#include <cmath>
#include <memory>

#include "calibration_sheet.h"
#include "design/data_set_records.h"
#include "label_print_loop.h"
#include "label_printer.h"
#include "presort.h"
#include "printer_offsets.h"
#include "select_specific_labels.h"
#include "sort_bulk_mail.h"
#include "data/data_set.h"
#include "data/settings.h"
#include "design/panel_kinds.h"
#include "platform/modal.h"
#include "platform/print/destination.h"
#include "platform/print/preview_form.h"
#include "platform/print/printers.h"
#include "platform/prompts.h"
#include "xbase/file.h"

namespace labels {

namespace {

double twoDecimals(double v) { return std::nearbyint(v * 100.0) / 100.0; }

// What the run changes on the address file, put back however it ends.
class SelectionGuard {
 public:
  explicit SelectionGuard(data::DataSet& records)
      : records_(records),
        recno_(records.recno()),
        query_(records.cursor().query()),
        order_(records.cursor().orderNumber()) {}
  ~SelectionGuard() {
    try {
      records_.cursor().setQuery(query_);
      records_.cursor().setOrder(order_);
    } catch (const std::exception&) {
      // The query was in force before the run, so it compiles again.
    }
    if (recno_ > 0) records_.go(recno_);
    else records_.first();
  }
  uint32_t recno() const { return recno_; }
  const std::string& query() const { return query_; }

 private:
  data::DataSet& records_;
  uint32_t recno_;
  std::string query_;
  int order_;
};

// The paper-size question (the page the printer would take differs from the
// sheet by more than 0.05 inch, or cannot be known); true to go on.
bool paperConfirmed(const LabelStock& stock) {
  const bool landscape = isLandscapeCode(stock.paperSize);
  // Portrait sense, as the paper is requested.
  const double width = twoDecimals(landscape ? stock.sheetDepth : stock.sheetWidth);
  const double length = twoDecimals(landscape ? stock.sheetWidth : stock.sheetDepth);
  const QString printer = print::currentPrinter();
  const bool standard = stock.paperSize == "LTR" || stock.paperSize == "LTRL" || stock.paperSize == "A4" ||
                        stock.paperSize == "A4L" || stock.paperSize == "A5";
  bool confirmed = true;
  if (!standard && printer.toUpper().contains(QStringLiteral("HPFDJ"))) {
    confirmed = false;
  } else if (printer != print::kPdfPrinter) {
    QPrinter device(QPrinter::HighResolution);
    device.setPrinterName(printer);
    device.setPageSize(QPageSize(QSizeF(width, length), QPageSize::Inch));
    const QSizeF got = device.pageLayout().pageSize().size(QPageSize::Inch);
    confirmed = std::fabs(twoDecimals(got.width()) - width) <= 0.05 && std::fabs(twoDecimals(got.height()) - length) <= 0.05;
  }
  if (confirmed) return true;
  char size[64];
  std::snprintf(size, sizeof size, "%.2f\" by %.2f\"", width, length);
  return platform::prompts().ask("Paper Size",
                                 std::string("Unable to confirm that the paper size was set to\r\n\r\n") + size +
                                     "\r\n\r\n(you may have the wrong printer selected)\r\n\r\n"
                                     "Would you like to try printing anyways?",
                                 false);
}

}  // namespace

bool runLabelJob(const LabelJobRequest& r) {
  if (!r.addresses || !r.panel || !r.mask || !r.addresses->active()) return false;
  data::DataSet& records = *r.addresses;
  const std::string problem = geometryProblem(r.stock);
  if (!problem.empty()) {
    platform::prompts().info(problem);
    return false;
  }

  r.mask->resize(std::size_t(positionCount(r.stock)), true);
  TSelectSpecificLabels sheet(r.stock, *r.mask, r.presort, r.parent);
  if (platform::runModal(sheet) != QDialog::Accepted) return false;
  *r.mask = sheet.mask();
  const int copies = std::max(1, sheet.copies());

  design::TGLabelPanel& panel = *r.panel;
  panel.DeleteAll();
  if (r.layoutFile.empty() || !xbase::fileExists(r.layoutFile)) {
    platform::prompts().info("Label definition file has been removed from the sysdata directory");
    return false;
  }
  // The panel follows the address file for the run when it was given none.
  std::unique_ptr<design::DataSetRecords> source;
  if (!panel.DataSet()) {
    source = std::make_unique<design::DataSetRecords>(records);
    panel.SetDataSet(source.get());
  }
  struct PanelReset {
    design::TGLabelPanel& panel;
    bool ownSource;
    ~PanelReset() {
      panel.SetPrinting(false);
      if (ownSource) panel.SetDataSet(nullptr);
    }
  } panelReset{panel, bool(source)};
  try {
    panel.LoadFromFile(r.layoutFile);
  } catch (const std::exception& e) {
    // A damaged file prints nothing, not the elements read before the damage.
    panel.DeleteAll();
    platform::prompts().error(e.what());
    return false;
  }

  SelectionGuard guard(records);
  try {
    if (r.records == RecordChoice::All) records.cursor().setQuery("NOT ISDEL");
    else if (r.records == RecordChoice::Current) records.cursor().setQuery("Recno()=" + std::to_string(guard.recno()));
  } catch (const std::exception& e) {
    platform::prompts().error(e.what());
    return false;
  }
  if (r.startFromCurrent) {
    records.go(guard.recno());
    if (guard.recno() == 0 || records.recno() != guard.recno() || !records.cursor().visible(guard.recno())) {
      platform::prompts().info("Current record is out of range. Starting with first record");
      records.first();
    }
  } else {
    records.first();
  }

  LabelLoopInput in;
  in.panel = &panel;
  in.records = &records;
  in.stock = r.stock;
  in.mask = *r.mask;
  in.copies = copies;
  in.presorted = r.presort;
  if (r.presort) {
    if (!r.presortDone || !*r.presortDone) {
      TSortBulkMail sort(records.cursor(), records.table().fieldIndex("ZIP"), r.parent);
      platform::runModal(sort);
      if (r.presortDone) *r.presortDone = sort.completed();
      if (!sort.completed()) return false;
    }
    auto lines = readPresortFile(presortPath());
    if (!lines) {
      platform::prompts().info("Unable to read " + presortPath());
      if (r.presortDone) *r.presortDone = false;
      return false;
    }
    in.presort = std::move(*lines);
    platform::prompts().info(
        "Labels will print/preview in the following order:\r\n  1. 5-Digit presort\r\n  2. 3-Digit presort\r\n  3. "
        "ADC presort");
  }
  if (r.printing && !paperConfirmed(r.stock)) return false;
  if (r.printing) {
    const PrinterOffset offset = readPrinterOffset(data::Settings(), print::currentPrinter().toStdString());
    in.offsetX = offset.x;
    in.offsetY = offset.y;
  }

  panel.SetPrinting(true);
  print::PrintJob job;
  job.setTitle(QStringLiteral("Quillvane"));
  job.setPaper(QSizeF(r.stock.sheetWidth, r.stock.sheetDepth));
  int pages = 0;
  job.onPrint = [&](print::Canvas& canvas) {
    composeLabels(canvas, in, [&] {
      QCoreApplication::processEvents();
      return !job.aborted();
    });
    pages = canvas.pageNumber();
  };
  print::PageStream stream;
  TLabelPrinter status(r.printing, r.parent);
  if (r.printing)
    status.start(job, [&](print::PrintJob& j) { return print::runOnCurrentPrinter(j, &status); }, pages);
  else
    status.start(job, [&](print::PrintJob& j) { return j.runToStream(stream); }, pages);
  platform::runModal(status);
  const bool completed = status.outcome() == print::RunStatusWindow::Outcome::Completed;
  if (!r.printing && stream.pageCount() > 0 &&
      (completed || status.outcome() == print::RunStatusWindow::Outcome::Stopped)) {
    // The preview's status window closes by itself: what could not be
    // printed is said before the pages show, or the user would never know.
    if (!job.notices().isEmpty()) platform::prompts().info(job.notices().join(QLatin1Char('\n')).toStdString());
    print::TPreviewForm preview(r.parent);
    preview.setWindowTitle(QStringLiteral("Preview Labels"));
    preview.setStream(&stream);
    preview.setZoomMode(print::TPreviewForm::kPageWidth);
    platform::runModal(preview);
  }
  return completed;
}

bool printCalibrationSheet(const CalibrationRequest& r) {
  if (!r.printer.isEmpty()) print::setCurrentPrinter(r.printer);
  print::PrintJob job;
  job.setTitle(QStringLiteral("Quillvane"));
  const bool sized = r.stock.sheetWidth > 0 && r.stock.sheetDepth > 0;
  job.setPaper(sized ? QSizeF(r.stock.sheetWidth, r.stock.sheetDepth) : QSizeF(8.5, 11));
  job.onPrint = [](print::Canvas& canvas) { drawCalibrationSheet(canvas); };
  if (r.printing) return print::runOnCurrentPrinter(job, r.parent);
  print::PageStream stream;
  if (!job.runToStream(stream)) return false;
  print::TPreviewForm preview(r.parent);
  preview.setWindowTitle(QStringLiteral("Preview Labels"));
  preview.setStream(&stream);
  preview.setZoomMode(print::TPreviewForm::kWholePage);
  platform::runModal(preview);
  return true;
}

}  // namespace labels
