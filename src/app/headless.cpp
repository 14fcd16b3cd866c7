#include "headless.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "data/busy_files.h"
#include "data/delivered_data.h"
#include "data/read_alongside.h"
#include "envelopes/envelopes_command.h"
#include "labels/labels_command.h"
#include "letters/letters_command.h"
#include "maintenance/check_command.h"
#include "platform/command_help.h"
#include "reports/report_command.h"
#include "tools/headless_commands.h"

namespace app {

namespace {

struct Command {
  const platform::CommandHelp& (*help)();
  int (*run)(const platform::CommandArgs& args);
  // Works with the home's layouts and templates: the home is set up first,
  // as the first start of the program does, so that a script on a new
  // machine needs no window started before it.
  bool usesHome;
};

// The commands, in the order the help and the manual list them; each runner
// gets the arguments after the name.
const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {&labels::labelsCommandHelp, &labels::runLabelsCommand, true},
      {&envelopes::envelopesCommandHelp, &envelopes::runEnvelopesCommand, true},
      {&letters::lettersCommandHelp, &letters::runLettersCommand, true},
      {&reports::reportCommandHelp, &reports::runReportCommand, true},
      {&tools::importCommandHelp, &tools::runImportCommand, false},
      {&tools::exportCommandHelp, &tools::runExportCommand, false},
      {&maintenance::checkCommandHelp, &maintenance::runCheckCommand, true},
  };
  return table;
}

const Command* find(const std::string& name) {
  for (const Command& c : commands())
    if (c.help().name == name) return &c;
  return nullptr;
}

const std::vector<std::string>& synopsis() {
  static const std::vector<std::string> lines = {"[FILE.DBF]", "COMMAND [OPTION...]", "COMMAND --help",
                                                 "--help | --version"};
  return lines;
}

const std::vector<platform::CommandOption>& programOptions() {
  static const std::vector<platform::CommandOption> options = {
      {"--help", "", "Prints the usage and the commands, and exits."},
      {"--version", "", "Prints the program's version, and exits."},
  };
  return options;
}

constexpr const char* kDescription =
    "Quillvane keeps mailing lists in DBF address files and prints them as labels, envelopes, form letters and "
    "reports. Without a command it opens its window, on FILE.DBF when one is given; a copy already running on the "
    "same home folder is brought to the front instead, and opens FILE.DBF. With a command it runs without a window.";

// A first argument that is meant as a file: one that exists, or that has
// the look of a file name, rather than a misspelt command.
bool looksLikeFile(const std::string& word) {
  std::error_code ec;
  return word.find_first_of("./") != std::string::npos || std::filesystem::exists(word, ec);
}

}  // namespace

bool isHeadlessCommand(const std::string& name) { return find(name) != nullptr; }

std::vector<std::string> commandNames() {
  std::vector<std::string> names;
  for (const Command& c : commands()) names.push_back(c.help().name);
  return names;
}

int runHeadless(const platform::CommandArgs& args) {
  const Command* command = args.empty() ? nullptr : find(args.front());
  if (!command) {
    std::fprintf(stderr, "quillvane: unknown command %s\n%s", args.empty() ? "" : args.front().c_str(),
                 programUsage().c_str());
    return 2;
  }
  const platform::CommandArgs options(args.begin() + 1, args.end());
  if (platform::asksForHelp(options, command->help())) {
    std::fputs(platform::helpText(command->help()).c_str(), stdout);
    return 0;
  }
  platform::StderrPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  // An engine error no command caught (a damaged file met half way) ends
  // the command as any failure does, never as a crash.
  try {
    data::sweepCopiesLeftBehind();
    // Commands run side by side from a script take turns at the home's tables.
    data::waitForBusyFiles(std::chrono::seconds(5));
    // An output pipe whose reader has gone is a failed write, said as one,
    // not a silent death of the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (command->usesHome) data::prepareHome();
    return command->run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillvane %s: %s\n", args.front().c_str(), e.what());
  } catch (const platform::CommandFailure& f) {
    std::fprintf(stderr, "quillvane %s: %s\n", args.front().c_str(), f.message.c_str());
  }
  return 2;
}

StartChoice chooseStart(const platform::CommandArgs& args) {
  StartChoice choice;
  if (args.empty()) return choice;
  const std::string& first = args.front();
  if (isHeadlessCommand(first)) {
    choice.kind = StartChoice::Kind::Command;
    return choice;
  }
  choice.kind = StartChoice::Kind::Done;
  if (args.size() == 1 && (first == "--help" || first == "-h")) {
    choice.out = programUsage();
  } else if (args.size() == 1 && first == "--version") {
    choice.out = "quillvane " + programVersion() + "\n";
  } else if (args.size() == 1 && !first.empty() && first[0] != '-' && looksLikeFile(first)) {
    choice.kind = StartChoice::Kind::Window;
    choice.file = first;
  } else {
    choice.exitCode = 2;
    if (!first.empty() && first[0] == '-') choice.err = "quillvane: unknown option " + first + "\n";
    else if (looksLikeFile(first)) choice.err = "quillvane: one file at a time\n";
    else choice.err = "quillvane: unknown command " + first + "\n";
    choice.err += programUsage();
  }
  return choice;
}

std::string programVersion() { return QUILLVANE_VERSION; }

std::string programUsage() {
  std::string out;
  for (std::size_t i = 0; i < synopsis().size(); ++i)
    out += (i == 0 ? "usage: quillvane " : "       quillvane ") + synopsis()[i] + "\n";
  out += "\nMailing lists in DBF address files: labels, envelopes, form letters and reports.\n"
         "Without a command it opens its window (on FILE.DBF when given); a command runs\n"
         "without a window or a display.\n\ncommands:\n";
  for (const Command& c : commands()) {
    const platform::CommandHelp& h = c.help();
    out += "  " + h.name + std::string(h.name.size() < 11 ? 11 - h.name.size() : 1, ' ') + h.summary + "\n";
  }
  out += "\noptions:\n";
  for (const platform::CommandOption& o : programOptions())
    out += "  " + o.name + std::string(o.name.size() < 11 ? 11 - o.name.size() : 1, ' ') + o.text + "\n";
  out += "\n\"quillvane COMMAND --help\" tells the options of each command; \"man quillvane\" all of them.\n";
  return out;
}

std::string manualPage() {
  std::vector<const platform::CommandHelp*> helps;
  for (const Command& c : commands()) helps.push_back(&c.help());
  return platform::manualPage(programVersion(), synopsis(), kDescription, programOptions(), helps);
}

}  // namespace app
