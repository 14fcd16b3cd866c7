// Envelope sizes: the sixteen entries of the "Envelope Size" dialog, each
// with its size code (the Windows paper code the printer is asked for) and
// its width (the long side) and height in inches. Metric envelopes are
// converted at 25.4 mm to the inch, so the panel, the picture, the zones
// and the offsets have the envelope's true size.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace envelopes {

struct EnvelopeSize {
  const char* entry;  // "Envelope #10 4 1/8 x 9 1/2 inches"
  int code;           // 20
  double width;       // inches, the long side
  double height;      // inches
};

// The dialog's entries, in its order.
const std::vector<EnvelopeSize>& envelopeSizes();
// The size of a code; nothing for a code in no entry.
std::optional<EnvelopeSize> envelopeSize(int code);

// What is said of a layout whose size code is in no entry: it is printed
// on no page size, and designed only once a size is chosen.
std::string unknownSizeMessage(int code);

// The size code of a new layout, and of a table without rows: #10.
inline constexpr int kDefaultEnvelopeCode = 20;

}  // namespace envelopes
