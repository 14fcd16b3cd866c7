// Quillvane: the program. One instance per user and home folder: a second
// start on the same home brings the running window to the front (handing it
// the file it was given to open) and ends. With a command name as its first
// argument it runs that command without any window and exits.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unistd.h>

#include "address_main.h"
#include "headless.h"
#include "qt_messages.h"
#include "data/read_alongside.h"
#include "data/delivered_data.h"
#include "data/output_file.h"
#include "design/elements/symbol_element.h"
#include "design/fonts.h"
#include "platform/home.h"
#include "platform/message_box_prompts.h"
#include "platform/single_instance.h"
#include "tools/vcard.h"

namespace {

// The last line of defence: a failure no window caught becomes the error box
// and the program goes on, instead of ending with the user's work.
class QuillvaneApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      platform::prompts().error(e.what());
    }
    return false;
  }
};

// The guard's socket: named for the user and the home folder, so that one
// copy runs per home (per set of data) and copies on other homes do not see
// each other. It lies in the user's runtime folder, else in a folder of the
// user's own under /tmp or the user's home (SingleInstance::socketFolder),
// never in $TMPDIR, which differs between sessions that share a home. ""
// with `problem` set when there is no such folder.
QString instanceName(QString& problem) {
  // The same home reached through a link is the same home: the real path names it.
  const QString given = QDir::cleanPath(QString::fromStdString(platform::homeFolder()));
  const QString real = QFileInfo(given).canonicalFilePath();
  const QByteArray home = (real.isEmpty() ? given : real).toUtf8();
  const QByteArray hash = QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(16);
  const QString folder = platform::SingleInstance::socketFolder(
      QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")), QStringLiteral("/tmp"),
      QString::fromStdString(platform::userHomeFolder()), &problem);
  if (folder.isEmpty()) return {};
  return folder + QStringLiteral("/Quillvane-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

}  // namespace

int main(int argc, char** argv) {
  // --help, --version and the commands never open a window, so they need no
  // display either. The arguments are kept as bytes: a file name need not be
  // valid text.
  const platform::CommandArgs args(argv + std::min(argc, 1), argv + argc);
  const app::StartChoice choice = app::chooseStart(args);
  if (choice.kind == app::StartChoice::Kind::Done) {
    std::fputs(choice.out.c_str(), stdout);
    std::fputs(choice.err.c_str(), stderr);
    return choice.exitCode;
  }
  const bool headless = choice.kind == app::StartChoice::Kind::Command;
  if (headless && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!headless) {
    if (const std::string missing = app::missingDisplay(); !missing.empty()) {
      std::fprintf(stderr, "%s\n", missing.c_str());
      return 2;
    }
  }
  app::filterQtMessages();
  QuillvaneApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillvane"));
  QApplication::setApplicationVersion(QString::fromStdString(app::programVersion()));
  // A QR code on a label may carry the record's card, written as the export writes it.
  design::SetRecordCardWriter([](const std::function<std::string(const char*)>& field) {
    return tools::addressVCard(field);
  });
  design::registerLayoutFonts();
  if (headless) return app::runHeadless(args);
  // Desktops find the program's entry, and with it its icon and name, by this.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quillvane.Quillvane"));
  // The installed icon, for title bars and task lists that read it from the window.
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quillvane")));
  // Questions and messages are real message boxes; QUILLVANE_PROMPT_LOG also
  // writes each one to a file, for tests that drive the program.
  platform::MessageBoxPrompts prompts(QString::fromLocal8Bit(qgetenv("QUILLVANE_PROMPT_LOG")));
  platform::setPrompts(&prompts);
  // A file given to open, named so that a copy started elsewhere finds it.
  const QString file = choice.file.empty() ? QString()
                                           : QFileInfo(QFile::decodeName(choice.file.c_str())).absoluteFilePath();
  QString problem;
  platform::SingleInstance guard(instanceName(problem));
  if (guard.anotherIsRunning(file)) return 0;
  if (problem.isEmpty()) problem = guard.problem();
  if (!problem.isEmpty())
    platform::prompts().error("Quillvane cannot make sure that it runs only once on this home folder (" +
                              problem.toStdString() + "). Do not start it a second time while this one runs.");
  QApplication::setOverrideCursor(Qt::WaitCursor);
  data::prepareHome();
  data::sweepCopiesLeftBehind();  // what killed runs of ours left in the temporary folder
  // While this window runs, no copy on another home writes an output over its settings.
  data::holdSettingsWhileRunning(platform::homeFolder());
  int result = 0;
  {
    app::TAddressMain window;
    guard.onRaise = [&window] {
      if (window.isMinimized()) window.showNormal();
      window.raise();
      window.activateWindow();
    };
    guard.onOpen = [&window](const QString& path) { window.openGivenFile(path); };
    QApplication::restoreOverrideCursor();
    window.openAtStart(file);
    window.show();
    result = app.exec();
    guard.onRaise = nullptr;
    guard.onOpen = nullptr;
  }
  platform::setPrompts(nullptr);
  return result;
}
