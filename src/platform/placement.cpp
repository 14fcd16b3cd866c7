#include "placement.h"

#include <algorithm>

namespace platform {

std::string placementSection(const std::string& className, int pixelsPerInch) {
  std::string s = className + "_Placement";
  if (pixelsPerInch > 96) s += std::to_string(pixelsPerInch);
  return s;
}

Placement restorePlacement(const KeyStore& settings, const std::string& className, int pixelsPerInch,
                           int screenWidth, int screenHeight, bool currentlyMaximized, const Rect& centred) {
  const std::string section = placementSection(className, pixelsPerInch);
  Placement p;
  // Each value is brought into a range no screen reaches before any sum is
  // taken: a damaged setting of +-2^31 must not overflow into a place off
  // the screen.
  constexpr int kFar = 1 << 20;
  const auto coordinate = [&](const char* key) { return std::clamp(settings.readInteger(section, key, 0), -kFar, kFar); };
  Rect r;
  r.left = coordinate("Left");
  r.top = coordinate("Top");
  r.right = coordinate("Right");
  r.bottom = coordinate("Bottom");
  p.maximized = settings.readBool(section, "Maximized", currentlyMaximized);
  if (r.bottom == 0 || r.width() <= 0 || r.height() <= 0) {
    p.rect = centred;
    p.centred = true;
    return p;
  }
  if (screenWidth < r.right) {
    r.left -= r.right - screenWidth;
    r.right = screenWidth;
  }
  if (screenHeight < r.bottom) {
    r.top -= r.bottom - screenHeight;
    r.bottom = screenHeight;
  }
  // A rectangle bigger than the screen (a damaged or foreign setting) would
  // be pulled off its left or top edge: it gets the screen instead. One
  // wholly beyond the left or top edge comes back to that edge.
  if (r.width() > screenWidth) r.left = 0, r.right = screenWidth;
  if (r.height() > screenHeight) r.top = 0, r.bottom = screenHeight;
  if (r.right <= 0) r.right = r.width(), r.left = 0;
  if (r.bottom <= 0) r.bottom = r.height(), r.top = 0;
  p.rect = r;
  return p;
}

void savePlacement(KeyStore& settings, const std::string& className, int pixelsPerInch, const Rect& normal,
                   bool maximized) {
  const std::string section = placementSection(className, pixelsPerInch);
  settings.writeInteger(section, "Left", normal.left);
  settings.writeInteger(section, "Top", normal.top);
  settings.writeInteger(section, "Right", normal.right);
  settings.writeInteger(section, "Bottom", normal.bottom);
  settings.writeBool(section, "Maximized", maximized);
}

Rect centreDialog(const Rect& window, const Rect& mainWindow, bool mainMaximized, bool isMainWindow,
                  int screenWidth, int screenHeight) {
  int w = window.width(), h = window.height();
  Rect r;
  if (isMainWindow || mainMaximized) {
    r.left = (screenWidth - w) / 2;
    r.top = (screenHeight - h) / 2;
  } else {
    r.left = mainWindow.left + (mainWindow.width() - w) / 2;
    r.top = mainWindow.top + (mainWindow.height() - h) / 2;
  }
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

}  // namespace platform
