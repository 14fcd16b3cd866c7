// The program's own tables in SYSDATA (letters, reports, envelopes, label
// layouts, label-stock templates, states and ZIP ranges), their structures
// and tags, opening them with the messages of each, and FIELDS.LST.
#pragma once

#include <string>
#include <vector>

#include "data_set.h"
#include "xbase/field.h"

namespace data {

struct SystemTable {
  const char* fileName;                 // "LETTER.DBF"
  std::vector<xbase::FieldSpec> fields; // structure when the program creates it; empty: never created
  const char* tagName;                  // its one tag
  const char* tagExpression;
};

const SystemTable& letterTable();
const SystemTable& reportTable();
const SystemTable& envelopeTable();
const SystemTable& labelTable();
const SystemTable& templateTable();  // LBLTPL.DBF, delivered
const SystemTable& stateTable();     // CSZ.DBF, delivered

// Each opens the table from SYSDATA into the data set (exclusively), creating
// it when missing (LETTER, REPORT, ENVELOPE, LABEL only) and its tag when the
// CDX is missing. Messages: "Unable to Open or Create LETTER.DBF" and so on,
// "Unable to Open LBLTPL.DBF", "Unable to Open or Create CSZ.DBF". A table
// another copy holds is tried again for as long as busy_files.h allows.
// A file that exists but cannot be read is renamed aside (".bad", ".bad1",
// ...) before a new one is created, never overwritten.
bool openLetterTable(DataSet& dataSet);
bool openReportTable(DataSet& dataSet);
bool openEnvelopeTable(DataSet& dataSet);
bool openLabelTable(DataSet& dataSet);
bool openTemplateTable(DataSet& dataSet);
bool openStateTable(DataSet& dataSet);

// True when `table` has the fields the program reads from `t` (their type
// and width; a delivered table's numbers may be of any width), as opening
// it above requires.
bool hasStructure(const xbase::Table& table, const SystemTable& t);

// Moves the data set to the first visible row whose DESCRIPT, without
// trailing blanks, equals `description` (trailing blanks ignored, any case);
// false when there is none. The headless commands find layouts and
// templates by it.
bool findByDescription(DataSet& table, const std::string& description);
// The DESCRIPT (without trailing blanks) of every visible row
// findByDescription would take for `description`: more than one, and the
// description names no single row.
std::vector<std::string> descriptionsMatching(DataSet& table, const std::string& description);
// Whether a visible row other than row `except` (0: none) has the
// description findByDescription would take for `description`: a row may
// keep its own description, never take another's.
bool describedByAnother(DataSet& table, const std::string& description, uint32_t except);

// FIELDS.LST in SYSDATA: the browse grid's column order, one name a line (CR
// LF). A missing file gives an empty list.
std::string fieldsListPath();
std::vector<std::string> readFieldsList(const std::string& path = fieldsListPath());
bool writeFieldsList(const std::vector<std::string>& names, const std::string& path = fieldsListPath());

}  // namespace data
