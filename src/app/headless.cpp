#include "headless.h"

#include <cstdio>
#include <exception>
#include <map>

#include "data/delivered_data.h"
#include "data/read_alongside.h"
#include "envelopes/envelopes_command.h"
#include "labels/labels_command.h"
#include "reports/report_command.h"
#include "maintenance/check_command.h"
#include "letters/letters_command.h"
#include "tools/headless_commands.h"

namespace app {

namespace {

struct Command {
  int (*run)(const platform::CommandArgs& args);
  // Works with the home's layouts and templates: the home is set up first,
  // as the first start of the program does, so that a script on a new
  // machine needs no window started before it.
  bool usesHome;
};

// Command name -> its runner; each runner gets the arguments after the name.
const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table = {
      {"import", {&tools::runImportCommand, false}},
      {"export", {&tools::runExportCommand, false}},
      {"labels", {&labels::runLabelsCommand, true}},
      {"envelopes", {&envelopes::runEnvelopesCommand, true}},
      {"report", {&reports::runReportCommand, true}},
      {"check", {&maintenance::runCheckCommand, true}},
      {"letters", {&letters::runLettersCommand, true}},
  };
  return table;
}

}  // namespace

bool isHeadlessCommand(const std::string& name) { return commands().count(name) != 0; }

int runHeadless(const platform::CommandArgs& args) {
  auto it = args.empty() ? commands().end() : commands().find(args.front());
  if (it == commands().end()) {
    std::fprintf(stderr, "quillvane: unknown command %s\n", args.empty() ? "" : args.front().c_str());
    return 2;
  }
  platform::StderrPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  // An engine error no command caught (a damaged file met half way) ends
  // the command as any failure does, never as a crash.
  try {
    data::sweepCopiesLeftBehind();
    if (it->second.usesHome) data::prepareHome();
    return it->second.run(platform::CommandArgs(args.begin() + 1, args.end()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillvane %s: %s\n", args.front().c_str(), e.what());
  } catch (const platform::CommandFailure& f) {
    std::fprintf(stderr, "quillvane %s: %s\n", args.front().c_str(), f.message.c_str());
  }
  return 2;
}

}  // namespace app
