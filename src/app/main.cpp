// Quillvane: the program. One instance per user and home folder: a second
// start on the same home brings the running window to the front and ends.
// With a command name as its first argument it runs that command without any
// window and exits.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unistd.h>

#include "address_main.h"
#include "headless.h"
#include "data/read_alongside.h"
#include "data/delivered_data.h"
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
  // A command never opens a window, so it needs no display either.
  // Its arguments are kept as bytes: a file name need not be valid text.
  const platform::CommandArgs args(argv + std::min(argc, 1), argv + argc);
  const bool headless = !args.empty() && app::isHeadlessCommand(args.front());
  if (headless && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QuillvaneApplication app(argc, argv);
  // A QR code on a label may carry the record's card, written as the export writes it.
  design::SetRecordCardWriter([](const std::function<std::string(const char*)>& field) {
    return tools::addressVCard(field);
  });
  if (headless) {
    QApplication::setApplicationName(QStringLiteral("Quillvane"));
    design::registerLayoutFonts();
    return app::runHeadless(args);
  }
  QApplication::setApplicationName(QStringLiteral("Quillvane"));
  design::registerLayoutFonts();
  // Questions and messages are real message boxes; QUILLVANE_PROMPT_LOG also
  // writes each one to a file, for tests that drive the program.
  platform::MessageBoxPrompts prompts(QString::fromLocal8Bit(qgetenv("QUILLVANE_PROMPT_LOG")));
  platform::setPrompts(&prompts);
  QString problem;
  platform::SingleInstance guard(instanceName(problem));
  if (guard.anotherIsRunning()) return 0;
  if (problem.isEmpty()) problem = guard.problem();
  if (!problem.isEmpty())
    platform::prompts().error("Quillvane cannot make sure that it runs only once on this home folder (" +
                              problem.toStdString() + "). Do not start it a second time while this one runs.");
  QApplication::setOverrideCursor(Qt::WaitCursor);
  data::prepareHome();
  data::sweepCopiesLeftBehind();  // what killed runs of ours left in the temporary folder
  int result = 0;
  {
    app::TAddressMain window;
    guard.onRaise = [&window] {
      if (window.isMinimized()) window.showNormal();
      window.raise();
      window.activateWindow();
    };
    QApplication::restoreOverrideCursor();
    window.show();
    result = app.exec();
    guard.onRaise = nullptr;
  }
  platform::setPrompts(nullptr);
  return result;
}
