// Where the Print Labels window hands a run to the print loop: the sheet
// dialog and the layout are the labels' own; the selection of records,
// presort, paper, the status window and the preview are the run frame's
// (print_run/), behind runLabelJob. The window only says what to print; the
// layout is read into a document and printed as the labels command prints it.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "label_stock.h"
#include "print_run/record_choice.h"

class QWidget;

namespace data {
class DataSet;
}
namespace labels {

using print_run::RecordChoice;  // rbQAll, rbQFilter, rbQCurrent

struct LabelJobRequest {
  data::DataSet* addresses = nullptr;     // the address file, with the main window's query in force
  LabelStock stock;                       // of the current layout row
  std::string layoutFile;                 // full path of the layout file ("BIN" + 5 digits + ".L")
  std::string layoutName;                 // its description, for messages
  RecordChoice records = RecordChoice::Filter;
  bool startFromCurrent = false;
  bool presort = false;
  bool* presortDone = nullptr;            // the window's flag: a presort done since the selection last changed
  std::vector<bool>* mask = nullptr;      // the window's positions, across x down, kept between runs
  bool printing = true;                   // false: preview
  QWidget* parent = nullptr;
};

// Runs the sheet dialog and, unless cancelled, the print or preview; the
// address file's query, order and record are as before afterwards. False
// when nothing was printed.
bool runLabelJob(const LabelJobRequest& request);

}  // namespace labels
