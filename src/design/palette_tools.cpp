/*
 * Builds the two postal barcode palette tools, POSTNET first and Intelligent Mail second, copying
 * each button's name, hint, glyph and picture from its element kind and pairing it with the state
 * the caller gives.
 */
#include "palette_tools.h"

#include <QString>

#include "element_kinds.h"

namespace design {

std::vector<PaletteTool> postalBarcodeTools(int postNetState, int intelligentMailState) {
  std::vector<PaletteTool> tools;
  for (const auto& [className, state] : {std::pair{"TGPostNetBarCode", postNetState},
                                         std::pair{"TGIntelligentMailBarCode", intelligentMailState}}) {
    const ElementKind* k = FindElementKind(QLatin1String(className));
    tools.push_back({k->button, k->hint, k->glyph, state, k->picture});
  }
  return tools;
}

}  // namespace design
