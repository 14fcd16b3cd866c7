// The address fields each import can fill, with the labels its matching
// window shows, taken from the record view in the file's field order.
#pragma once

#include <string>
#include <vector>

#include "column_names.h"
#include "dbf_import.h"
#include "xbase/table.h"

namespace tools {

// The visible text fields (for a file made by the program: "Last Name" ...
// "Comment 2"), DATE and MEMO (other books' notes, our own export's date),
// then the whole name, name suffix and whole address that are split into
// fields. ISDEL and TAG are not among them.
std::vector<TargetField> asciiTargets(const xbase::Table& table);
// The same for a vCard.
std::vector<TargetField> vcardTargets(const xbase::Table& table);
// The DBF import's rows: the visible text fields, and MEMO so that a
// source's memos can arrive.
std::vector<DbfTarget> dbfTargets(const xbase::Table& table);

// A text file without headings taken in the column order the text export
// writes: column i fills that field when the ASCII import may fill it.
std::vector<std::string> exportOrderMatch(const xbase::Table& table, std::size_t columns);

}  // namespace tools
