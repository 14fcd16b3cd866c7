// The program's help, wired once for every window: F1 opens the page of the
// window it is pressed in, Shift+F1 the "What's this?" pointer, and every
// "Help" button opens its window's page (whatever the window's own code did
// with it), when the window is first shown. Each window's controls get their
// "What's this?" texts then too, and its buttons the right-click entry that
// shows them.
#pragma once

#include <QObject>

class QWidget;

namespace app {

class HelpHub : public QObject {
  Q_OBJECT
 public:
  // Installs the hub on the application (once) and registers the help opener.
  static void install();
  // What the hub does to a window when it is shown.
  static void prepareWindow(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace app
