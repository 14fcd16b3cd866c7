// The options of a command that runs without a window (`quillvane labels
// --file F --pdf OUT ...`): one parser for every command, and the prompts
// that such a command shows on standard error. Arguments are kept as the
// bytes they were given, so a file name in any encoding opens as it is.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "prompts.h"

namespace platform {

using CommandArgs = std::vector<std::string>;

// What makes a command stop with exit code 2; `showUsage` adds the usage lines.
struct CommandFailure {
  std::string message;
  bool showUsage = false;
};

class CommandOptions {
 public:
  // "--name value" for the names in `withValue`, a bare "--name" for the
  // names in `switches`. Throws CommandFailure for an unknown option
  // (showUsage), an option without its value, or one given twice.
  CommandOptions(const CommandArgs& args, const std::vector<std::string>& withValue,
                 const std::vector<std::string>& switches = {});

  bool has(const std::string& name) const;
  // The value as given; "" when the option is absent.
  const std::string& value(const std::string& name) const;
  // The value as a whole number in [low, high]; throws CommandFailure naming the range otherwise.
  long number(const std::string& name, long low, long high) const;
  bool empty() const { return given_.empty(); }
  // How many of `names` were given.
  int countOf(const std::vector<std::string>& names) const;

 private:
  std::vector<std::pair<std::string, std::string>> given_;  // name, value ("" for a switch), in order
};

// What a command made: its counts on success, its message (and the usage
// where it helps) on failure, and what a run could not print.
struct CommandOutcome {
  int exitCode = 0;
  std::string output;  // the counts printed on success
  std::string error;   // the message on failure; the run's notices on success
};

// Runs a command's `body`, which returns the counts to print and may add
// notice lines to `notices`. A CommandFailure, or any other error, becomes
// exit code 2 and "quillvane NAME: message", with `usage` when asked for.
CommandOutcome runCommand(const std::string& name, const std::string& usage,
                          const std::function<std::string(std::string& notices)>& body);
// Prints the outcome on standard output and standard error; its exit code.
int printOutcome(const CommandOutcome& outcome);
// Standard output carries the command's file (`--csv /dev/stdout`): from
// then on what the command says goes to standard error, never into the file.
void standardOutputTaken();
// Where a command's counts go: standard output, or standard error once taken.
std::FILE* summaryStream();

// Without a window, what a box would say goes to standard error after
// "quillvane: ", and a question is answered No (and says so): nothing
// destructive happens unasked.
class StderrPrompts final : public Prompts {
 public:
  void info(const std::string& text) override;
  void error(const std::string& text) override;
  bool ask(const std::string& caption, const std::string& text, bool defaultNo) override;
  void beep() override {}
};

}  // namespace platform
