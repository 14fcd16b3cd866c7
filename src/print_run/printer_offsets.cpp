#include "printer_offsets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace print_run {

namespace {

// A number with nothing after it but blanks; false otherwise.
bool parseNumber(const std::string& text, double& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  value = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ') ++end;
  return *end == 0 && std::isfinite(value);
}

}  // namespace

PrinterOffset readPrinterOffset(const data::Settings& settings, const std::string& printer) {
  const std::string value = settings.readString(kPrinterOffsetsSection, printer, "");
  const auto comma = value.find(',');
  PrinterOffset o;
  if (comma == std::string::npos) return o;
  double x = 0, y = 0;
  // Offsets beyond an inch are no printer's slack but a typing error.
  if (!parseNumber(value.substr(0, comma), x) || !parseNumber(value.substr(comma + 1), y) || std::fabs(x) > 1.0 ||
      std::fabs(y) > 1.0)
    return o;
  return {x, y};
}

bool writePrinterOffset(data::Settings& settings, const std::string& printer, PrinterOffset offset) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f,%.3f", offset.x, offset.y);
  return settings.writeString(kPrinterOffsetsSection, printer, text);
}

}  // namespace print_run
