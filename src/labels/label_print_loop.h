// The page-composition loop of a label run: walks the selected records (or
// the presort list) and prints each record's label at the next used
// position of the sheet, starting a new page when a sheet is full. Every
// label is cut at its own cell, so nothing lands on its neighbour; the run's
// notices say which elements lie partly outside the label, how many labels
// printed their text smaller to fit, and the first record whose text does
// not fit even so. The print status window, the preview and the headless
// `labels` command all run it on the canvas of their job.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "label_stock.h"

namespace data {
class DataSet;
}
namespace design {
class LayoutToPrint;
}
namespace print {
class Canvas;
}
namespace print_run {
struct PageLoopContext;
}

namespace labels {

struct LabelLoopInput {
  // The layout's elements (the document the window or the command read) in printing mode whose data set is `records`.
  design::LayoutToPrint* panel = nullptr;
  // The records with the run's query and order, standing on the first
  // record to print (ignored for presorted runs, which seek each ZIP code).
  data::DataSet* records = nullptr;
  LabelStock stock;                // passed the geometry check
  std::vector<bool> mask;          // per position (column + row x across); missing entries are used
  int copies = 1;                  // labels per record
  int startAt = 1;                 // first position used on the first sheet (1-based)
  long limit = -1;                 // records to print at most; < 0 for all
  // The presort list, in print order; empty for an unsorted run.
  std::vector<std::string> presort;
  bool presorted = false;
  // Printer offsets in inches, added to every label's origin.
  double offsetX = 0, offsetY = 0;
};

struct LabelLoopResult {
  long records = 0;      // records printed
  long labels = 0;       // labels printed (copies and break labels included)
  long breakLabels = 0;  // group headers of a presorted run
  long shrunk = 0;       // records whose text printed smaller and then shows whole
  long cut = 0;          // records whose text does not fit even at 6 points
  long firstCut = 0;     // the first of those (0: none)
  bool stopped = false;  // `keepGoing` said no
};

// Runs the loop on the canvas. `keepGoing` runs after every label (the
// status window lets pending messages through there) and ends the run
// early when it returns false. The address file is only read.
LabelLoopResult composeLabels(print::Canvas& canvas, const LabelLoopInput& input,
                              const std::function<bool()>& keepGoing = {});

// The input with what the run frame chose: the records, the presort list and
// the printer's offsets.
LabelLoopInput withRun(LabelLoopInput input, const print_run::PageLoopContext& run);

// A position mask from text: "1" uses a position, "0" leaves it empty, row
// by row; blanks are ignored. Empty when the text holds anything else or
// more positions than the sheet has; shorter text leaves the rest used.
std::vector<bool> maskFromText(const std::string& text, int positions, std::string* problem = nullptr);

}  // namespace labels
