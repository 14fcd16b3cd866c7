// A line of text shaped into glyphs once. Measuring a line shapes it, and
// drawing it shapes it again: a line measured on the fixed measuring device
// keeps its glyphs (canvas.h), and a page drawn at that resolution draws
// them as they are, as a line drawn over and over (a return address) is
// shaped once for any other device.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

class QPaintDevice;

namespace print {

// Left-to-right text without tabs or controls: laid out alone it gives the
// glyphs and places drawing it as one line gives.
bool plainLine(const QString& text);

struct ShapedLine {
  QList<QGlyphRun> runs;  // glyph positions from the baseline's left end
  double advance = 0;     // device pixels, as QFontMetricsF::horizontalAdvance gives it
};

// `text` laid out as one line in `font` for `device`.
ShapedLine shapeLine(const QString& text, const QFont& font, const QPaintDevice* device);

}  // namespace print
