// The sender's address printed on envelopes, kept in the settings file,
// section "Return Address", keys "Line1" to "Line5": set once (in the Print
// Envelope window, or from the element in the envelope designer) and printed
// by every envelope layout that holds the return address.
#pragma once

#include <string>
#include <vector>

#include "settings.h"

namespace data {

inline constexpr int kReturnAddressLines = 5;

// The five lines as stored (missing keys give empty lines).
std::vector<std::string> readReturnAddress(const Settings& settings);
// Writes the first five lines (fewer are padded with empty ones); false
// when the settings file could not be written.
bool writeReturnAddress(Settings& settings, const std::vector<std::string>& lines);
// The lines an envelope prints: blank lines left out, trailing blanks cut.
std::vector<std::string> printedReturnAddress(const std::vector<std::string>& lines);

}  // namespace data
