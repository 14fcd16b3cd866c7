// After Change Size: every element of an envelope layout moved wholly onto
// the new envelope where it fits there at its own size, and the ones too
// large for it named, so that nothing is left cut at the new edge unsaid.
#pragma once

#include <QStringList>

namespace design {
class TGBasePanel;
}

namespace envelopes {

// Moves each element the least distance that puts it wholly on the panel's
// sheet, keeping its size (FIM marks and barcodes first to their postal
// zones of the new envelope); an element wider or taller than the sheet goes
// to the sheet's left or top edge. An address block left above the address
// reading area (the bottom 2 3/4 inches) moves down into it. Text elements are then kept out of the
// zones kept clear for the layout's postal marks (narrowed to the room left
// of a zone, else moved off it). Returns the descriptions of those too large.
QStringList placeElementsOnEnvelope(design::TGBasePanel& panel);

// The message naming elements that could not be placed; empty for none.
QString unplacedElementsMessage(const QStringList& unplaced);

}  // namespace envelopes
