// Commands that run without a window: `quillvane labels|envelopes|import|export ...`.
// Each one runs the same loop as its window, prints counts on standard output
// and exits 0, or 2 with a message on standard error.
#pragma once

#include <string>

#include "platform/command_line.h"

namespace app {

// True when `name` (the program's first argument) names a command that runs headless.
bool isHeadlessCommand(const std::string& name);

// Runs the command `args` (name first); returns the exit code.
int runHeadless(const platform::CommandArgs& args);

}  // namespace app
