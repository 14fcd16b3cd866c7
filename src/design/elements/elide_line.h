// A line of text cut to the room it has: whole when it fits, else its
// longest start with "…" after it. What does not fit is left out, not hidden
// under a clip, so that a PDF holds only what the reader sees.
#pragma once

#include <QString>

#include "print/canvas.h"

namespace design {

// `line` as it fits `length` inches in `font` (the ellipsis alone when
// nothing more fits).
QString ElideLine(const QString& line, const print::FontSpec& font, double length);

}  // namespace design
