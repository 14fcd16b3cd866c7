// `quillvane envelopes`: envelope layouts and envelope runs from scripts, no window.
//   envelopes --new DESCRIPTION [--size CODE]
//   envelopes --file ADDRESSFILE --layout DESCRIPTION --pdf OUT.pdf
//             [--filter FLTFILE | --current RECNO]
// A run prints one page an envelope, the records not deleted unless a
// filter or a record is given, on the envelope's paper turned and placed as
// the settings file's "Envelope Feed" says. Exit 0 on success, 2 with a
// message on standard error.
#pragma once

#include <string>

#include "platform/command_help.h"
#include "platform/command_line.h"

namespace envelopes {

using platform::CommandOutcome;

// Its forms and options: its usage, its help and its part of the manual.
const platform::CommandHelp& envelopesCommandHelp();
// Runs the command without printing anything.
CommandOutcome envelopesCommand(const platform::CommandArgs& args);
// Runs it, printing the outcome on standard output or standard error.
int runEnvelopesCommand(const platform::CommandArgs& args);

}  // namespace envelopes
