// The width of the maintenance windows: at least the whole title beside the
// title bar's buttons (a window manager cuts a longer one), and at least a
// chosen width, while the layout still grows the window for whatever a face
// shown later needs (a minimum width set on the window itself would stop
// that, and buttons shown after a count were squeezed to "rinter Setu").
#pragma once

class QDialog;

namespace maintenance {

// Call once the title is set; the window's layout must exist.
void keepTitleWhole(QDialog& window, int atLeast = 0);

}  // namespace maintenance
