// Text from outside files into the code page address files keep
// (Windows-1252): a character the code page lacks is stored in its closest
// form (its base letter without the accent, a plain dash or quote), or "?"
// when it has none, and counted so the import can say so.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tools {

// UTF-8 to Windows-1252; adds to `approximated` one per character that had
// to be replaced. Bytes that are not valid UTF-8 are taken as Windows-1252.
std::string utf8ToFileText(std::string_view utf8, std::size_t& approximated);

// Windows-1252 to UTF-8.
std::string fileTextToUtf8(std::string_view text);

// True when every byte is below 128.
bool isAscii(std::string_view text);

}  // namespace tools
