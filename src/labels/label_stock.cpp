#include "label_stock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace labels {

namespace {

// The most positions a sheet may have: far above any real stock (10 x 30 is
// the editor's largest), low enough that a damaged row cannot make the
// loop or the sheet picture crawl.
constexpr int kMostPositions = 2000;

}  // namespace

std::string inchesText(double inches) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", inches);
  return buf;
}

double roundToThousandths(double inches) {
  if (!std::isfinite(inches)) return inches;
  return std::strtod(inchesText(inches).c_str(), nullptr);
}

std::string geometryProblem(const LabelStock& s) {
  const double lengths[] = {s.lblHeight, s.lblWidth, s.topMarg,    s.leftMarg,  s.horizPitch,
                            s.vertPitch, s.sheetWidth, s.sheetDepth, s.midExtraX, s.midExtraY};
  for (double v : lengths)
    if (!std::isfinite(v)) return "The label stock holds a length that is not a number";
  if (s.nbrAcross < 1) return "The label stock has no labels across (# Across must be at least 1)";
  if (s.nbrDown < 1) return "The label stock has no rows of labels (# Down must be at least 1)";
  if (s.lblWidth <= 0 || s.lblHeight <= 0) return "The label stock's labels have no size";
  if (s.sheetWidth <= 0 || s.sheetDepth <= 0) return "The label stock's sheet has no size";
  if (s.lblWidth > s.sheetWidth || s.lblHeight > s.sheetDepth)
    return "The label stock's labels are larger than its sheet";
  if (s.topMarg < 0 || s.leftMarg < 0) return "The label stock's margins must not be negative";
  // Catalogue stocks carry pitches a few thousandths below their label size
  // (rounded millimetres); only a real overlap is refused.
  constexpr double kSlack = 0.01;
  if (s.nbrAcross > 1 && (s.horizPitch <= 0 || s.horizPitch < s.lblWidth - kSlack))
    return "Horizontal Pitch must be at least = Label Width";
  if (s.nbrDown > 1 && (s.vertPitch <= 0 || s.vertPitch < s.lblHeight - kSlack))
    return "Vertical Pitch must be at least = Label Height";
  if (long(s.nbrAcross) * long(s.nbrDown) > kMostPositions)
    return "The label stock has more than " + std::to_string(kMostPositions) + " labels on a sheet";
  const LabelOrigin last = labelOrigin(s, s.nbrAcross - 1, s.nbrDown - 1);
  if (last.x >= s.sheetWidth) return "The labels across do not fit on the sheet's width";
  if (last.y >= s.sheetDepth) return "The rows of labels do not fit on the sheet's height";
  // Labels end on the paper: a printer prints nothing past its edge. Real
  // sheets measured in millimetres overhang by a few thousandths at most.
  constexpr double kOverhang = 0.02;
  if (last.x + s.lblWidth > s.sheetWidth + kOverhang) return "The labels across run off the sheet's right edge";
  if (last.y + s.lblHeight > s.sheetDepth + kOverhang) return "The rows of labels run off the sheet's bottom edge";
  return {};
}

int positionCount(const LabelStock& s) {
  return geometryProblem(s).empty() ? s.nbrAcross * s.nbrDown : 0;
}

LabelOrigin labelOrigin(const LabelStock& s, int column, int row) {
  LabelOrigin o;
  o.x = column * double(s.horizPitch) + s.leftMarg;
  if (s.midExtraX > 0 && column >= s.nbrAcross / 2) o.x += s.midExtraX;
  o.y = row * double(s.vertPitch) + s.topMarg;
  if (s.midExtraY > 0 && row >= s.nbrDown / 2) o.y += s.midExtraY;
  return o;
}

bool isLandscapeCode(const std::string& paperSize) {
  return paperSize == "LTRL" || paperSize == "A4L" || paperSize == "USERL";
}

}  // namespace labels
