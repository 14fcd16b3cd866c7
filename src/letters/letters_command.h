// `quillvane letters`: letters merged and printed from scripts, no window.
//   letters --file ADDRESSFILE --letter DESCRIPTION --pdf OUT.pdf
//           [--filter FLTFILE | --current RECNO] [--copies N]
//   letters --file ADDRESSFILE --letter DESCRIPTION --pdf-dir DIR --name-field FIELD
//           [--filter FLTFILE | --current RECNO] [--copies N]
//   letters --import-rtf FILE --description TEXT
// A run merges the letter with each record (all records not deleted unless a
// filter or a record is given) into one PDF, or into one PDF per record named
// from a field. An import stores an RTF file, a word processor's document
// (converted by LibreOffice) or plain text as a new letter.
// Exit 0 on success, 2 with a message on standard error.
#pragma once

#include "platform/command_help.h"
#include "platform/command_line.h"

namespace letters {

using platform::CommandOutcome;

// Its forms and options: its usage, its help and its part of the manual.
const platform::CommandHelp& lettersCommandHelp();
CommandOutcome lettersCommand(const platform::CommandArgs& args);
int runLettersCommand(const platform::CommandArgs& args);

// A file name made of a field's value: characters a file name cannot
// hold become '_', blanks at the ends go, and an empty result is "letter".
std::string fileNameFrom(const std::string& value);

}  // namespace letters
