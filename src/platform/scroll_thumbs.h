// Scroll bars whose thumb stands out: the stock style draws the thumb
// lighter than its groove, so beside a white page the grey groove reads as
// the thumb and the bars seem to run backwards. Marked bars draw the thumb
// as a darker grey bar over the style's own drawing.
#pragma once

class QAbstractScrollArea;

namespace platform {

// Both scroll bars of `area` draw a clear thumb.
void markScrollThumbs(QAbstractScrollArea& area);

}  // namespace platform
