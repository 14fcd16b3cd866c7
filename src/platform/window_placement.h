// Where a window stands between sessions: the rectangle saved in QUILLV.ini
// under its class name, applied when it first shows and written when it
// closes. The arithmetic (pulling a rectangle back onto the screen, the
// section names per pixel density) is placement.h; this file reads and
// moves the widget.
#pragma once

#include <string>

#include "placement.h"

class QWidget;

namespace platform {

// The logical pixels per inch of the screen the widget is on (96 off screen).
int logicalDpi(const QWidget& window);

enum class PlacementKind {
  Dialog,      // with nothing saved it stays where it was put; never maximized
  MainWindow,  // with nothing saved it is centred on the screen; maximized as saved,
               // and the placement is written back at once
};

// Moves the window to its saved placement; returns what was decided.
Placement restoreWindowPlacement(QWidget& window, KeyStore& settings, const std::string& className,
                                       PlacementKind kind = PlacementKind::Dialog);

// Writes the window's normal (not maximized) rectangle and whether it is maximized.
void saveWindowPlacement(const QWidget& window, KeyStore& settings, const std::string& className);

}  // namespace platform
