// How a label layout starts: one address block filling the label, from
// (5, 5) and 15 pixels narrower and lower than the label. The designer's "New" and
// `quillvane labels --new` both start a layout this way.
#pragma once

#include "label_stock.h"

namespace design {
class TGLabelPanel;
}

namespace labels {

// Adds the address block to a panel already sized to one label.
void addFirstAddressBlock(design::TGLabelPanel& panel);

// Sizes a hidden panel to one label of the stock at the design resolution
// and adds the address block.
void startNewLayout(design::TGLabelPanel& panel, const LabelStock& stock);

}  // namespace labels
