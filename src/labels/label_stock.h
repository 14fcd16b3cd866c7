// The geometry of a sheet (or roll) of labels, as a row of LBLTPL.DBF or
// LABEL.DBF holds it: every length in inches. The label code keeps one of
// these for the layout in hand; printing computes label origins from it.
#pragma once

#include <string>

namespace labels {

struct LabelStock {
  std::string descript;            // template or layout description
  std::string printer = "LJ";      // "LJ", "IJ", "DM", "LP"
  float lblHeight = 1.0f;
  float lblWidth = 2.625f;
  int nbrAcross = 3;
  int nbrDown = 10;
  float topMarg = 0.5f;
  float leftMarg = 0.188f;
  float horizPitch = 2.75f;        // the sheet as made (the catalogue's 5160 row)
  float vertPitch = 1.0f;
  float sheetWidth = 8.5f;
  float sheetDepth = 11.0f;
  std::string paperSize = "LTR";   // "LTR", "LTRL", "A4", "A4L", "A5", "USERP", "USERL"
  std::string lblShape = "RR";     // "RR", "SR", "EL"
  std::string tplDescrip = "Avery 5160  Address";
  std::string manufac = "AVERY";
  std::string prodType = "ADDRESS/SHIPPING LABELS";
  double midExtraX = 0.0;          // extra gap before the right half's columns, when > 0
  double midExtraY = 0.0;          // extra gap before the lower half's rows, when > 0
  std::string art;                 // art bitmap name, empty for plain stock
};

// Lengths are stored with three decimals ("2.625"): the text a table row
// holds, and a length rounded as the row will give it back.
std::string inchesText(double inches);
double roundToThousandths(double inches);

// Why the stock cannot be printed ("" when it can): no labels, a label
// larger than the sheet, pitches smaller than the labels, labels off the
// sheet or running off its edge, lengths that are not numbers. The geometry
// editor refuses such a stock on Ok with the same message. The loop, the sheet dialog and the
// position mask all rely on a stock that passed this check.
std::string geometryProblem(const LabelStock& stock);

// Label positions on one sheet (across x down); 0 for a refused stock.
int positionCount(const LabelStock& stock);

struct LabelOrigin {
  double x = 0, y = 0;  // inches from the physical page's top-left corner
};
// The top-left corner of the label in column `column` and row `row` (from 0):
// margins, pitches, and the middle gaps from the halfway column and row on.
LabelOrigin labelOrigin(const LabelStock& stock, int column, int row);

// Landscape paper codes ("LTRL", "A4L", "USERL").
bool isLandscapeCode(const std::string& paperSize);

}  // namespace labels
