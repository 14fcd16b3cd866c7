// `quillvane import` and `quillvane export`: the import and export loops run
// from the command line on an address file, printing counts.
//
//   import --file ADDRESSFILE (--csv FILE [--header] | --dbf FILE | --vcard FILE)
//   export --file ADDRESSFILE (--csv OUT | --dbf OUT | --vcard OUT) [--filter FLTFILE] [--order TAG]
//
// A text file without --header is read in the column order the text export
// writes. Exit 0 on success, 2 with a message on standard error.
#pragma once

#include "platform/command_line.h"

namespace tools {

int runImportCommand(const platform::CommandArgs& args);
int runExportCommand(const platform::CommandArgs& args);

}  // namespace tools
