/*
 * Builds the table of element kinds a designer offers. Each kind gives the class it makes, the
 * placing function called when the user drops it on a panel, its panel state for each of the three
 * panel kinds (or kNotOffered), its palette button's name, hint and glyph, its report band limits
 * and its context menu. The kinds get their noun and factory from the element classes list by
 * class name, so the two tables meet only through className. The lookups by class and by state,
 * and the palette of a panel kind, all read this one table. Each placing function makes the
 * element, gives it its menu through made, places it and then sizes it or opens its settings; the
 * Intelligent Mail and the symbol barcode placings discard the element and return null when their
 * dialog is cancelled.
 */
#include "element_kinds.h"

#include <algorithm>
#include <cstdlib>

#include "data/imail_settings.h"
#include "element_forms.h"
#include "elements/address_label.h"
#include "elements/base_label.h"
#include "elements/counter_label.h"
#include "elements/data_label.h"
#include "elements/fim_element.h"
#include "elements/image_element.h"
#include "elements/imail_element.h"
#include "elements/multiline_label.h"
#include "elements/postnet_element.h"
#include "elements/return_address_label.h"
#include "elements/shape_elements.h"
#include "elements/stamp_labels.h"
#include "elements/symbol_element.h"
#include "elements/symbol_label.h"
#include "panel_kinds.h"

namespace design {

namespace {

using L = TGLabelPanel;
using E = TEnvelopePanel;
using R = TReportPanel;
// Marks a panel kind that lacks the tool in a kind's three states.
constexpr int no = kNotOffered;

// Every new element gets its menu at once: shapes and lines after their
// shape or style, so that a new rounded rectangle gets its rounding entries.
template <class Element>
Element* made(Element* e) {
  // The menu is built before the element is placed, so every element reaches the panel with its
  // menu.
  BuildMenu(e);
  return e;
}

TGGraphicControl* placeText(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new TGPLabel(panel.Owner()));
  // The caption starts as a placeholder; AutoSize below also runs after a cancelled text form, so
  // the placeholder is fitted too.
  e->SetCaption(QStringLiteral("<text>"));
  e->ApplyFont(panel.PanelFont());
  panel.PlaceNewElement(e, at.rect);
  EditText(*e);
  e->AutoSize();
  return e;
}

TGGraphicControl* placeCounter(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new TGCounterLabel(panel.Owner()));
  // A new counter counts from 1000 with empty text on both sides and is sized to that.
  e->SetStartingnumber(1000);
  e->SetTextBefore(QString());
  e->SetTextAfter(QString());
  e->ApplyFont(panel.PanelFont());
  panel.PlaceNewElement(e, at.rect);
  e->AutoSize();
  return e;
}

TGGraphicControl* placeSymbol(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new TGSymbolLabel(panel.Owner()));
  panel.PlaceNewElement(e, at.rect);
  SelectSymbol(*e);
  // Only on a report panel is the symbol fitted to the chosen character; elsewhere it keeps the
  // rectangle it was placed with.
  if (at.reportPanel) e->AutoSize();
  return e;
}

TGGraphicControl* placeDataField(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new TGPDLabel(panel.Owner()));
  // A placeholder name until the chooser runs; the data values are refreshed afterwards, so
  // AutoSize fits the chosen field's value.
  e->SetDataFieldName(QStringLiteral("<field>"));
  e->ApplyFont(panel.PanelFont());
  panel.PlaceNewElement(e, at.rect);
  ChooseField(*e);
  panel.RefreshDataValues();
  e->AutoSize();
  // On a report band the field is as wide as the field's characters in its
  // font, not as the value shown just now: every record's value has the
  // room. It lies within the band: moved left, else narrowed to the band.
  if (at.reportPanel)
    if (const auto field = FindDataField(panel.dataFields(), e->DataFieldDescript());
        field && panel.FieldSize(field->name) > 0) {
      // At 100 %, whatever the zoom.
      const int band = panel.SheetSize().width();
      // The width is that of as many 'n' characters as the field holds, measured at scale 1.0 and
      // capped at the band's width. For example, a field of 10 characters is measured as
      // "nnnnnnnnnn".
      const int width = std::min(e->TextWidthAt(QString(panel.FieldSize(field->name), QLatin1Char('n')), 1.0f), band);
      const QRect stored = e->StoredBounds();
      // The left edge is clamped to band minus width, then to zero. For example, with a band of
      // 600, a width of 150 and a stored left of 500, the left becomes min(500, 450) = 450; a
      // field as wide as the band gets left 0.
      e->SetStoredBounds(
          QRect(std::max(0, std::min(stored.left(), band - width)), stored.top(), width, stored.height()));
    }
  return e;
}

TGGraphicControl* placeMultiLine(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new TGMultiLineLabel(panel.Owner()));
  e->ApplyFont(panel.PanelFont());
  panel.PlaceNewElement(e, at.rect);
  EditText(*e);
  // SizeToContents runs whether or not the editor was accepted.
  e->SizeToContents();
  return e;
}

TGGraphicControl* placeMemo(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new TGDMultiLineLabel(panel.Owner()));
  // A new memo gets a fixed field name and description with no chooser, then shows that field's
  // data.
  e->SetDataFieldName(QStringLiteral("Memo"));
  e->SetDataFieldDescript(QStringLiteral("MEMO"));
  e->ApplyFont(panel.PanelFont());
  panel.PlaceNewElement(e, at.rect);
  panel.RefreshDataValues();
  return e;
}

TGGraphicControl* placeAddress(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new TGDMultiLineAddressLabel(panel.Owner()));
  e->ApplyFont(panel.PanelFont());
  panel.PlaceNewElement(e, at.rect);
  // The data values come in before SizeToContents, so the size is taken from the shown address.
  panel.RefreshDataValues();
  e->SizeToContents();
  return e;
}

TGGraphicControl* placeReturnAddress(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new TGReturnAddressLabel(panel.Owner()));
  e->ApplyFont(panel.PanelFont());
  panel.PlaceNewElement(e, at.rect);
  // The return address reads its lines before it is sized to them.
  e->RefreshData();
  e->SizeToContents();
  return e;
}

template <class Shapes, ShapeType shape>
TGGraphicControl* placeShape(TGDataPanel& panel, const Placing& at) {
  auto* e = new Shapes(panel.Owner());
  e->SetShape(shape);
  made(e);
  panel.PlaceNewElement(e, at.rect);
  return e;
}

TGGraphicControl* placeLine(TGDataPanel& panel, const Placing& at) {
  auto* e = new TGLineShape(panel.Owner());
  // The line runs the way it was dragged; a click gives the kind's own.
  LineStyle style = at.reportPanel ? LineStyle::Horizontal : LineStyle::Vertical;
  const QLine drag = panel.LastDrag();
  const QRect& dragged = at.dragged;
  // The last drag counts only when its normalized box equals at.dragged. For example, a drag from
  // (10,40) to (60,20) has left 10, top 20, width 50 and height 20; any other box, as from a
  // click, keeps the default style.
  const bool fromDrag = std::min(drag.x1(), drag.x2()) == dragged.left() &&
                        std::min(drag.y1(), drag.y2()) == dragged.top() && std::abs(drag.dx()) == dragged.width() &&
                        std::abs(drag.dy()) == dragged.height();
  if (fromDrag) style = LineStyleOfDrag(drag, style);
  e->SetLineStyle(style);
  made(e);
  panel.PlaceNewElement(e, at.rect);
  return e;
}

template <class Element>
TGGraphicControl* placePlain(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new Element(panel.Owner()));
  panel.PlaceNewElement(e, at.rect);
  return e;
}

TGGraphicControl* placePostNet(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new TGPostNetBarCode(panel.Owner()));
  // The barcode starts bound to the ZIP and STREET fields, and the refresh after placing shows
  // their data.
  e->SetZipCodeField(QStringLiteral("ZIP"));
  e->SetAddressField(QStringLiteral("STREET"));
  panel.PlaceNewElement(e, at.rect);
  panel.RefreshDataValues();
  return e;
}

TGGraphicControl* placeIntelligentMail(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new TGIntelligentMailBarCode(panel.Owner()));
  // The saved Intelligent Mail defaults are read from the settings before the field names are set.
  e->TakeDefaults(data::readIntelligentMailDefaults(data::Settings()));
  e->SetZipCodeField(QStringLiteral("ZIP"));
  e->SetAddressField(QStringLiteral("STREET"));
  panel.PlaceNewElement(e, at.rect);
  // Kept inside the label before the data and the dialog come in.
  e->KeepInsideLabel();
  panel.RefreshDataValues();
  // Cancelling the dialog cancels the placing: a code with unchecked
  // identifiers would print nothing.
  if (!EditSettings(*e)) {
    panel.DiscardElement(e);
    return nullptr;
  }
  return e;
}

template <class Symbol>
TGGraphicControl* placeSymbolBarCode(TGDataPanel& panel, const Placing& at) {
  TGSymbolBarCode* e = made(new Symbol(panel.Owner()));
  // A click (or a small drag) gives the kind's own size.
  QRect box = at.dragged;
  // For example, a 20×40 drag is narrower than 25, so the kind's own size is used, while 30×15
  // keeps the dragged box.
  if (box.width() < 25 || box.height() < 15) box.setSize(e->StoredBounds().size());
  panel.PlaceNewElement(e, box);
  // Placed near an edge it is moved onto the label, as far as the label
  // allows: a symbol cut at the edge cannot be read.
  const QSize sheet = panel.SheetSize();
  QRect r = e->StoredBounds();
  // Each axis is clamped the same way: on a sheet 300 wide, a symbol 80 wide at left 260 moves to
  // min(260, 220) = 220; one wider than the sheet goes to 0.
  r.moveLeft(std::max(0, std::min(r.left(), sheet.width() - r.width())));
  r.moveTop(std::max(0, std::min(r.top(), sheet.height() - r.height())));
  // The bounds are set only when the clamp moved them.
  if (r != e->StoredBounds()) e->SetStoredBounds(r);
  panel.RefreshDataValues();
  // Cancelling the dialog cancels the placing: a symbol needs something to carry.
  if (!EditSettings(*e)) {
    panel.DiscardElement(e);
    return nullptr;
  }
  return e;
}

template <class Stamp>
TGGraphicControl* placeStamp(TGDataPanel& panel, const Placing& at) {
  auto* e = made(new Stamp(panel.Owner()));
  e->ApplyFont(panel.PanelFont());
  panel.PlaceNewElement(e, at.rect);
  e->AutoSize();
  return e;
}

// The first barcode bars of the Intelligent Mail element's own screen picture.
const QImage& intelligentMailGlyph() {
  // Copied once from the top-left 22×14 pixels of the element's picture, then shared by every
  // call.
  static const QImage glyph = TGIntelligentMailBarCode::BarcodePicture().copy(0, 0, 22, 14);
  return glyph;
}

// A mask of both the header and the footer band, for kinds that may sit in either.
constexpr unsigned kHeaderOrFooter = kHeaderBand | kFooterBand;

const std::vector<ElementKind>& kindsTable() {
  // Three kinds share TGLabelShapes and three share Trpshapes, one for each shape. Table order is
  // the palette's order among equal states and decides which kind a lookup by class finds first.
  static std::vector<ElementKind> kinds = {
      {.className = "TGPLabel", .place = placeText,
       .states = {L::psLabel, E::psLabel, R::psLabel},
       .button = "DrawLabelButton", .hint = "Text tool", .glyph = "A",
       .menu = menus::text},
      {.className = "TGPDLabel", .place = placeDataField,
       .states = {L::psDataLabel, E::psDataLabel, R::psDataLabel},
       .button = "DrawFieldButton", .hint = "Database Field tool", .glyph = "[F]",
       .reportPressBands = kDetailBand, .reportBands = kDetailBand,
       .reportBandMessage = "This object may only be used in the detail band",
       .menu = menus::dataField},
      {.className = "TGCounterLabel", .place = placeCounter,
       .states = {L::psCounterLabel, no, no},
       .button = "DrawCounterbutton", .hint = "Counter tool", .glyph = "#",
       .menu = menus::counter},
      {.className = "TGSymbolLabel", .place = placeSymbol,
       .states = {L::psSymbolLabel, no, R::psSymbolLabel},
       .button = "DrawSymbolButton", .hint = "Symbol tool", .glyph = "\u2663", .reportGlyph = "\u2605",
       .menu = menus::symbol},
      {.className = "TGDateTimeLabel", .place = placeStamp<TGDateTimeLabel>, .states = {no, no, R::psDateTime},
       .button = "DrawDateTimeButton", .hint = "Date Time Tool", .glyph = "\u231A",
       .reportPressBands = kHeaderBand, .reportBands = kHeaderOrFooter,
       .reportBandMessage = "This object may only be used in the header or footer bands",
       .menu = menus::dateTime},
      {.className = "TGPageNumberLabel", .place = placeStamp<TGPageNumberLabel>, .states = {no, no, R::psPageNumber},
       .button = "DrawPageNumberButton", .hint = "Page Number Tool", .glyph = "#",
       .reportPressBands = kHeaderBand, .reportBands = kHeaderOrFooter,
       .reportBandMessage = "This object may only be used in the header or footer bands",
       .menu = menus::singleLine},
      {.className = "TGMultiLineLabel", .place = placeMultiLine, .states = {L::psMultiLineLabel, E::psMultiLineLabel, no},
       .button = "DrawMLTextButton", .hint = "Multi-line text tool", .glyph = "\u2261",
       .menu = menus::multiLineText},
      {.className = "TGDMultiLineLabel", .place = placeMemo,
       .states = {L::psMultiLineDataLabel, no, R::psMultiLineDataLabel},
       .button = "DrawMemoFieldButton", .hint = "Database Memo Field tool", .glyph = "[M]",
       .reportButton = false, .reportPressBands = kMemoBand, .reportBands = kMemoBand,
       .reportBandMessage = "This object may only be used in the memo band",
       .menu = menus::memoField},
      {.className = "TGDMultiLineAddressLabel", .place = placeAddress, .states = {L::psAddressLabel, E::psAddressLabel, no},
       .button = "DrawAddressButton", .hint = "Database Mailing Address tool", .glyph = "\u2709",
       .menu = menus::addressBlock},
      {.className = "TGImage", .place = placePlain<TGImage>,
       .states = {L::psImage, E::psImage, R::psImage},
       .button = "DrawImageButton", .hint = "Clip Art Tool", .glyph = "\u263A",
       .reportPressBands = kHeaderBand, .reportBands = kHeaderBand,
       .reportBandMessage = "This object may only be used in the header band",
       .menu = menus::picture},
      {.className = "TGLabelShapes", .place = placeShape<TGLabelShapes, ShapeType::Rectangle>, .states = {L::psRectangle, E::psRectangle, no},
       .button = "DrawRectanglebutton", .hint = "Rectangle tool", .glyph = "\u25AD",
       .menu = menus::shape},
      {.className = "TGLabelShapes", .place = placeShape<TGLabelShapes, ShapeType::Ellipse>, .states = {L::psEllipse, E::psEllipse, no},
       .button = "DrawEllipseButton", .hint = "Ellipse tool", .glyph = "\u25CB",
       .menu = menus::shape},
      {.className = "TGLabelShapes", .place = placeShape<TGLabelShapes, ShapeType::RoundRect>,
       .states = {L::psRoundRectangle, E::psRoundRectangle, no},
       .button = "DrawRoundrectbutton", .hint = "Round Rectangle tool", .glyph = "\u25A2",
       .menu = menus::shape},
      {.className = "Trpshapes", .place = placeShape<Trpshapes, ShapeType::Rectangle>, .states = {no, no, R::psRectangle},
       .button = "DrawRectanglebutton", .hint = "Rectangle tool", .glyph = "\u25AD",
       .menu = menus::shape},
      {.className = "Trpshapes", .place = placeShape<Trpshapes, ShapeType::Ellipse>, .states = {no, no, R::psEllipse},
       .button = "DrawEllipseButton", .hint = "Ellipse tool", .glyph = "\u25CB",
       .menu = menus::shape},
      {.className = "Trpshapes", .place = placeShape<Trpshapes, ShapeType::RoundRect>, .states = {no, no, R::psRoundRectangle},
       .button = "DrawRoundrectbutton", .hint = "Round Rectangle tool", .glyph = "\u25A2",
       .menu = menus::shape},
      {.className = "TGLineShape", .place = placeLine,
       .states = {L::psLine, E::psLine, R::psLine},
       .button = "DrawLinebutton", .hint = "Line Tool", .glyph = "\u2571",
       .menu = menus::line},
      {.className = "TGPostNetBarCode", .place = placePostNet, .states = {L::psPostNetBarCode, E::psPostNetBarCode, no},
       .button = "DrawPostNetBarCodeButton", .hint = "Postnet Barcode tool", .glyph = "\u2503\u2502\u2503"},
      {.className = "TGFIMBarCode", .place = placePlain<TGFIMBarCode>, .states = {no, E::psFIMBarCode, no},
       .button = "DrawFIMBarcodeButton", .hint = "FIM Barcode tool", .glyph = "FIM",
       .menu = menus::fimMark},
      {.className = "TGIntelligentMailBarCode", .place = placeIntelligentMail,
       .states = {L::psIntelligentMailBarCode, E::psIntelligentMailBarCode, no},
       .button = "DrawIntelligentMailBarCodeButton", .hint = "Intelligent Mail Barcode tool", .glyph = "IMb",
       .picture = intelligentMailGlyph,
       .menu = menus::intelligentMail},
      {.className = "TGReturnAddressLabel", .place = placeReturnAddress, .states = {no, E::psReturnAddress, no},
       .button = "DrawReturnAddressButton", .hint = "Return Address tool", .glyph = "\u2302",
       .menu = menus::returnAddress},
      {.className = "TGCode128BarCode", .place = placeSymbolBarCode<TGCode128BarCode>, .states = {L::psCode128BarCode, no, no},
       .button = "DrawCode128Button", .hint = "Code 128 barcode tool", .glyph = "|||",
       .menu = menus::symbolBarcode},
      {.className = "TGQRCodeBarCode", .place = placeSymbolBarCode<TGQRCodeBarCode>, .states = {L::psQRCode, no, no},
       .button = "DrawQRCodeButton", .hint = "QR code tool", .glyph = "QR",
       .menu = menus::symbolBarcode},
  };
  // Copies noun and make from the classes list by name; a kind whose class the list lacks keeps
  // the values it was declared with.
  for (ElementKind& k : kinds)
    if (const ElementClass* c = FindElementClass(QLatin1String(k.className))) {
      k.noun = c->noun;
      k.make = c->make;
    }
  return kinds;
}

}  // namespace

const std::vector<ElementKind>& ElementKinds() { return kindsTable(); }

const ElementKind* FindElementKind(const QString& className) {
  // Returns the first kind of that class: for "TGLabelShapes" that is the rectangle, not the
  // ellipse or the rounded rectangle.
  for (const ElementKind& k : ElementKinds())
    if (className == QLatin1String(k.className)) return &k;
  return nullptr;
}

const ElementKind* KindForState(PanelKind panel, int state) {
  // A state of zero or below belongs to no kind; the selection tool's state is 0.
  if (state <= 0) return nullptr;
  for (const ElementKind& k : ElementKinds())
    if (k.stateOn(panel) == state) return &k;
  return nullptr;
}

std::vector<PaletteTool> PaletteOf(PanelKind panel) {
  std::vector<const ElementKind*> offered;
  for (const ElementKind& k : ElementKinds())
    if (k.offeredOn(panel) && (panel != PanelKind::Report || k.reportButton)) offered.push_back(&k);
  // The stable sort orders the tools by this panel's state and keeps table order among equal
  // states.
  std::stable_sort(offered.begin(), offered.end(),
                   [panel](const ElementKind* a, const ElementKind* b) { return a->stateOn(panel) < b->stateOn(panel); });
  // The selection tool always comes first, with state 0, ahead of every kind.
  std::vector<PaletteTool> tools = {{"Pointerbutton", "Selection tool", "\u2196", 0}};
  for (const ElementKind* k : offered) {
    // On report panels a kind's reportGlyph, where it has one (as the symbol does), replaces its
    // usual glyph.
    const char* glyph = panel == PanelKind::Report && k->reportGlyph ? k->reportGlyph : k->glyph;
    tools.push_back({k->button, k->hint, glyph, k->stateOn(panel), k->picture});
  }
  return tools;
}

}  // namespace design
