// Code 128 and QR code symbols, encoded by libzint: which modules of the
// symbol are dark, and where they go in an element's box with the quiet
// zone the symbology needs around it.
#pragma once

#include <QRectF>
#include <optional>
#include <string>
#include <vector>

namespace design {

enum class SymbolKind { Code128, QRCode };

struct SymbolModules {
  int rows = 0, columns = 0;
  std::vector<bool> dark;  // row by row; a linear symbol has one row
  bool at(int row, int column) const { return dark[std::size_t(row * columns + column)]; }
};

// The symbol for `text` (UTF-8); nothing when the symbology cannot carry it,
// with `problem` saying why.
std::optional<SymbolModules> encodeSymbol(SymbolKind kind, const std::string& text, std::string* problem = nullptr);

// The dark rectangles of the symbol laid into `box` (any unit): a Code 128
// fills the box's height and, with ten modules of quiet zone each side, its
// width; a QR code is square, as large as the box allows with four modules
// of quiet zone, at the box's top left. Neighbouring dark modules of a row
// are joined into one rectangle.
std::vector<QRectF> symbolRects(SymbolKind kind, const SymbolModules& modules, const QRectF& box);

// The width of one module of the symbol laid into `box` (the box's unit).
double moduleWidth(SymbolKind kind, const SymbolModules& modules, const QRectF& box);

// The narrowest module a Code 128 prints with, in inches: 7.5 mil, the
// usual floor of general-purpose scanners, and at 300 dpi still more than
// two dots, so that rounding bars to dots keeps their widths within a
// third of a module. A code needing narrower modules in its box is not printed.
constexpr double kSmallestModuleInches = 0.0075;

}  // namespace design
