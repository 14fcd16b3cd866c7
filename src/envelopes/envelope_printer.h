// The printer envelopes print on, as the "Envelope Printer" section of the
// settings file keeps it (Printer, Bin, Paper, Orientation), and where on
// its page an envelope lies: the windows' side of envelope_settings.h,
// which needs the printer's papers and sources.
#pragma once

#include "envelope_settings.h"

namespace print_run {
class PrinterSettings;
}

namespace envelopes {

// The page a run on `printer` prints on and where the design lies on it
// (envelope_settings.h's placeEnvelope, with the printer's page).
EnvelopePlacement placeEnvelope(double width, double height, const print_run::PrinterSettings& printer,
                                const FeedSettings& feed);

// Puts the printer of "Envelope Printer" in force on `printer`: the printer
// by its listed name, then its paper source and paper by their names, then
// the orientation. A name nothing answers to keeps the choice in force, and
// so does a missing key.
void loadEnvelopePrinter(const data::Settings& settings, print_run::PrinterSettings& printer);
// Writes the feed, and the printer's name, source and paper (each only when
// the printer lists it) and orientation; false when the file could not be written.
bool saveEnvelopeSettings(data::Settings& settings, const FeedSettings& feed,
                          const print_run::PrinterSettings& printer);

}  // namespace envelopes
