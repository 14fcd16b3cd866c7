// The calibration sheet: rulers along the top and left edges (ticks every
// 0.1 inch, numbers every inch) and crosshairs whose centres lie exactly
// 1 inch in from each corner and at the page's centre, each labelled with
// its position. The user measures where they landed to find the printer's
// offsets, so the sheet is drawn without any offset.
#pragma once

namespace print {
class Canvas;
}

namespace labels {

void drawCalibrationSheet(print::Canvas& canvas);

}  // namespace labels
