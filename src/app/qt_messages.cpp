#include "qt_messages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

QtMessageHandler previous = nullptr;
// What Qt said about the window system before it gave up, kept back for the
// one line the program says instead.
bool displayUnreachable = false;
std::string pluginProblem;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string text = message.toStdString();
  if (text.find("could not connect to display") != std::string::npos) displayUnreachable = true;
  if (startsWith(text, "Could not load the Qt platform plugin")) {
    pluginProblem = text.substr(0, text.find('\n'));
    return;
  }
  if (isQuietQtMessage(text)) return;
  if (type == QtFatalMsg && text.find("no Qt platform plugin could be initialized") != std::string::npos) {
    const char* display = std::getenv("DISPLAY");
    if (displayUnreachable)
      std::fprintf(stderr, "quillvane: cannot open a window: the display %s cannot be reached\n",
                   display && *display ? display : "(none)");
    else
      std::fprintf(stderr, "quillvane: cannot open a window: %s\n",
                   pluginProblem.empty() ? "no Qt platform plugin could be initialized" : pluginProblem.c_str());
    std::fflush(stderr);
    std::_Exit(2);
  }
  if (previous) {
    previous(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

}  // namespace

bool isQuietQtMessage(const std::string& text) {
  // Qt falls back on a folder of its own choosing, and the program keeps its
  // single-instance socket elsewhere when there is no runtime folder.
  return startsWith(text, "QStandardPaths: XDG_RUNTIME_DIR not set") ||
         startsWith(text, "QStandardPaths: runtime directory") ||
         startsWith(text, "QStandardPaths: wrong permissions on runtime directory") ||
         // Said before the abort that the fatal message above replaces.
         text.find("could not connect to display") != std::string::npos;
}

void filterQtMessages() { previous = qInstallMessageHandler(handler); }

std::string missingDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return {};
  return "quillvane: no display to open the window on (DISPLAY is not set); the commands run without one: "
         "quillvane --help";
}

}  // namespace app
