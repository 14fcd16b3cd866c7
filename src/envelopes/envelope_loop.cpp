/*
 * Prints one envelope per page from a data set. withRun merges the run frame's records and
 * calibration offsets into the input. composeEnvelopes puts the panel in printing mode for the
 * loop's length and restarts its counters, then sizes it to the envelope. For each record it draws
 * the preview outline when asked, refreshes the values and prints the elements fitted, and tallies
 * shrunk or cut text for the closing notices.
 */
#include "envelope_loop.h"

#include <cmath>

#include "data/data_set.h"
#include "design/layout_to_print.h"
#include "design/element_printing.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "print/canvas.h"
#include "print_run/fit_notices.h"
#include "print_run/page_loop.h"

namespace envelopes {

// The input is taken by value: the records are replaced and the offsets added, e.g. x 0.5 with
// offset 0.1 gives 0.6.
EnvelopeLoopInput withRun(EnvelopeLoopInput input, const print_run::PageLoopContext& run) {
  input.records = run.records;
  input.x += run.offsetX;
  input.y += run.offsetY;
  return input;
}

EnvelopeLoopResult composeEnvelopes(print::Canvas& canvas, const EnvelopeLoopInput& in,
                                    const std::function<bool()>& keepGoing) {
  EnvelopeLoopResult result;
  // With no panel, no records or an inactive data set, the result reports zero envelopes.
  if (!in.panel || !in.records || !in.records->active()) return result;
  design::LayoutToPrint& panel = *in.panel;
  data::DataSet& records = *in.records;
  canvas.setMarginLeft(0);
  canvas.setMarginTop(0);
  const print::PenSpec thin{Qt::black, print::PenStyle::Solid, print::PenMode::Copy, 0};
  canvas.setPen(thin);

  // This guard restores the earlier printing flag on every way out of the function.
  struct PrintingMode {
    design::LayoutToPrint& panel;
    bool before;
    ~PrintingMode() { panel.SetPrinting(before); }
  } mode{panel, panel.Printing()};
  panel.SetPrinting(true);
  // Barcodes numbered by piece count from their start in every run; the
  // panel has the envelope's size, as in the designer.
  panel.ResetAll();
  const double ppi = design::PixelsPerInch();
  // For example, a 4 x 9.5 inch envelope at 96 ppi gives a sheet of 384 x 912.
  panel.SetSheetSize(
      QSize(int(std::nearbyint(in.envelope.width() * ppi)), int(std::nearbyint(in.envelope.height() * ppi))));

  print_run::FitNotices fit({QStringLiteral("envelope"), QStringLiteral("envelopes")});
  bool first = true;
  while (!records.eof()) {
    // New pages are added only between envelopes, so no blank page follows the last one.
    if (!first) canvas.newPage();
    first = false;
    if (in.preview) {
      canvas.setPen({QColor(255, 0, 0), print::PenStyle::Dot, print::PenMode::Copy, 0});
      canvas.setBrush(print::BrushSpec{});
      // The corners are the left and top margins and the page size less the right and bottom
      // margins. On an 8.5 inch wide page with 0.25 unprintable at the right, the outline ends at
      // 8.25.
      canvas.rectangle(in.unprintable.left(), in.unprintable.top(), in.page.width() - in.unprintable.right(),
                       in.page.height() - in.unprintable.bottom());
      canvas.setPen(thin);
    }
    panel.RefreshDataValues();
    const design::FitOutcome outcome = design::PrintElementsFitted(panel, canvas, in.x, in.y);
    fit.add(outcome == design::FitOutcome::Shrunk, outcome == design::FitOutcome::Cut, records);
    // Counters advance after each envelope prints, so the next one gets the next number.
    panel.AdvanceAll();
    ++result.envelopes;
    if (in.onlyCurrent) break;
    // A move past the last record fails and stays on it: its answer, not eof(), says the records are done.
    if (!records.next()) break;
    // keepGoing is asked only when another record exists, so finishing the last envelope never
    // counts as stopped.
    if (keepGoing && !keepGoing()) {
      result.stopped = true;
      break;
    }
  }
  fit.say(canvas);
  result.cut = fit.cut();
  return result;
}

}  // namespace envelopes
