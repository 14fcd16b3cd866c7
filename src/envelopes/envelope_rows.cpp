/*
 * Maps envelope-size rows of a data set to EnvelopeRow and back. Reading treats a missing field as
 * empty and strips trailing spaces; writing cuts the description to 50 characters. findEnvelopeRow
 * defers to data::findByDescription.
 */
#include "envelope_rows.h"

#include <cctype>
#include <cstdlib>

#include "data/data_set.h"
#include "data/system_files.h"

namespace envelopes {

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string field(const data::DataSet& t, const char* name) {
  return t.fieldIndex(name) < 0 ? std::string() : trimmed(t.text(name));
}

}  // namespace

EnvelopeRow readEnvelopeRow(const data::DataSet& t) {
  EnvelopeRow row;
  row.descript = field(t, "DESCRIPT");
  const std::string number = field(t, "NUMBER");
  // A blank NUMBER gives 0. atoi reads leading digits, so "12ab" gives 12 and text with no leading
  // number gives 0.
  row.number = number.find_first_not_of(' ') == std::string::npos ? 0 : std::atoi(number.c_str());
  row.binary = field(t, "BINARY");
  return row;
}

void writeEnvelopeRow(data::DataSet& t, const EnvelopeRow& row) {
  // A description longer than 50 characters is stored as its first 50.
  t.setText("DESCRIPT", row.descript.substr(0, 50));
  t.setText("NUMBER", std::to_string(row.number));
  t.setText("BINARY", row.binary);
}

bool findEnvelopeRow(data::DataSet& table, const std::string& description) {
  return data::findByDescription(table, description);
}

}  // namespace envelopes
