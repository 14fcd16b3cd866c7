/*
 * Shapes a string once as a single Qt text line for a paint device and keeps its glyph runs and
 * advance; plainLine picks the strings whose one-line shaping matches how they are drawn.
 */
#include "shaped_text.h"

#include <QTextLayout>

namespace print {

bool plainLine(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() >= 0x590) return false;
  return true;
}

ShapedLine shapeLine(const QString& text, const QFont& font, const QPaintDevice* device) {
  QTextLayout layout(text, font, device);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  ShapedLine shaped;
  if (!line.isValid()) return shaped;
  shaped.advance = line.horizontalAdvance();
  shaped.runs = layout.glyphRuns();
  const double ascent = line.ascent();
  for (QGlyphRun& run : shaped.runs) {
    QList<QPointF> at = run.positions();
    // Layout positions are measured from the line's top; subtracting the ascent puts them on the
    // baseline.
    for (QPointF& pos : at) pos.ry() -= ascent;
    run.setPositions(at);
  }
  return shaped;
}

}  // namespace print
