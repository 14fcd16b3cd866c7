/*
 * Converts a LabelStock to and from the current row of a layout or template table. Reading goes
 * through fieldText, which trims trailing blanks and gives "" for a field the table lacks, so a
 * missing or blank numeric field reads as 0 and geometryProblem later refuses such a stock.
 * stockFromRow starts from `base`, and only TPLDESCRIP is read conditionally, so that is the one
 * value `base` can keep. writeStockToRow writes every length through inchesText, so a stock
 * written and read back comes back rounded to thousandths.
 */
#include "label_stock_rows.h"

#include <cstdlib>

namespace labels {

namespace {

// strtod stops at the first character it cannot parse and gives 0 when none parse, so "2.625"
// reads as 2.625 and "" or "abc" reads as 0.
double number(const data::DataSet& t, const char* field) { return std::strtod(fieldText(t, field).c_str(), nullptr); }

}  // namespace

std::string fieldText(const data::DataSet& table, const char* field) {
  if (table.fieldIndex(field) < 0) return {};
  std::string s = table.text(field);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

LabelStock stockFromRow(const data::DataSet& t, const LabelStock& base) {
  LabelStock s = base;
  s.descript = fieldText(t, "DESCRIPT");
  s.printer = fieldText(t, "PRINTER");
  s.lblHeight = float(number(t, "LBLHEIGHT"));
  s.lblWidth = float(number(t, "LBLWIDTH"));
  // The int cast truncates, so a stored "3.9" gives 3 labels across.
  s.nbrAcross = int(number(t, "NBRACROSS"));
  s.nbrDown = int(number(t, "NBRDOWN"));
  s.topMarg = float(number(t, "TOPMARG"));
  s.leftMarg = float(number(t, "LEFTMARG"));
  s.horizPitch = float(number(t, "HORIZPITCH"));
  s.vertPitch = float(number(t, "VERTPITCH"));
  s.sheetWidth = float(number(t, "SHEETWIDTH"));
  s.sheetDepth = float(number(t, "SHEETDEPTH"));
  s.paperSize = fieldText(t, "PAPERSIZE");
  s.lblShape = fieldText(t, "LBLSHAPE");
  // LBLTPL.DBF has no TPLDESCRIP; without this test fieldText would give "" and wipe the template
  // description carried in from `base`.
  if (t.fieldIndex("TPLDESCRIP") >= 0) s.tplDescrip = fieldText(t, "TPLDESCRIP");
  s.manufac = fieldText(t, "MANUFAC");
  s.prodType = fieldText(t, "PRODTYPE");
  s.midExtraX = number(t, "MIDEXTRAX");
  s.midExtraY = number(t, "MIDEXTRAY");
  s.art = fieldText(t, "ART");
  return s;
}

void writeStockToRow(data::DataSet& t, const LabelStock& s, const std::string& description, const std::string& binary) {
  // substr counts bytes, so the 50-character cut applies to the stored code-page text.
  t.setText("DESCRIPT", description.substr(0, 50));
  t.setText("PRINTER", s.printer);
  // The float lengths are widened to double before "%.3f", so 2.625f is written as "2.625" and
  // 0.188f as "0.188".
  t.setText("LBLHEIGHT", inchesText(s.lblHeight));
  t.setText("LBLWIDTH", inchesText(s.lblWidth));
  t.setText("NBRACROSS", std::to_string(s.nbrAcross));
  t.setText("NBRDOWN", std::to_string(s.nbrDown));
  t.setText("TOPMARG", inchesText(s.topMarg));
  t.setText("LEFTMARG", inchesText(s.leftMarg));
  t.setText("HORIZPITCH", inchesText(s.horizPitch));
  t.setText("VERTPITCH", inchesText(s.vertPitch));
  t.setText("SHEETWIDTH", inchesText(s.sheetWidth));
  t.setText("SHEETDEPTH", inchesText(s.sheetDepth));
  t.setText("PAPERSIZE", s.paperSize);
  t.setText("TPLDESCRIP", s.tplDescrip);
  t.setText("MANUFAC", s.manufac);
  t.setText("PRODTYPE", s.prodType);
  t.setText("LBLSHAPE", s.lblShape);
  t.setText("MIDEXTRAX", inchesText(s.midExtraX));
  t.setText("MIDEXTRAY", inchesText(s.midExtraY));
  t.setText("ART", s.art);
  t.setText("BINARY", binary);
}

}  // namespace labels
