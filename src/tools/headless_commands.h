// `quillvane import` and `quillvane export`: the import and export loops run
// from the command line on an address file, printing counts.
//
//   import --file ADDRESSFILE (--csv FILE [--header | --no-header] | --dbf FILE | --vcard FILE)
//   export --file ADDRESSFILE (--csv OUT [--header] | --dbf OUT | --vcard OUT) [--filter FLTFILE] [--order TAG]
//
// A text file's first line holds headings when --header says so, or, with
// neither switch, when it reads as headings (as the import window decides);
// without headings it is read in the column order the text export writes.
// Columns that fill nothing are listed on standard error. Exit 0 on
// success, 2 with a message on standard error (and when no column matched).
#pragma once

#include "platform/command_help.h"
#include "platform/command_line.h"

namespace tools {

// Their forms and options: their usage, their help and their part of the manual.
const platform::CommandHelp& importCommandHelp();
const platform::CommandHelp& exportCommandHelp();

int runImportCommand(const platform::CommandArgs& args);
int runExportCommand(const platform::CommandArgs& args);

}  // namespace tools
