// Counts in the program's messages, the noun agreeing with its number:
// "0 records", "1 record", "2 records".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The plural that adds an "s".
inline std::string counted(std::uint64_t n, std::string_view one) {
  return counted(n, one, std::string(one) + "s");
}

}  // namespace platform
