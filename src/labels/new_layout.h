// How a label layout starts: the catalogue's Avery 5160 stock and one
// address block filling the label, from (5, 5) and 15 pixels narrower and
// lower than the label. The designer's "New" and `quillvane labels --new`
// both start a layout this way. A block that fills its label goes on
// filling it when the layout changes to another stock.
#pragma once

#include <QSize>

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

// The stock of a new layout: the catalogue's "Avery 5160  Address" row
// (LBLTPL.DBF), or the same figures when the catalogue cannot be read.
LabelStock newLayoutStock();

// After the label changed from `before` to `after` (pixels at 100 %):
// address blocks that filled the old label, each edge within a quarter
// inch of the label's, are sized to fill the new one with the same margins.
void refitFillingBlocks(design::TGLabelPanel& panel, QSize before, QSize after);

}  // namespace labels
