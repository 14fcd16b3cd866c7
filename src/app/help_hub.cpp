/*
 * Wires help into every window through one application-wide event filter. Each Show of a top-level
 * window runs prepareWindow, which claims the window's Help buttons and adds What's-this menus.
 * Each F1 press is taken before the widget sees it. install must run once an application exists,
 * and later calls do nothing.
 */
#include "help_hub.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWhatsThis>
#include <QWidget>

#include "design/forms/form_support.h"
#include "help_windows.h"
#include "platform/help_links.h"

namespace app {

namespace {

bool isHelpButton(const QAbstractButton* b) {
  QString caption = b->text();
  // An accelerator ampersand is dropped, so "&Help" matches too.
  caption.remove(QLatin1Char('&'));
  return b->objectName() == QLatin1String("HelpButton") || caption.trimmed() == QLatin1String("Help");
}

// The right-click entry "What's this?" on a button that has no menu of its own.
void giveWhatsThisMenu(QAbstractButton* b) {
  // Buttons with a context-menu policy of their own are left alone. After the first call the
  // policy is custom, so a window shown again adds no second connection.
  if (b->whatsThis().isEmpty() || b->contextMenuPolicy() != Qt::DefaultContextMenu) return;
  b->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(b, &QWidget::customContextMenuRequested, b, [b](const QPoint& at) {
    QMenu menu;
    QAction* a = menu.addAction(QStringLiteral("What's this?"));
    menu.setActiveAction(a);
    if (menu.exec(b->mapToGlobal(at)) == a) QWhatsThis::showText(b->mapToGlobal(at), b->whatsThis(), b);
  });
}

}  // namespace

void HelpHub::install() {
  static HelpHub* hub = nullptr;
  if (hub) return;
  hub = new HelpHub(qApp);
  qApp->installEventFilter(hub);
  platform::setHelpOpener([](QWidget* from, const QString& topic) { showHelp(from, topic); });
  design::setHelpHandler([](int number) {
    platform::openHelp(QApplication::activeWindow(), platform::helpTopicOfNumber(number));
  });
}

void HelpHub::prepareWindow(QWidget* window) {
  platform::applyWhatsThis(window);
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    // Buttons inside a nested window are skipped, because that window gets its own Show.
    if (b->window() != window) continue;
    // The property stops a window shown again from being rewired. The Getting Started window keeps
    // its own Help button, which runs one of its steps.
    if (isHelpButton(b) && !b->property("qvHelpClaimed").toBool() && b->parentWidget() &&
        window->objectName() != QLatin1String("TGettingStarted")) {
      b->setProperty("qvHelpClaimed", true);
      // What the window's own code did with its "Help" button gives way to the manual's page.
      QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
      QObject::connect(b, &QAbstractButton::clicked, b, [b] { platform::openHelp(b->window()); });
    }
    giveWhatsThisMenu(b);
  }
}

bool HelpHub::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    // Menus are windows too and are passed over.
    if (w->isWindow() && !qobject_cast<QMenu*>(w)) prepareWindow(w);
  } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat is ignored, so holding the key opens one page. Returning true keeps F1 from
    // reaching the widget.
    if (key->key() == Qt::Key_F1 && !key->isAutoRepeat()) {
      auto* w = static_cast<QWidget*>(watched);
      if (key->modifiers() & Qt::ShiftModifier) QWhatsThis::enterWhatsThisMode();
      else platform::openHelp(w->window());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace app
