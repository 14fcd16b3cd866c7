// The element kinds of the designers, one entry each: the class it makes
// (from the element classes' list, element_classes.h, which also gives its
// noun and how the layout reader makes one), the palette state and button
// through which each panel kind offers it, how a drag on a panel makes it,
// and what its menu adds. The panel kinds' palettes and creation, the
// designers' tool buttons and the element menus read this table.
#pragma once

#include <QRect>
#include <QString>
#include <array>
#include <vector>

#include "element_classes.h"
#include "element_menus.h"
#include "palette_tools.h"

class QImage;
class QObject;

namespace design {

class TGDataPanel;
class TGGraphicControl;

// A kind's state on a panel kind that does not offer it.
constexpr int kNotOffered = -1;

// The bands of a report, as bits of the report rules below.
enum ReportBandBits : unsigned { kHeaderBand = 1, kDetailBand = 2, kMemoBand = 4, kFooterBand = 8, kEveryBand = 15 };

// What a drag (or a click) on a panel asks for: the rectangle widened to at
// least 50 x 15 for a click, the rectangle as dragged, and whether the panel
// is a report band.
struct Placing {
  QRect rect;
  QRect dragged;
  bool reportPanel = false;
};

struct ElementKind {
  const char* className;  // the class, as layouts store it: "TGPDLabel"
  // From the class's entry in the element classes' list.
  const char* noun = nullptr;
  TGGraphicControl* (*make)(QObject* owner) = nullptr;
  // The element a drag on `panel` makes, placed and set up (its form asked);
  // null when the user cancels the placing.
  TGGraphicControl* (*place)(TGDataPanel& panel, const Placing& placing);
  // Its PanelState on the label, envelope and report panels (kNotOffered:
  // that panel kind neither makes nor reads it). A designer's palette shows
  // the kinds of its panel kind in the order of these states.
  std::array<int, 3> states;
  // The palette button: object name, hint and glyph (a picture instead,
  // when given); a report designer's glyph when it differs.
  const char* button;
  const char* hint;
  const char* glyph;
  const QImage& (*picture)() = nullptr;
  const char* reportGlyph = nullptr;
  // On a report: whether the designer has a button for it, the bands that
  // take a press while its tool is chosen, and the bands it may be made in
  // (with the message that refuses it elsewhere).
  bool reportButton = true;
  unsigned reportPressBands = kEveryBand;
  unsigned reportBands = kEveryBand;
  const char* reportBandMessage = nullptr;
  // What the kind's menu adds after the entries of every element (none: nothing).
  KindMenu menu = nullptr;

  bool offeredOn(PanelKind kind) const { return states[std::size_t(kind)] != kNotOffered; }
  int stateOn(PanelKind kind) const { return states[std::size_t(kind)]; }
};

// Every kind, in the order of the classes' first entries.
const std::vector<ElementKind>& ElementKinds();
// The first entry of a class; null for a class the table lacks.
const ElementKind* FindElementKind(const QString& className);
// The kind a panel kind's state makes; null for the selection state and for states it lacks.
const ElementKind* KindForState(PanelKind panel, int state);
// The kinds a designer's palette shows, in palette order, after the
// selection tool: the buttons with their states.
std::vector<PaletteTool> PaletteOf(PanelKind panel);

}  // namespace design
