// Commands that run without a window: `quillvane labels|envelopes|import|export ...`.
// Each one runs the same loop as its window, prints counts on standard output
// and exits 0, or 2 with a message on standard error. What the program says
// about itself without a window (--help, --version, the manual page) is
// written here from the commands' own tables.
#pragma once

#include <string>
#include <vector>

#include "platform/command_line.h"

namespace app {

// True when `name` (the program's first argument) names a command that runs headless.
bool isHeadlessCommand(const std::string& name);
// The names of the commands, in the order the help lists them.
std::vector<std::string> commandNames();

// Runs the command `args` (name first); returns the exit code. "--help"
// among its options prints the command's help instead.
int runHeadless(const platform::CommandArgs& args);

// What a start with `args` (the arguments after the program's name) is.
struct StartChoice {
  enum class Kind {
    Window,   // the main window, on `file` when one is given
    Command,  // a headless command
    Done,     // answered without a window: `out` and `err` to print, `exitCode`
  } kind = Kind::Window;
  std::string file;
  int exitCode = 0;
  std::string out, err;
};
StartChoice chooseStart(const platform::CommandArgs& args);

// The program's version, as CMake's project gives it.
std::string programVersion();
// `quillvane --help`.
std::string programUsage();
// quillvane(1), in roff.
std::string manualPage();

}  // namespace app
