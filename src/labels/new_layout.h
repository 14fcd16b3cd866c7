// The panel of a new label layout: sized to one label of the stock at the
// design resolution, with one address block from (5, 5) to (width - 10,
// height - 10), as "New" and `quillvane labels --new` start a layout.
#pragma once

#include "label_stock.h"

namespace design {
class TGLabelPanel;
}

namespace labels {

void startNewLayout(design::TGLabelPanel& panel, const LabelStock& stock);

}  // namespace labels
