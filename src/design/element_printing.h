// Printing a panel's elements for a run: each element at the origin, and
// how their text came out (the worst of them: cut, at the smallest size or,
// for a value that keeps its size, at its field's end; then printed
// smaller), which the run's fit notices count for the piece
// (print_run/fit_notices.h). A picture element that prints nothing (no
// picture, an icon, a metafile) is said in the run's notices, by where it
// stands and its layout file.
#pragma once

#include "design/elements/text_fit.h"

namespace print {
class Canvas;
}

namespace design {

class LayoutToPrint;

// Prints every element of `layout` with its origin at (left, top), inches on the page.
FitOutcome PrintElementsFitted(LayoutToPrint& layout, print::Canvas& canvas, double left, double top);

}  // namespace design
