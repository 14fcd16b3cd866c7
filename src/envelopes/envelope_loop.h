// The envelope loop of a run: one envelope a page, each the layout's
// elements with the current record's values, printed at the design
// offsets (and the printer's offsets); the run's notices say how many
// envelopes printed their text smaller to fit and the first record whose
// text does not fit even so. The status window, the preview and the
// headless `envelopes` command all run it on the canvas of their job.
#pragma once


#include <QMarginsF>
#include <QSizeF>
#include <functional>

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

namespace envelopes {

struct EnvelopeLoopInput {
  // The layout's elements (the document the window or the command read) whose data set is `records`.
  design::LayoutToPrint* panel = nullptr;
  // The records with the run's query and order, standing on the first to print.
  data::DataSet* records = nullptr;
  QSizeF envelope;          // inches, the panel's size
  double x = 0, y = 0;      // where the envelope's corner lies on the page, inches
  bool onlyCurrent = false; // one envelope, the record where the data set stands
  // A preview outlines the printer's printable area of each page in red.
  bool preview = false;
  QSizeF page;              // inches
  QMarginsF unprintable;    // inches from each edge of the page
};

struct EnvelopeLoopResult {
  long envelopes = 0;
  bool stopped = false;          // `keepGoing` said no
  long cut = 0;  // envelopes whose text did not fit even at 6 points
};

// The input with what the run frame chose: the records, and the printer's
// calibration offsets added to where the envelope lies on the page.
EnvelopeLoopInput withRun(EnvelopeLoopInput input, const print_run::PageLoopContext& run);

// Runs the loop. `keepGoing` runs after every envelope (the status window
// lets pending messages through there) and ends the run when it returns
// false. The address file is only read.
EnvelopeLoopResult composeEnvelopes(print::Canvas& canvas, const EnvelopeLoopInput& input,
                                    const std::function<bool()>& keepGoing = {});

}  // namespace envelopes
