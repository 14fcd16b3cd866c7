// Letter case the way the maintenance checks see it: only the ASCII letters
// A to Z and a to z have a case; every other byte (digits, punctuation, the
// accented letters of the code page) is compared and kept as it is.
#pragma once

#include <string>
#include <string_view>

namespace maintenance {

inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
std::string upperAscii(std::string_view s);
std::string lowerAscii(std::string_view s);
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);
// The first n bytes of s (all of it when shorter).
inline std::string_view firstChars(std::string_view s, std::size_t n) { return s.substr(0, std::min(n, s.size())); }

}  // namespace maintenance
