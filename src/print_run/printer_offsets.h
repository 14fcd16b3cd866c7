// How far a printer places a page off: the offsets the user measured on a
// calibration sheet, kept per printer in the settings file (section
// "Printer Offsets", key = printer name, value "x,y" in inches, positive
// moving the print right and down). Every label and envelope job on that
// printer shifts its whole sheet by them; offsets of 0 change nothing.
#pragma once

#include <string>

#include "data/settings.h"

namespace print_run {

struct PrinterOffset {
  double x = 0.0;  // inches, + moves the print to the right
  double y = 0.0;  // inches, + moves the print down
  bool operator==(const PrinterOffset&) const = default;
};

inline constexpr const char* kPrinterOffsetsSection = "Printer Offsets";

// A missing key, or a value that is not two numbers, gives 0, 0.
PrinterOffset readPrinterOffset(const data::Settings& settings, const std::string& printer);
// Writes "x,y" with three decimals; false when the file could not be written.
bool writePrinterOffset(data::Settings& settings, const std::string& printer, PrinterOffset offset);

}  // namespace print_run
