// `quillvane check --file ADDRESSFILE (--duplicates name|initial|street|similar |
// --state-zip | --zip-counts | --standardize [--apply]) [--csv OUT]`: the
// maintenance checks without a window, on the address file opened
// read-only (--standardize --apply alone writes, kept for "Undo last bulk
// change" as the window's changes are). Prints the count line the window
// shows; --csv writes the records listed (record number, then the fields
// the check compared) or, for ZIP counts, each ZIP with its count; --pdf
// prints the ZIP count report to a PDF file.
#pragma once

#include "platform/command_help.h"
#include "platform/command_line.h"

namespace maintenance {

// Its forms and options: its usage, its help and its part of the manual.
const platform::CommandHelp& checkCommandHelp();
platform::CommandOutcome checkCommand(const platform::CommandArgs& args);
int runCheckCommand(const platform::CommandArgs& args);

}  // namespace maintenance
