#include "headless.h"

#include <cstdio>
#include <functional>
#include <map>

#include "tools/headless_commands.h"
#include "labels/labels_command.h"
#include "platform/prompts.h"

namespace app {

namespace {

using Command = std::function<int(const QStringList& args)>;

// Command name -> its runner; each runner gets the arguments after the name.
const std::map<QString, Command>& commands() {
  static const std::map<QString, Command> table = {
      {QStringLiteral("import"), &tools::runImportCommand},
      {QStringLiteral("export"), &tools::runExportCommand},
      {QStringLiteral("labels"), labels::runLabelsCommand},
  };
  return table;
}

// Without a window, what a box would say goes to standard error, and a
// question is answered No: nothing destructive happens unasked.
class StderrPrompts : public platform::Prompts {
 public:
  void info(const std::string& text) override { say(text); }
  void error(const std::string& text) override { say(text); }
  bool ask(const std::string& caption, const std::string& text, bool) override {
    say(caption + ": " + text + " (answered No)");
    return false;
  }
  void beep() override {}

 private:
  static void say(std::string text) {
    for (char& c : text)
      if (c == '\r') c = ' ';
    std::fprintf(stderr, "quillvane: %s\n", text.c_str());
  }
};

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
  StderrPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  return it->second(args.mid(1));
}

}  // namespace app
