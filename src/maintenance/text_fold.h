// Letter case the way the maintenance checks see it: only the ASCII letters
// A to Z and a to z have a case; every other byte (digits, punctuation, the
// accented letters of the code page) is compared and kept as it is. The
// case conversions alone use the code page's own letter case.
#pragma once

#include <string>
#include <string_view>

namespace maintenance {

inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
std::string upperAscii(std::string_view s);
std::string lowerAscii(std::string_view s);
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);
// Letter case of the files' code page (Windows-1252), for the case
// conversions, which change the accented letters too (É and é, Š and š,
// Ÿ and ÿ); ß and µ have no capital of their own there and stay.
char upper1252(char c);
char lower1252(char c);
bool isLetter1252(char c);
std::string upper1252(std::string_view s);
std::string lower1252(std::string_view s);
// The first n bytes of s (all of it when shorter).
inline std::string_view firstChars(std::string_view s, std::size_t n) { return s.substr(0, std::min(n, s.size())); }

}  // namespace maintenance
