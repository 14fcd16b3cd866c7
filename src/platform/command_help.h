// What a command that runs without a window says about itself: its forms and
// its options, in one table per command. The usage lines a wrong call
// prints, `quillvane COMMAND --help` and the manual page are all written
// from these tables, and a command's option parser takes its names from
// them, so that none of the four can tell another story.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"

namespace platform {

struct CommandOption {
  std::string name;   // "--file"
  std::string value;  // what follows it ("ADDRESSFILE"); "" for a switch
  std::string text;   // what it does, a sentence
};

struct CommandHelp {
  std::string name;     // "labels"
  std::string summary;  // what the command is for, one line
  // Each way of calling it, after "quillvane NAME ": its first line and the
  // lines it wraps onto.
  std::vector<std::vector<std::string>> forms;
  std::vector<CommandOption> options;

  std::vector<std::string> valueOptions() const;  // the names that take a value
  std::vector<std::string> switches() const;      // the names that do not
};

// The parser of `help`'s options.
CommandOptions parseOptions(const CommandArgs& args, const CommandHelp& help);

// "usage: quillvane NAME FORM..." with the continuation lines lined up under it.
std::string usageText(const CommandHelp& help);
// The usage, the summary and every option with its sentence.
std::string helpText(const CommandHelp& help);
// True when `args` (after the command's name) asks for the help: "--help"
// where an option may stand, not as the value of one.
bool asksForHelp(const CommandArgs& args, const CommandHelp& help);

// The program's own page of the manual, quillvane(1), in roff: `synopsis`
// and `description` for the program itself, `programOptions` for the
// options without a command, then a section for each command of `commands`.
std::string manualPage(const std::string& version, const std::vector<std::string>& synopsis,
                       const std::string& description, const std::vector<CommandOption>& programOptions,
                       const std::vector<const CommandHelp*>& commands);

}  // namespace platform
