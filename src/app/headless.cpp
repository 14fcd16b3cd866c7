#include "headless.h"

#include <cstdio>
#include <functional>
#include <map>

#include "tools/headless_commands.h"

namespace app {

namespace {

using Command = std::function<int(const QStringList& args)>;

// Command name -> its runner; each runner gets the arguments after the name.
const std::map<QString, Command>& commands() {
  static const std::map<QString, Command> table = {
      {QStringLiteral("import"), &tools::runImportCommand},
      {QStringLiteral("export"), &tools::runExportCommand},
  };
  return table;
}

}  // namespace

bool isHeadlessCommand(const QStringList& args) {
  return !args.isEmpty() && commands().count(args.front()) != 0;
}

int runHeadless(const QStringList& args) {
  auto it = commands().find(args.front());
  if (it == commands().end()) {
    std::fprintf(stderr, "quillvane: unknown command %s\n", qPrintable(args.front()));
    return 2;
  }
  return it->second(args.mid(1));
}

}  // namespace app
