/*
 * Turns text into a grid of dark and light modules with libzint and lays that grid out as
 * rectangles inside a box. encodeSymbol copies the library's bit-packed rows into a SymbolModules.
 * moduleWidth and symbolRects then use the same quiet-zone arithmetic, so the width checked
 * against a minimum is the width the rectangles are drawn with.
 */
#include "symbol_code.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace design {

namespace {

// Lets unique_ptr free the zint symbol on every return path of encodeSymbol.
struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

constexpr int kLinearQuiet = 10;  // modules of quiet zone each side of a Code 128
constexpr int kMatrixQuiet = 4;   // and around a QR code

}  // namespace

std::optional<SymbolModules> encodeSymbol(SymbolKind kind, const std::string& text, std::string* problem) {
  auto fail = [&](const std::string& why) -> std::optional<SymbolModules> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  // An empty text fails before the library is called.
  if (text.empty()) return fail("there is nothing to encode");
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) return fail("the barcode library is out of memory");
  symbol->symbology = kind == SymbolKind::Code128 ? BARCODE_CODE128 : BARCODE_QRCODE;
  symbol->input_mode = UNICODE_MODE;
  // Only a result at or above ZINT_ERROR is a failure; warnings below it still produce a symbol.
  if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size())) >=
      ZINT_ERROR) {
    std::string why = symbol->errtxt;
    // "Error 204: Invalid character..." reads better without its number.
    if (const auto colon = why.find(": "); why.rfind("Error", 0) == 0 && colon != std::string::npos)
      why = why.substr(colon + 2);
    return fail(why.empty() ? "the text cannot be encoded" : why);
  }
  SymbolModules m;
  m.rows = symbol->rows;
  m.columns = symbol->width;
  m.dark.assign(std::size_t(m.rows) * std::size_t(m.columns), false);
  for (int r = 0; r < m.rows; ++r)
    for (int c = 0; c < m.columns; ++c)
      m.dark[std::size_t(r * m.columns + c)] = (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
  if (problem) problem->clear();
  return m;
}

double moduleWidth(SymbolKind kind, const SymbolModules& m, const QRectF& box) {
  if (m.rows <= 0 || m.columns <= 0) return 0;
  // A 170-column Code 128 in a 1.9-inch-wide box gets 1.9 / (170 + 20) = 0.01 inch per module; the
  // box height plays no part.
  if (kind == SymbolKind::Code128) return box.width() / (m.columns + 2 * kLinearQuiet);
  return std::min(box.width() / (m.columns + 2 * kMatrixQuiet), box.height() / (m.rows + 2 * kMatrixQuiet));
}

std::vector<QRectF> symbolRects(SymbolKind kind, const SymbolModules& m, const QRectF& box) {
  std::vector<QRectF> rects;
  if (m.rows <= 0 || m.columns <= 0 || box.isEmpty()) return rects;
  double mw, mh, left, top;
  if (kind == SymbolKind::Code128) {
    mw = box.width() / (m.columns + 2 * kLinearQuiet);
    mh = box.height() / m.rows;
    left = box.left() + kLinearQuiet * mw;
    top = box.top();
  } else {
    // Modules are square, sized by the tighter of the two directions, so the symbol and its quiet
    // zone fit both ways.
    mw = mh = std::min(box.width() / (m.columns + 2 * kMatrixQuiet), box.height() / (m.rows + 2 * kMatrixQuiet));
    left = box.left() + kMatrixQuiet * mw;
    top = box.top() + kMatrixQuiet * mh;
  }
  for (int r = 0; r < m.rows; ++r)
    for (int c = 0; c < m.columns;) {
      // Light modules are skipped; each run of dark ones in a row becomes one rectangle spanning
      // the whole run.
      if (!m.at(r, c)) {
        ++c;
        continue;
      }
      const int start = c;
      while (c < m.columns && m.at(r, c)) ++c;
      rects.emplace_back(left + start * mw, top + r * mh, (c - start) * mw, mh);
    }
  return rects;
}

}  // namespace design
