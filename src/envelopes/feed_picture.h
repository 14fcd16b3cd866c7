// The pictures of the feed dialogs, drawn by our own code: a blank page
// (100 x 127 pixels), an envelope's front and back (60 x 36 pixels, the wide
// picture; turned a quarter to make the tall one, 36 x 60), and the page
// with the envelope on it where and how the feed settings put it.
#pragma once

#include <QImage>

#include "envelope_settings.h"

namespace envelopes {

QImage pagePicture();
QImage envelopeFrontPicture();
QImage envelopeBackPicture();

// The envelope as it lies in the printer: the front facing up, the back
// facing down; wide in portrait, tall in landscape, turned one way without
// clockwise rotation and the other way with it.
QImage fedEnvelopePicture(const FeedSettings& feed);
// Its left edge on the page picture: 2 for Left, at the right less 2 for
// Right, centred for Center.
int fedEnvelopeLeft(const FeedSettings& feed);
// The page with the envelope on it, 2 pixels from the top.
QImage feedPicture(const FeedSettings& feed);

}  // namespace envelopes
