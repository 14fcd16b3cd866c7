/*
 * Drives one windowed envelope print or preview. It loads the stored feed and envelope printer,
 * checks the layout file and size code, loads the layout bound to the address records, and shows
 * the pre-print dialog. Settings are saved, and the page and offsets worked out, only after the
 * dialog is accepted; the run frame then hands each page to composeEnvelopes. Every early exit
 * returns false with nothing printed.
 */
#include "envelope_run.h"

#include <memory>

#include "envelope_form.h"
#include "envelope_loop.h"
#include "envelope_pre_print.h"
#include "envelope_printer.h"
#include "envelope_rows.h"
#include "envelope_sizes.h"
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
#include "print_run/printer_settings.h"
#include "xbase/file.h"

namespace envelopes {

bool runEnvelopeJob(const EnvelopeJobRequest& r) {
  // Checked before anything else, so a bad request leaves the window's feed and printer as they
  // were.
  if (!r.addresses || !r.feed || !r.printer || !r.addresses->active()) return false;
  data::DataSet& records = *r.addresses;
  FeedSettings& feed = *r.feed;
  print_run::PrinterSettings& printer = *r.printer;

  // The settings, as the user last left them.
  data::Settings settings;
  feed = readFeedSettings(settings);
  loadEnvelopePrinter(settings, printer);

  // The layout.
  const std::string layoutFile = r.binary.empty() ? std::string() : print_run::layoutFilePath(print_run::LayoutKind::Envelope, r.binary);
  // An empty BINARY and a file no longer on disk both get the same message.
  if (layoutFile.empty() || !xbase::fileExists(layoutFile)) {
    platform::prompts().info(kRemovedLayoutFile);
    return false;
  }
  // A size in no table is no page size to ask the printer for.
  const auto size = envelopeSize(r.sizeCode);
  if (!size) {
    platform::prompts().info(unknownSizeMessage(r.sizeCode) + "\r\nNothing is printed: choose its size with Modify.");
    return false;
  }
  design::RegisterElementClasses(design::PanelKind::Envelope);
  design::LayoutDocument layout;
  design::DataSetRecords source(records);
  layout.SetDataSet(&source);
  std::string damage;
  // Failure comes back as false, with damage holding the reason that goes into the message.
  if (!layout.LoadForRun(layoutFile, damage)) {
    platform::prompts().error(print_run::damagedLayoutMessage(
        "envelope", platform::fromFileText(r.descript).toStdString(), layoutFile, damage));
    return false;
  }

  // The envelope's paper, turned as the envelope is fed; then the user's word.
  printer.selectPaperCode(r.sizeCode);
  printer.setLandscape(feed.landscape);
  TEnvelopePrePrint prePrint(printer, feed, r.sizeCode, r.parent);
  if (platform::runModal(prePrint) != QDialog::Accepted) return false;
  // The window's feed and printer take the dialog's values and are saved before printing, so they
  // are kept even if the run then prints nothing.
  feed = prePrint.Feed();
  printer = prePrint.Printer();
  saveEnvelopeSettings(settings, feed, printer);

  const EnvelopePlacement placed = placeEnvelope(size->width, size->height, printer, feed);
  const QSizeF page = placed.page;
  const DesignOffsets offsets = placed.offsets;
  print_run::WindowRun run;
  run.records = &records;
  run.choice = r.records;
  // Forced off for RecordChoice::Current, where only the one record is printed.
  run.startFromCurrent = r.records != RecordChoice::Current && r.startFromCurrent;
  run.checkPaper = false;  // the dialog warned of a page that does not fit
  run.sheet = page;
  run.printing = r.printing;
  run.previewCaption = QStringLiteral("Preview Envelope");
  run.pdfName = print::proposedPdfName(platform::fromFileText(r.descript), QStringLiteral("envelopes"));
  run.previewWholePage = true;
  run.makeStatus = [](bool printing, QWidget* parent) { return std::make_unique<TEnvelopeForm>(printing, parent); };
  run.parent = r.parent;
  EnvelopeLoopInput in;
  in.panel = &layout;
  in.envelope = QSizeF(size->width, size->height);
  in.onlyCurrent = r.records == RecordChoice::Current;
  in.preview = !r.printing;
  in.page = page;
  in.unprintable = printer.unprintable();
  in.x = offsets.x;
  in.y = offsets.y;
  // The lambda holds in and layout by reference, so both must outlive runInWindow; they do, as
  // locals of this function.
  return print_run::runInWindow(run, [&](print::Canvas& canvas, const print_run::PageLoopContext& context) {
    composeEnvelopes(canvas, withRun(in, context), context.keepGoing);
  });
}

}  // namespace envelopes
