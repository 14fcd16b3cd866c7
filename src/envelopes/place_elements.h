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
// to the sheet's left or top edge. Returns the descriptions of those.
QStringList placeElementsOnEnvelope(design::TGBasePanel& panel);

// The message naming elements that could not be placed; empty for none.
QString unplacedElementsMessage(const QStringList& unplaced);

}  // namespace envelopes
