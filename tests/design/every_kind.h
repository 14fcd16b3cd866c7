// One element of every class of the element classes' list, each with values
// other than its defaults, for the layout round trip, the layout tool, the
// element menus and the layout document's checks.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <vector>

#include "design/element_menus.h"
#include "design/element_classes.h"
#include "design/elements/address_label.h"
#include "design/elements/base_label.h"
#include "design/elements/counter_label.h"
#include "design/elements/data_label.h"
#include "design/elements/fim_element.h"
#include "design/elements/image_element.h"
#include "design/elements/imail_element.h"
#include "design/elements/multiline_label.h"
#include "design/elements/postnet_element.h"
#include "design/elements/return_address_label.h"
#include "design/elements/shape_elements.h"
#include "design/elements/stamp_labels.h"
#include "design/elements/symbol_element.h"
#include "design/elements/symbol_label.h"

namespace designtest {

// A 3 x 2 picture with a different colour in every pixel.
inline QImage smallPicture() {
  QImage image(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, qRgb(40 * x, 100 * y, 200));
  return image;
}

// Values other than the defaults for each class of the element classes'
// list, in its order (free text twice: level and turned). Every class of the
// list needs an entry here, and every entry a class there: a kind added to
// the program without its values (or a list entry) fails the tests that
// build this fixture; element_kinds_test checks the designers' table
// against the list.
struct KindValues {
  const char* className;
  int left, top;
  std::function<void(design::TGGraphicControl*)> set;
};

template <class Element>
std::function<void(design::TGGraphicControl*)> as(std::function<void(Element*)> set) {
  return [set](design::TGGraphicControl* e) { set(static_cast<Element*>(e)); };
}

inline std::vector<KindValues> kindValues() {
  using namespace design;
  return {
      {"TGPLabel", 10, 20, as<TGPLabel>([](TGPLabel* text) {
         text->SetAlignment(TextAlignment::Center);
         text->SetDepthHighlight(2);
         text->SetDepthShadow(3);
         text->SetDirectionHighlight(5);
         text->SetDirectionShadow(4);
         text->SetColorHighlight(0x030201);
         text->SetColorShadow(0x800000);
         text->SetCaption(QStringLiteral("Hello \u00e9t\u00e9"));
         ElementFont serif = ElementFont::of(QStringLiteral("Times New Roman"), 12);
         serif.bold = serif.italic = true;
         serif.color = 0x0000FF;
         text->SetFont(serif);
         text->SetTransparent(false);
         text->SetBackColor(0x00FFFF);
         text->SetLocked(true);
       })},
      {"TGPLabel", 400, 20, as<TGPLabel>([](TGPLabel* turned) {
         turned->SetCaption(QStringLiteral("Up"));
         turned->SetAngle(90);
         turned->SetUnselectable(true);
       })},
      {"TGPDLabel", 10, 60, as<TGPDLabel>([](TGPDLabel* field) {
         field->SetDataFieldName(QStringLiteral("LNAME"));
         field->SetDataFieldDescript(QStringLiteral("Last Name"));
         field->SetLengthOfText(20);
         field->ClearData();
       })},
      {"TGCounterLabel", 10, 100, as<TGCounterLabel>([](TGCounterLabel* counter) {
         counter->SetTextBefore(QStringLiteral("No. "));
         counter->SetTextAfter(QStringLiteral("!"));
         counter->SetStartingnumber(1000);
         counter->SetRepeatEach(3);
         counter->SetLeadingZeros(6);
       })},
      {"TGSymbolLabel", 200, 100, as<TGSymbolLabel>([](TGSymbolLabel* symbol) {
         ElementFont symbols = symbol->Font();
         symbols.pitch = FontPitch::Variable;
         symbol->SetFont(symbols);
         symbol->SetCaption(QStringLiteral("J"));
       })},
      {"TGDateTimeLabel", 10, 140, as<TGDateTimeLabel>([](TGDateTimeLabel* stamp) {
         stamp->SetDateFormat(DateFormat::Long);
         stamp->SetTimeFormat(TimeFormat::Short);
       })},
      {"TGPageNumberLabel", 300, 140,
       as<TGPageNumberLabel>([](TGPageNumberLabel* page) { page->SetAlignment(TextAlignment::RightJustify); })},
      {"TGMultiLineLabel", 10, 180, as<TGMultiLineLabel>([](TGMultiLineLabel* lines) {
         lines->SetItems({QStringLiteral("first line"), QString(256, u'x'), QString()});
         lines->SetAutoSizeFlag(true);
         lines->SetAlignment(TextAlignment::RightJustify);
         lines->SetWordWrap(true);
       })},
      {"TGDMultiLineLabel", 10, 240, as<TGDMultiLineLabel>([](TGDMultiLineLabel* memo) {
         memo->SetDataFieldName(QStringLiteral("MEMO"));
         memo->SetDataFieldDescript(QStringLiteral("MEMO"));
         memo->SetWordWrap(true);
         memo->ClearData();
       })},
      {"TGDMultiLineAddressLabel", 10, 300, as<TGDMultiLineAddressLabel>([](TGDMultiLineAddressLabel* address) {
         AddressOptions options;
         options.useTitle = false;
         options.usePhone = true;
         options.zip = ZipPlace::BeforeCountry;
         options.upperCase = true;
         address->SetOptions(options);
       })},
      {"TGImage", 300, 300, as<TGImage>([](TGImage* image) {
         image->SetPicture(LayoutPicture::fromImage(smallPicture()));
         image->SetAutoSize(true);
       })},
      {"TGLabelShapes", 300, 200, as<TGLabelShapes>([](TGLabelShapes* shape) {
         ElementBrush brush;
         brush.color = 0xC0C0C0;
         shape->SetBrush(brush);
         shape->SetTransparent(true);
         ElementPen pen;
         pen.color = 0x030201;
         pen.width = 3;
         pen.style = 1;
         pen.mode = 14;
         shape->SetPen(pen);
         shape->SetRoundPerc(40);
         shape->SetShape(ShapeType::RoundRect);
       })},
      {"Trpshapes", 350, 200, as<Trpshapes>([](Trpshapes* reportShape) { reportShape->SetShape(ShapeType::Ellipse); })},
      {"TGLineShape", 400, 200, as<TGLineShape>([](TGLineShape* line) {
         line->SetLineStyle(LineStyle::AngleSlopingDown);
         ElementPen thick;
         thick.width = 5;
         line->SetPen(thick);
       })},
      {"TGPostNetBarCode", 10, 400, as<TGPostNetBarCode>([](TGPostNetBarCode* postnet) {
         postnet->SetZipCodeField(QStringLiteral("ZIP"));
         postnet->SetAddressField(QStringLiteral("STREET"));
         postnet->SetBarCodeType(PostNetType::NineDigit);
       })},
      {"TGFIMBarCode", 400, 400, as<TGFIMBarCode>([](TGFIMBarCode* fim) { fim->SetFIMType(FimType::B); })},
      {"TGIntelligentMailBarCode", 10, 440, as<TGIntelligentMailBarCode>([](TGIntelligentMailBarCode* imb) {
         imb->SetBarcodeIdentifier(QStringLiteral("01"));
         imb->SetServiceType(QStringLiteral("234"));
         imb->SetMailerIdentifier(QStringLiteral("912345678"));
         imb->SetSerialSource(ImbSerialSource::Field);
         imb->SetSerialField(QStringLiteral("CODES"));
         imb->SetSerialStart(40000);
         imb->SetZipCodeField(QStringLiteral("ZIP"));
         imb->SetAddressField(QStringLiteral("STREET2"));
         imb->SetRoutingCode(ImbRouting::NineDigit);
         imb->SetHumanReadable(true);
       })},
      {"TGReturnAddressLabel", 300, 20, as<TGReturnAddressLabel>([](TGReturnAddressLabel* sender) {
         sender->SetAlignment(TextAlignment::Center);
         ElementFont small = ElementFont::of(QStringLiteral("Arial"), 8);
         small.italic = true;
         sender->SetFont(small);
       })},
      {"TGCode128BarCode", 200, 480, as<TGCode128BarCode>([](TGCode128BarCode* code) {
         code->SetSource(SymbolSource::Field);
         code->SetDataFieldName(QStringLiteral("CODES"));
         code->SetDataFieldDescript(QStringLiteral("Codes"));
         code->SetHumanReadable(false);
       })},
      {"TGQRCodeBarCode", 400, 480, as<TGQRCodeBarCode>([](TGQRCodeBarCode* qr) {
         qr->SetSource(SymbolSource::Text);
         qr->SetText(QStringLiteral("https://example.org/\u00e9"));
       })},
  };
}

// One element of every class of the element kinds' table, made as the
// layout reader makes it, with the values above: named Component0,
// Component1, ... in `owner`, placed on `panel`; with their menus, as a
// designer makes them, unless `menus` is false.
// The elements alone, as a layout read to print holds them (no menus).
inline std::vector<design::TGGraphicControl*> everyKindElements(QObject* owner, design::ElementPanel* panel) {
  using namespace design;
  std::vector<TGGraphicControl*> all;
  const std::vector<KindValues> values = kindValues();
  for (const KindValues& v : values)
    if (!FindElementClass(QLatin1String(v.className)))
      ADD_FAILURE() << "the element classes' list has no " << v.className;
  for (const QString& className : ElementClassNames()) {
    bool given = false;
    for (const KindValues& v : values) {
      if (className != QLatin1String(v.className)) continue;
      given = true;
      TGGraphicControl* e = FindElementClass(className)->make(owner);
      e->SetName(QStringLiteral("Component%1").arg(all.size()));
      e->SetPanel(panel);
      e->SetBounds(v.left, v.top, e->Width(), e->Height());
      EXPECT_EQ(e->ClassName(), className) << "the table makes another class for " << className.toStdString();
      v.set(e);
      all.push_back(e);
    }
    if (!given) ADD_FAILURE() << "the every-kind fixture gives no values to " << className.toStdString();
  }
  return all;
}

// The elements with their menus, as a designer holds them.
inline std::vector<design::TGGraphicControl*> everyKind(QObject* owner, design::ElementPanel* panel,
                                                        bool menus = true) {
  std::vector<design::TGGraphicControl*> all = everyKindElements(owner, panel);
  if (menus)
    for (design::TGGraphicControl* e : all) design::BuildMenu(e);
  return all;
}

}  // namespace designtest
