// The tables delivered with the program (label-stock templates LBLTPL,
// states with ZIP ranges CSZ, and the address standard's states, street
// suffixes, unit designators and directionals P28*): built from the readable
// sources in resources/ by the build, and copied into a home's SYSDATA on
// first use.
#pragma once

#include <string>
#include <vector>

#include "xbase/field.h"

namespace data {

struct DeliveredTable {
  const char* source;    // CSV in resources/, with a header line naming the fields (after "#" lines naming the source)
  const char* fileName;  // in SYSDATA
  std::vector<xbase::FieldSpec> fields;
  const char* tagName;
  const char* tagExpression;
};

const std::vector<DeliveredTable>& deliveredTables();

// Builds one delivered table (and its CDX) at `dbfPath` from its CSV. Throws
// xbase::Error naming the CSV line of a bad value.
void buildDeliveredTable(const DeliveredTable& table, const std::string& csvPath, const std::string& dbfPath);

// Where the delivered tables are: $QUILLVANE_DELIVERED when set; else found
// from the program's own folder (deliveredFolderBeside); else where the
// build left them.
std::string deliveredFolder();
// The delivered tables' folder as seen from a program in `programFolder`:
// installed (share/quillvane/SYSDATA beside bin/) or in the build folder
// (SYSDATA two folders up from src/app/). "" when neither holds them.
std::string deliveredFolderBeside(const std::string& programFolder);
// Makes the home's DATA and SYSDATA folders and copies into SYSDATA each
// delivered table it lacks. Returns the names copied.
std::vector<std::string> prepareHome();

}  // namespace data
