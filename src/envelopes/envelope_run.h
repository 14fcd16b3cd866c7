// Where the Print Envelope window hands a print or preview to the run: the
// settings loaded, the layout read, the printer asked for the envelope's
// paper in the feed's orientation, the "Envelope Print" dialog, the
// settings saved; then the run frame's selection, status window and preview
// with the envelope loop at the design offsets.
#pragma once

#include <QString>
#include <string>

#include "envelope_settings.h"
#include "print_run/record_choice.h"

class QWidget;

namespace data {
class DataSet;
}
namespace print_run {
class PrinterSettings;
}

namespace envelopes {

using print_run::RecordChoice;  // rbQAll, rbQFilter, rbQCurrent

struct EnvelopeJobRequest {
  data::DataSet* addresses = nullptr;       // the address file, with the main window's query in force
  int sizeCode = 20;                        // NUMBER of the layout row
  std::string binary;                       // BINARY of the layout row
  std::string descript;                     // DESCRIPT of the layout row, for messages
  RecordChoice records = RecordChoice::Current;
  bool startFromCurrent = false;
  bool printing = true;                     // false: preview
  FeedSettings* feed = nullptr;             // the window's; loaded, and changed by the dialog
  print_run::PrinterSettings* printer = nullptr;  // the window's
  QWidget* parent = nullptr;
};

// Runs it; the address file's query, order and record are as before
// afterwards. False when nothing was printed.
bool runEnvelopeJob(const EnvelopeJobRequest& request);

}  // namespace envelopes
