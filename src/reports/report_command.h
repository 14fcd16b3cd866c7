// `quillvane report`: built-in reports, user-defined reports and record
// printouts to PDF from scripts, no window.
//   report --file ADDRESSFILE (--builtin N | --report DESCRIPTION | --record RECNO)
//          --pdf OUT.pdf [--filter FLTFILE] [--title TEXT] [--memo] [--codes]
//          [--one-per-page]
// Without --filter every record not deleted. The page is the printer's
// default paper (a user-defined report takes its own Letter or A4). Exit 0
// on success, 2 with a message on standard error.
#pragma once

#include "platform/command_help.h"
#include "platform/command_line.h"

namespace reports {

using platform::CommandOutcome;

// Its forms and options: its usage, its help and its part of the manual.
const platform::CommandHelp& reportCommandHelp();
// Runs the command without printing anything.
CommandOutcome reportCommand(const platform::CommandArgs& args);
// Runs it, printing the outcome on standard output or standard error.
int runReportCommand(const platform::CommandArgs& args);

}  // namespace reports
