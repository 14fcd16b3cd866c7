// The buttons of a designer's palette, and the postal barcode tools that
// every designer of mail pieces (labels, envelopes) offers side by side.
// The buttons come from the element kinds' table (element_kinds.h).
#pragma once

#include <QImage>
#include <vector>

namespace design {

// One palette button: its name, hint, glyph and the panel state it sets.
struct PaletteTool {
  const char* name;  // "DrawLabelButton"
  const char* hint;  // "Text tool"
  const char* glyph; // the text drawn on the button
  int state;         // the panel kind's state value
  // A picture drawn on the button instead of the glyph, when given.
  const QImage& (*picture)() = nullptr;
};

// POSTNET and Intelligent Mail, with the states of the designer's panel kind.
std::vector<PaletteTool> postalBarcodeTools(int postNetState, int intelligentMailState);

}  // namespace design
