/*
 * Changes letter case in two ways: the ASCII functions change only A to Z and a to z, while the
 * 1252 functions also change the code page's accented letters. The string forms apply the
 * character forms byte by byte to a copy.
 */
#include "text_fold.h"

namespace maintenance {

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAscii(c);
  return out;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Strings of different lengths never match. "ny" matches "NY", but an accented letter only
  // matches itself.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

char upper1252(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
  // The one byte skipped in this range, like the one skipped in lower1252's, is also left out by
  // isLetter1252; the switch covers the lower-case letters that lie outside the shifted range.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return char(u - 0x20);
  switch (u) {
    case 0x9A: return char(0x8A);  // š
    case 0x9C: return char(0x8C);  // œ
    case 0x9E: return char(0x8E);  // ž
    case 0xFF: return char(0x9F);  // ÿ
    default: return c;
  }
}

char lower1252(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return char(u + 0x20);
  switch (u) {
    case 0x8A: return char(0x9A);
    case 0x8C: return char(0x9C);
    case 0x8E: return char(0x9E);
    case 0x9F: return char(0xFF);
    default: return c;
  }
}

bool isLetter1252(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (u >= 0xC0 && u != 0xD7 && u != 0xF7) || u == 0x8A ||
         u == 0x8C || u == 0x8E || u == 0x9A || u == 0x9C || u == 0x9E || u == 0x9F;
}

std::string upper1252(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper1252(c);
  return out;
}

std::string lower1252(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower1252(c);
  return out;
}

}  // namespace maintenance
