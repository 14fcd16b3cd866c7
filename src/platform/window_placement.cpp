/*
 * Restores and saves a widget's window rectangle through restorePlacement and savePlacement,
 * supplying the screen's logical DPI and available size, with fixed fallbacks when the widget has
 * no screen. restoreWindowPlacement builds a default rectangle, lets restorePlacement decide, then
 * applies the geometry and the maximized state. For a main window it also writes the decision back
 * at once. saveWindowPlacement stores the normal geometry when the window is maximized.
 */
#include "window_placement.h"

#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

// QRect's right and bottom are inclusive, so one is added: left 10, width 100 gives right() 109
// and a Rect right of 110.
Rect toRect(const QRect& g) { return Rect{g.left(), g.top(), g.right() + 1, g.bottom() + 1}; }

QRect available(const QWidget& window) {
  return window.screen() ? window.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

int logicalDpi(const QWidget& window) {
  return window.screen() ? qRound(window.screen()->logicalDotsPerInch()) : 96;
}

Placement restoreWindowPlacement(QWidget& window, KeyStore& settings, const std::string& className,
                                       PlacementKind kind) {
  const int dpi = logicalDpi(window);
  const QRect screen = available(window);
  const Rect current = toRect(window.geometry());
  const bool main = kind == PlacementKind::MainWindow;
  // Only a main window gets a centred default; a dialog's default is the geometry it already has.
  const Rect centred =
      main ? centreDialog(current, current, false, true, screen.width(), screen.height()) : current;
  const Placement p = restorePlacement(settings, className, dpi, screen.width(), screen.height(),
                                                   main && window.isMaximized(), centred);
  // A dialog whose placement came back centred is left where it was put; a main window is always
  // moved.
  if (main || !p.centred) window.setGeometry(p.rect.left, p.rect.top, p.rect.width(), p.rect.height());
  if (main) {
    if (p.maximized) window.showMaximized();
    // The decision is saved immediately, before the window ever closes.
    savePlacement(settings, className, dpi, p.rect, p.maximized);
  }
  return p;
}

void saveWindowPlacement(const QWidget& window, KeyStore& settings, const std::string& className) {
  // A maximized window keeps the rectangle it goes back to.
  const QRect g = window.isMaximized() ? window.normalGeometry() : window.geometry();
  savePlacement(settings, className, logicalDpi(window), toRect(g), window.isMaximized());
}

}  // namespace platform
