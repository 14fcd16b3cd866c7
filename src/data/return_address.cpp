/*
 * Keeps the return address as keys Line1 to Line5 of one settings section, each read or written
 * through Settings, and gives the lines an envelope prints.
 */
#include "return_address.h"

namespace data {

namespace {

const char kSection[] = "Return Address";

std::string key(int n) { return "Line" + std::to_string(n); }

}  // namespace

std::vector<std::string> readReturnAddress(const Settings& settings) {
  std::vector<std::string> lines;
  for (int n = 1; n <= kReturnAddressLines; ++n) lines.push_back(settings.readString(kSection, key(n), ""));
  return lines;
}

bool writeReturnAddress(Settings& settings, const std::vector<std::string>& lines) {
  bool ok = true;
  for (int n = 1; n <= kReturnAddressLines; ++n) {
    const std::string line = std::size_t(n) <= lines.size() ? lines[std::size_t(n - 1)] : std::string();
    // The write comes before && ok, so a failed line does not stop the remaining keys from being
    // written, and ok stays false once any write fails.
    ok = settings.writeString(kSection, key(n), line) && ok;
  }
  return ok;
}

std::vector<std::string> printedReturnAddress(const std::vector<std::string>& lines) {
  std::vector<std::string> printed;
  for (std::string line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) printed.push_back(line);
  }
  return printed;
}

}  // namespace data
