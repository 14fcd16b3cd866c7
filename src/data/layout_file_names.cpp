/*
 * Turns a BINARY field's value into a SYSDATA path only when it is an 8.3 name ending in the
 * expected extension and its path is no link leaving the home.
 */
#include "layout_file_names.h"

#include <cstring>
#include <strings.h>

#include "home_links.h"
#include "platform/home.h"

namespace data {

namespace {

bool dosNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // '\0' is excluded because strchr would find the string's own terminator.
  return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

}  // namespace

bool isPlainFileName(const std::string& name) {
  const std::size_t dot = name.find('.');
  const std::size_t base = dot == std::string::npos ? name.size() : dot;
  const std::size_t extension = dot == std::string::npos ? 0 : name.size() - dot - 1;
  if (base < 1 || base > 8 || extension > 3) return false;
  // "LABEL." is refused; since `dot` is the first dot, a second dot fails the character test
  // below, as in "A.B.C".
  if (dot != std::string::npos && extension == 0) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (i != dot && !dosNameCharacter(name[i])) return false;
  return true;
}

std::string layoutFilePath(const std::string& binary, const std::string& extension) {
  std::string name = binary;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // For example, "SHIP.L  " trims to "SHIP.L", which ends in ".L" in any case and passes.
  if (!isPlainFileName(name) || name.size() <= extension.size() ||
      ::strcasecmp(name.c_str() + name.size() - extension.size(), extension.c_str()) != 0)
    return {};
  std::string path = platform::pathNoCase(platform::sysdataFolder(), name);
  // A layout file that is a link out of the home is as good as missing: it
  // is neither read nor written over.
  if (!linkLeavingHome(path).empty()) return {};
  return path;
}

}  // namespace data
