/*
 * Connects PrinterSettings to the "Envelope Printer" section of the settings file, and forwards
 * placeEnvelope with the printer's name and page.
 */
#include "envelope_printer.h"

#include "print_run/printer_settings.h"

namespace envelopes {

EnvelopePlacement placeEnvelope(double width, double height, const print_run::PrinterSettings& printer,
                                const FeedSettings& feed) {
  return placeEnvelope(width, height, printer.printer(), printer.page(), feed);
}

void loadEnvelopePrinter(const data::Settings& s, print_run::PrinterSettings& printer) {
  // Each read defaults to the value in force, so a missing key keeps it. The printer is selected
  // first, and its source and paper after it.
  printer.selectPrinter(QString::fromStdString(s.readString(kEnvelopePrinterSection, "Printer", printer.printer().toStdString())));
  printer.selectSource(QString::fromStdString(s.readString(kEnvelopePrinterSection, "Bin", printer.source().toStdString())));
  printer.selectPaper(QString::fromStdString(s.readString(kEnvelopePrinterSection, "Paper", printer.paper().toStdString())));
  printer.setLandscape(s.readInteger(kEnvelopePrinterSection, "Orientation", printer.landscape() ? 1 : 0) != 0);
}

bool saveEnvelopeSettings(data::Settings& s, const FeedSettings& feed, const print_run::PrinterSettings& printer) {
  // Each write comes before `&& ok`, so every key is attempted even after a failed write.
  bool ok = writeFeedSettings(s, feed);
  ok = s.writeString(kEnvelopePrinterSection, "Printer", printer.printer().toStdString()) && ok;
  // The source and paper are written only when the printer lists them.
  if (printer.sources().contains(printer.source()))
    ok = s.writeString(kEnvelopePrinterSection, "Bin", printer.source().toStdString()) && ok;
  if (printer.papers().contains(printer.paper()))
    ok = s.writeString(kEnvelopePrinterSection, "Paper", printer.paper().toStdString()) && ok;
  ok = s.writeInteger(kEnvelopePrinterSection, "Orientation", printer.landscape() ? 1 : 0) && ok;
  return ok;
}

}  // namespace envelopes
