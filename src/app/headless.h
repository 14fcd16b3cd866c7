// Commands that run without a window: `quillvane labels|import|export ...`.
// Each one runs the same loop as its window, prints counts on standard output
// and exits 0, or 2 with a message on standard error.
#pragma once

#include <QStringList>

namespace app {

// True when `args` (the program's arguments after its name) start with a
// command name that runs headless.
bool isHeadlessCommand(const QStringList& args);

// Runs the command; returns the exit code.
int runHeadless(const QStringList& args);

}  // namespace app
