// Fitting text into its element: an address block's lines, or a data
// field's caption, that do not fit at the element's own size print smaller,
// half a point at a time down to 6 points, so that no line is lost or cut
// mid-word. Text that does not fit even at 6 points keeps as many whole
// lines as the element holds; the line named to be kept (the city, state
// and ZIP line of an address) is the last to give way. Sizes are measured
// as the printed page measures them, so the designer shows what prints.
#pragma once

#include <QStringList>
#include <vector>

#include "print/page_stream.h"

namespace design {

constexpr double kSmallestFitPoints = 6;

// How an element's text came out the last time it was fitted.
enum class FitOutcome { AsDesigned, Shrunk, Cut };

struct TextFit {
  double points = 0;    // the size the text prints at
  QStringList lines;    // the lines printed, in order
  FitOutcome outcome = FitOutcome::AsDesigned;
  // Each line's width at `points` in inches, as a canvas measures it (empty
  // when the text was not fitted): measured once, for the printing too.
  std::vector<double> widths;
};

// Fits `lines` in `font` into a box `length` inches along the lines and
// `depth` inches across them (lines follow each other at 120 % of the point
// size). `keepLast` is the index of the line that gives way last (-1: none).
TextFit FitLines(const QStringList& lines, const print::FontSpec& font, double length, double depth, int keepLast = -1);

// The size at which one line of text is no longer than `length` inches:
// `font`'s own size when it fits, else the largest half point down to 6
// (6 when it does not fit even then; the outcome says which).
TextFit FitCaption(const QString& text, const print::FontSpec& font, double length);

}  // namespace design
