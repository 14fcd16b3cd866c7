// The calibration sheet: rulers along the top and left edges (ticks every
// 0.1 inch, numbers every inch) and crosshairs whose centres lie exactly
// 1 inch in from each corner and at the page's centre, each labelled with
// its position. The user measures where they landed to find the printer's
// offsets, so the sheet is drawn without any offset. Every print window
// that offers Calibrate prints it on the paper its runs use.
#pragma once

#include <QSizeF>
#include <QString>

class QWidget;

namespace print {
class Canvas;
}

namespace print_run {

void drawCalibrationSheet(print::Canvas& canvas);

struct CalibrationRequest {
  QString printer;         // the printer to measure
  QSizeF paper;            // inches, as the window's runs print; empty: Letter
  bool printing = true;    // false: preview
  QWidget* parent = nullptr;
};

// Prints (or previews) the sheet on the printer; offsets already kept for
// the printer are not applied to it. False when nothing was printed.
bool printCalibrationSheet(const CalibrationRequest& request);

}  // namespace print_run
