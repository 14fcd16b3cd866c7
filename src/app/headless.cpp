#include "headless.h"

#include <cstdio>
#include <map>

#include "envelopes/envelopes_command.h"
#include "labels/labels_command.h"
#include "tools/headless_commands.h"

namespace app {

namespace {

using Command = int (*)(const platform::CommandArgs& args);

// Command name -> its runner; each runner gets the arguments after the name.
const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table = {
      {"import", &tools::runImportCommand},
      {"export", &tools::runExportCommand},
      {"labels", &labels::runLabelsCommand},
      {"envelopes", &envelopes::runEnvelopesCommand},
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
  return it->second(platform::CommandArgs(args.begin() + 1, args.end()));
}

}  // namespace app
