// How a label layout starts: the catalogue's Avery 5160 stock and one
// address block filling the label, from (5, 5) and 15 pixels narrower and
// lower than the label. The designer's "New" and `quillvane labels --new`
// both start a layout this way, on a layout document (the designer's is the
// one its panel shows). A block that fills its label goes on filling it
// when the layout changes to another stock.
#pragma once

#include <QSize>

#include "label_stock.h"

namespace design {
class LayoutDocument;
struct ElementFont;
}

namespace labels {

// The first address block's place on its label, in pixels at 100 %: its top
// left corner, and the room it leaves at the right and bottom.
constexpr int kFirstBlockInset = 5;
constexpr int kFirstBlockMargin = 10;

// Adds the address block, in `font`, to a layout whose label is `label`
// pixels at the zoom it is shown at.
void addFirstAddressBlock(design::LayoutDocument& layout, QSize label, const design::ElementFont& font);

// Sizes a layout to one label of the stock at the design resolution and
// adds the address block in the designer's first font.
void startNewLayout(design::LayoutDocument& layout, const LabelStock& stock);

// The stock of a new layout: the catalogue's "Avery 5160  Address" row
// (LBLTPL.DBF), or the same figures when the catalogue cannot be read.
LabelStock newLayoutStock();

// After the label changed from `before` to `after` (pixels at 100 %):
// address blocks that filled the old label, each edge within a quarter
// inch of the label's or past it, are sized to fill the new one with the
// same margins (past the edge: a new layout's margin).
void refitFillingBlocks(design::LayoutDocument& layout, QSize before, QSize after);

}  // namespace labels
