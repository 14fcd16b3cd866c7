// Counts in the program's messages, the noun agreeing with its number:
// "0 records", "1 record", "2 records"; and a number with its thousands
// grouped, "1,241", for the windows that show large counts that way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline std::string grouped(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

enum class Digits { Plain, Grouped };

inline std::string counted(std::uint64_t n, std::string_view one, std::string_view many,
                           Digits digits = Digits::Plain) {
  return (digits == Digits::Grouped ? grouped(n) : std::to_string(n)) + " " + std::string(n == 1 ? one : many);
}

// The plural that adds an "s".
inline std::string counted(std::uint64_t n, std::string_view one) {
  return counted(n, one, std::string(one) + "s");
}

}  // namespace platform
