#include "text_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "design/elements/elide_line.h"
#include "design/graphic_control.h"
#include "print/canvas.h"

namespace design {

namespace {

// A line as long as its room is drawn whole: the judgement and the drawing
// take the same box and the same measured widths, so nothing is given away
// to rounding (a millionth of an inch covers the arithmetic).
constexpr double kSlack = 1e-6;  // inches

print::FontSpec at(print::FontSpec font, double points) {
  font.size = points;
  return font;
}

// The depth `count` lines take: the lines above the last at their spacing,
// the last as tall as its glyphs.
double depthOf(int count, const print::FontSpec& font) {
  if (count <= 0) return 0;
  return (count - 1) * font.size / 60.0 + print::measureAscent(font) + print::measureDescent(font);
}

// Each line's width as written (trailing blanks do not print).
std::vector<double> widthsOf(const QStringList& lines, const print::FontSpec& font) {
  std::vector<double> w;
  w.reserve(std::size_t(lines.size()));
  for (const QString& l : lines) w.push_back(print::measureTextWidth(font, TrimRight(l)));
  return w;
}

double widest(const std::vector<double>& widths) {
  return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
}

// Half points, rounded down.
double halfPointsBelow(double points) { return std::floor(points * 2) / 2; }

}  // namespace

TextFit FitLines(const QStringList& lines, const print::FontSpec& font, double length, double depth, int keepLast) {
  TextFit fit{font.size, lines, FitOutcome::AsDesigned};
  if (lines.isEmpty()) return fit;
  const int count = int(lines.size());
  // The depth needs only the font's metrics, while each width shapes its
  // line: the widths are measured only at a size whose depth fits.
  auto deepEnough = [&](const print::FontSpec& f) { return depthOf(count, f) <= depth + kSlack; };
  auto wideEnough = [&](const std::vector<double>& widths) { return widest(widths) <= length + kSlack; };
  const double smallest = std::min(kSmallestFitPoints, font.size);
  // Lines too many for the box even at the smallest size are cut whatever
  // their widths (the depth grows with the size, by far more than the
  // metrics' rounding), as a long address on a small label is, label after
  // label.
  const bool cutAnyway = !deepEnough(at(font, smallest));
  if (!cutAnyway) {
    fit.widths = widthsOf(lines, font);
    if (wideEnough(fit.widths) && deepEnough(font)) return fit;
  }

  // Widths and heights grow nearly in proportion to the size: the largest
  // half point the proportion allows is tried first, and smaller ones
  // while the lines, measured at that size, still do not fit.
  if (!cutAnyway && font.size > kSmallestFitPoints) {
    double ratio = 1;
    const double wide = widest(fit.widths), deep = depthOf(count, font);
    if (wide > 0) ratio = std::min(ratio, length / wide);
    if (deep > 0) ratio = std::min(ratio, depth / deep);
    const double start = std::min(halfPointsBelow(font.size * ratio), halfPointsBelow(font.size - 0.5));
    for (double p = std::max(start, kSmallestFitPoints); p >= kSmallestFitPoints; p -= 0.5) {
      const print::FontSpec smaller = at(font, p);
      if (!deepEnough(smaller)) continue;
      std::vector<double> widths = widthsOf(lines, smaller);
      if (!wideEnough(widths)) continue;
      fit.points = p;
      fit.outcome = FitOutcome::Shrunk;
      fit.widths = std::move(widths);
      return fit;
    }
  }

  // Not even at the smallest size: the whole lines the element holds, the
  // kept line last to go; a line still too long is cut at the edge.
  const print::FontSpec last = at(font, smallest);
  fit.points = smallest;
  fit.outcome = FitOutcome::Cut;
  int room = 0;
  while (room < count && depthOf(room + 1, last) <= depth + kSlack) ++room;
  std::vector<int> kept;
  for (int i = 0; i < count; ++i) kept.push_back(i);
  while (int(kept.size()) > room) {
    auto drop = std::find_if(kept.rbegin(), kept.rend(), [&](int i) { return i != keepLast; });
    if (drop == kept.rend()) drop = kept.rbegin();
    kept.erase(std::next(drop).base());
  }
  fit.lines.clear();
  for (int i : kept) fit.lines << ElideLine(lines[i], last, length);
  fit.widths = widthsOf(fit.lines, last);
  return fit;
}

TextFit FitCaption(const QString& text, const print::FontSpec& font, double length) {
  TextFit fit{font.size, {text}, FitOutcome::AsDesigned};
  auto wide = [&](double p) { return print::measureTextWidth(at(font, p), TrimRight(text)); };
  const double full = wide(font.size);
  if (full <= length + kSlack || font.size <= kSmallestFitPoints) return fit;
  const double start = std::min(halfPointsBelow(font.size * length / full), halfPointsBelow(font.size - 0.5));
  for (double p = std::max(start, kSmallestFitPoints); p >= kSmallestFitPoints; p -= 0.5)
    if (wide(p) <= length + kSlack) {
      fit.points = p + 0.5 < font.size && wide(p + 0.5) <= length + kSlack ? p + 0.5 : p;
      fit.outcome = FitOutcome::Shrunk;
      return fit;
    }
  fit.points = kSmallestFitPoints;
  fit.outcome = FitOutcome::Cut;
  fit.lines = QStringList{ElideLine(text, at(font, kSmallestFitPoints), length)};
  return fit;
}

QString ElideLine(const QString& line, const print::FontSpec& font, double length) {
  if (print::measureTextWidth(font, TrimRight(line)) <= length + kSlack) return line;
  const QString ellipsis(QChar(0x2026));
  auto shortened = [&](qsizetype n) {
    if (n > 0 && line[n - 1].isHighSurrogate()) --n;
    return TrimRight(line.left(n)) + ellipsis;
  };
  qsizetype fits = 0, over = line.size();
  while (over - fits > 1) {
    const qsizetype mid = (fits + over) / 2;
    (print::measureTextWidth(font, shortened(mid)) <= length + kSlack ? fits : over) = mid;
  }
  return shortened(fits);
}

}  // namespace design
