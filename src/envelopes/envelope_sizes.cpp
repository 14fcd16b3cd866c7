/*
 * Holds the envelope size table as a function-local static built once on first use, and looks
 * sizes up in it by code. Each width is the long side in inches, with metric entries converted
 * through mm.
 */
#include "envelope_sizes.h"

namespace envelopes {

namespace {

// Example: 220 mm / 25.4 = 8.661 inches, the DL envelope's width.
constexpr double mm(double millimetres) { return millimetres / 25.4; }

}  // namespace

const std::vector<EnvelopeSize>& envelopeSizes() {
  static const std::vector<EnvelopeSize> sizes = {
      {"Envelope #9 3 7/8 x 8 7/8 inches", 19, 8.875, 3.875},
      {"Envelope #10 4 1/8 x 9 1/2 inches", 20, 9.5, 4.125},
      {"Envelope #11 4 1/2 x 10 3/8 inches", 21, 10.375, 4.5},
      {"Envelope #12 4 3/4 x 11 inches", 22, 11, 4.75},
      {"Envelope #14 5 x 11 1/2 inches", 23, 11.5, 5},
      {"Envelope DL 110 x 220 mm", 27, mm(220), mm(110)},
      {"Envelope C5 162 x 229 mm ", 28, mm(229), mm(162)},
      {"Envelope C4  229 x 324 mm", 30, mm(324), mm(229)},
      {"Envelope C6  114 x 162 mm", 31, mm(162), mm(114)},
      {"Envelope C65 114 x 229 mm", 32, mm(229), mm(114)},
      {"Envelope B4  250 x 353 mm", 33, mm(353), mm(250)},
      {"Envelope B5  176 x 250 mm", 34, mm(250), mm(176)},
      // The long side across, as for every other envelope.
      {"Envelope B6  176 x 125 mm", 35, mm(176), mm(125)},
      {"Envelope 110 x 230 mm", 36, mm(230), mm(110)},
      {"Envelope Monarch 3 7/8 x 7 1/2 inches", 37, 7.5, 3.875},
      {"6 3/4 Envelope 3 5/8 x 6 1/2 inches", 38, 6.5, 3.625},
  };
  return sizes;
}

std::optional<EnvelopeSize> envelopeSize(int code) {
  for (const EnvelopeSize& s : envelopeSizes())
    if (s.code == code) return s;
  return std::nullopt;
}

std::string unknownSizeMessage(int code) {
  return "The envelope size of this layout (code " + std::to_string(code) + ") is not a known envelope size.";
}

}  // namespace envelopes
