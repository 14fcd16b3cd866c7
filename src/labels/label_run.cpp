/*
 * Carries one label print or preview from the setup window's request to the shared run frame. It
 * checks the stock's geometry, lets the sheet dialog settle the position mask, copies and starting
 * position, then loads the layout file into a document bound to the address records. The run frame
 * takes the record choice, presort, paper, status window and preview; on each pass it calls back
 * into composeLabels with the frame's records, presort list and offsets merged in through withRun.
 * Each failure on the way shows a message or returns quietly, and the result is false.
 */
#include "label_run.h"

#include <QCoreApplication>
#include <memory>

#include "label_print_loop.h"
#include "label_printer.h"
#include "select_specific_labels.h"
#include "data/data_set.h"
#include "design/data_set_records.h"
#include "design/element_classes.h"
#include "design/layout_document.h"
#include "platform/ansi_text.h"
#include "platform/modal.h"
#include "print/pdf_chooser.h"
#include "platform/prompts.h"
#include "print_run/layout_files.h"
#include "print_run/print_run.h"
#include "xbase/file.h"

namespace labels {

bool runLabelJob(const LabelJobRequest& r) {
  if (!r.addresses || !r.mask || !r.addresses->active()) return false;
  data::DataSet& records = *r.addresses;
  const std::string problem = geometryProblem(r.stock);
  if (!problem.empty()) {
    platform::prompts().info(problem);
    return false;
  }

  // The window's mask may come from a sheet of another shape; it is sized to this stock's position
  // count, added positions in use, before the dialog shows it.
  r.mask->resize(std::size_t(positionCount(r.stock)), true);
  TSelectSpecificLabels sheet(r.stock, *r.mask, r.presort, r.parent);
  if (platform::runModal(sheet) != QDialog::Accepted) return false;
  *r.mask = sheet.mask();
  // A copy count below 1 from the dialog still prints one label per record.
  const int copies = std::max(1, sheet.copies());
  const int startAt = sheet.startAt();

  if (r.layoutFile.empty() || !xbase::fileExists(r.layoutFile)) {
    platform::prompts().info("Label definition file has been removed from the sysdata directory");
    return false;
  }
  design::RegisterElementClasses(design::PanelKind::Label);
  design::LayoutDocument layout;
  design::DataSetRecords source(records);
  layout.SetDataSet(&source);
  std::string damage;
  if (!layout.LoadForRun(r.layoutFile, damage)) {
    platform::prompts().error(print_run::damagedLayoutMessage("label", r.layoutName, r.layoutFile, damage));
    return false;
  }

  // Portrait sense, as the paper is requested.
  const bool landscape = isLandscapeCode(r.stock.paperSize);
  print_run::WindowRun run;
  run.records = &records;
  run.choice = r.records;
  run.startFromCurrent = r.startFromCurrent;
  run.presort = r.presort;
  run.presortDone = r.presortDone;
  run.presortNotice =
      "Labels will print/preview in the following order:\r\n  1. 5-Digit presort\r\n  2. 3-Digit presort\r\n  3. "
      "ADC presort";
  run.paper = {r.stock.paperSize, landscape ? r.stock.sheetDepth : r.stock.sheetWidth,
               landscape ? r.stock.sheetWidth : r.stock.sheetDepth};
  run.sheet = QSizeF(r.stock.sheetWidth, r.stock.sheetDepth);
  run.printing = r.printing;
  run.previewCaption = QStringLiteral("Preview Labels");
  run.pdfName = print::proposedPdfName(platform::fromFileText(r.layoutName), QStringLiteral("labels"));
  run.makeStatus = [](bool printing, QWidget* parent) { return std::make_unique<TLabelPrinter>(printing, parent); };
  run.parent = r.parent;
  LabelLoopInput in;
  in.panel = &layout;
  in.stock = r.stock;
  in.mask = *r.mask;
  in.copies = copies;
  in.startAt = startAt;
  // The callback runs inside the frame; its context supplies the record set, presort list, offsets
  // and keepGoing, and the counts composeLabels returns are not used here.
  return print_run::runInWindow(run, [&](print::Canvas& canvas, const print_run::PageLoopContext& context) {
    composeLabels(canvas, withRun(in, context), context.keepGoing);
  });
}

}  // namespace labels
