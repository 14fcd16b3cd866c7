// The folder and the last name of a path as written, without asking the file
// system: "a/b/c" -> "a/b" and "c", "c" -> "." and "c", "/c" -> "/" and "c";
// and its parts, for a walk that takes them one at a time.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace data {

inline std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

inline std::string nameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Puts the parts of `path` on the back of `rest`, the first part last, so
// that a walk taking parts from the back meets them in order (a link's
// target pushed so is walked before what came after the link).
inline void pushParts(const std::string& path, std::vector<std::string>& rest) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  rest.insert(rest.end(), parts.rbegin(), parts.rend());
}

}  // namespace data
