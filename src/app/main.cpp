// Quillvane: the program. One instance per user: a second start brings the
// running window to the front and ends. With a command name as its first
// argument it runs that command without any window and exits.
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "address_main.h"
#include "headless.h"
#include "data/delivered_data.h"
#include "design/fonts.h"
#include "platform/single_instance.h"

int main(int argc, char** argv) {
  // A command never opens a window, so it needs no display either.
  bool headless = false;
  if (argc > 1) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    headless = app::isHeadlessCommand(args);
    if (headless && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  if (headless) {
    QApplication::setApplicationName(QStringLiteral("Quillvane"));
    design::registerLayoutFonts();
    return app::runHeadless(QApplication::arguments().mid(1));
  }
  QApplication::setApplicationName(QStringLiteral("Quillvane"));
  design::registerLayoutFonts();
  platform::SingleInstance guard(QStringLiteral("Quillvane-") + QString::number(getuid()));
  if (guard.anotherIsRunning()) return 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  data::prepareHome();
  app::TAddressMain window;
  guard.onRaise = [&window] {
    if (window.isMinimized()) window.showNormal();
    window.raise();
    window.activateWindow();
  };
  QApplication::restoreOverrideCursor();
  window.show();
  return app.exec();
}
