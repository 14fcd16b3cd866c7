// `quillvane labels`: label layouts and label runs from scripts, no window.
//   labels --new DESCRIPTION [--template TPLDESCRIP | PRODUCT | SEARCH]
//          (a template's description; else a product number standing in one
//          description; else what the template dialog's search finds, when
//          that is one template)
//   labels --file ADDRESSFILE --layout DESCRIPTION --pdf OUT.pdf
//          [--filter FLTFILE | --current RECNO] [--presort] [--copies N]
//          [--positions MASK] [--start-at N] [--limit N]
// Exit 0 on success, 2 with a message on standard error. What a run could
// not print (a barcode with wrong identifiers, say) is said on standard
// error once each, and the run still succeeds.
#pragma once

#include <string>

#include "platform/command_help.h"
#include "platform/command_line.h"

namespace labels {

using platform::CommandOutcome;

// Its forms and options: its usage, its help and its part of the manual.
const platform::CommandHelp& labelsCommandHelp();
// Runs the command without printing anything.
CommandOutcome labelsCommand(const platform::CommandArgs& args);
// Runs it, printing the outcome on standard output or standard error.
int runLabelsCommand(const platform::CommandArgs& args);

}  // namespace labels
