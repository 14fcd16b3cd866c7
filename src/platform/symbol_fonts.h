// The symbol fonts of Windows documents and layouts, WingDings and Symbol,
// which draw symbols at the codes of letters: the Unicode symbol each code
// stands for, so that text set in them shows the same symbols in the
// fonts of this system. Word processors store such a code as itself or in
// the private-use area (U+F020 to U+F0FF), as a bullet is stored: U+F0B7.
#pragma once

#include <string_view>

namespace platform {

enum class SymbolFont { None, WingDings, Symbol };

// The symbol font a font name names (any case); None for any other font.
SymbolFont symbolFontNamed(std::u16string_view name);

// The Unicode symbol of a WingDings character code.
char32_t wingDingsSymbol(unsigned char code);
// The Unicode symbol of a Symbol font character code: Greek letters,
// mathematical signs, arrows and the bullet.
char32_t symbolFontSymbol(unsigned char code);

// What `c`, set in `font`, shows: the symbol of its code when it is a code
// of the symbol font (0x20 to 0xFF, or the same in the private-use area);
// `c` itself otherwise.
char32_t shownSymbol(SymbolFont font, char32_t c);

}  // namespace platform
