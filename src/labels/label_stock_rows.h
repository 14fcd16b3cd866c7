// A label stock to and from the current row of LBLTPL.DBF or LABEL.DBF
// (the fields they share; LABEL.DBF adds TPLDESCRIP and BINARY).
#pragma once

#include <string>

#include "data/data_set.h"
#include "label_stock.h"

namespace labels {

// A field's text without its trailing blanks ("" when the table lacks it).
std::string fieldText(const data::DataSet& table, const char* field);

// The stock of the current row; for a template row `descript` is the
// template's description and `tplDescrip` stays as in `base`.
LabelStock stockFromRow(const data::DataSet& table, const LabelStock& base = {});

// Writes every stock field of a LABEL.DBF row in edit or insert state, the
// lengths rounded to three decimals, DESCRIPT cut to 50 characters.
void writeStockToRow(data::DataSet& table, const LabelStock& stock, const std::string& description,
                     const std::string& binary);

}  // namespace labels
