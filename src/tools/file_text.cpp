/*
 * Converts text between UTF-8 and the address files' code page. Text that is pure ASCII passes
 * through unchanged in both directions. Text that fails the structural UTF-8 check is kept byte
 * for byte instead of being converted.
 */
#include "file_text.h"

#include <QString>

#include "platform/ansi_text.h"
#include "platform/closest_text.h"

namespace tools {

namespace {

// Checks only lead-byte lengths and continuation bytes, and refuses 0xC0 and 0xC1 as lead bytes.
// For example, "\xC3\xA9" passes with len 2, while a lone "\xC3" at the end fails because i + len
// passes the size.
bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || c == 0xC0 || c == 0xC1 || i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace

bool isAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string utf8ToFileText(std::string_view utf8, std::size_t& approximated) {
  if (isAscii(utf8)) return std::string(utf8);
  if (!validUtf8(utf8)) return std::string(utf8);
  return platform::toFileTextClosest(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), approximated);
}

std::string fileTextToUtf8(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  return platform::fromFileText(std::string(text)).toUtf8().toStdString();
}

}  // namespace tools
