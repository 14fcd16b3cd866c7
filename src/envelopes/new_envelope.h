// How an envelope layout starts: the return address in the return-address
// area of the postal automation template and an address block in the
// address area, so that the first envelope printed is a complete one. The
// designer's "New" and `quillvane envelopes --new` both start this way, on
// a layout document (the designer's is the one its panel shows).
#pragma once

#include <QRect>

namespace design {
class LayoutDocument;
struct ElementFont;
}

namespace envelopes {

// Where the two go on a panel of `size` pixels at zoom 1.
QRect returnAddressArea(QSize size);
QRect addressBlockArea(QSize size);

// Adds the two, in `font`, to a layout whose envelope is `size` pixels at
// the zoom it is shown at.
void addFirstElements(design::LayoutDocument& layout, QSize size, const design::ElementFont& font);

// An envelope of `width` x `height` inches in pixels at the design resolution.
QSize envelopePixels(double width, double height);

}  // namespace envelopes
