#include "palette_tools.h"

#include "design/elements/imail_element.h"

namespace design {

namespace {

// The first bars of the barcode's own screen picture, as a button glyph.
const QImage& intelligentMailGlyph() {
  static const QImage glyph = TGIntelligentMailBarCode::BarcodePicture().copy(0, 0, 22, 14);
  return glyph;
}

}  // namespace

std::vector<PaletteTool> postalBarcodeTools(int postNetState, int intelligentMailState) {
  return {{"DrawPostNetBarCodeButton", "Postnet Barcode tool", "\u2503\u2502\u2503", postNetState},
          {"DrawIntelligentMailBarCodeButton", "Intelligent Mail Barcode tool", "IMb", intelligentMailState,
           &intelligentMailGlyph}};
}

}  // namespace design
