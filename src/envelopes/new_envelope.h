// How an envelope layout starts: the return address in the return-address
// area of the postal automation template and an address block in the
// address area, so that the first envelope printed is a complete one. The
// designer's "New" and `quillvane envelopes --new` both start this way.
#pragma once

#include <QRect>

namespace design {
class TEnvelopePanel;
}

namespace envelopes {

// Where the two go on a panel of `size` pixels at zoom 1.
QRect returnAddressArea(QSize size);
QRect addressBlockArea(QSize size);

// Adds the two to a panel already sized to the envelope.
void addFirstElements(design::TEnvelopePanel& panel);

// Sizes a hidden panel to an envelope of `width` x `height` inches at the
// design resolution.
void sizeEnvelopePanel(design::TEnvelopePanel& panel, double width, double height);

}  // namespace envelopes
