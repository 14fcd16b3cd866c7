#include "element_classes.h"

#include "element_registry.h"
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

namespace design {

namespace {

template <class Element>
TGGraphicControl* make(QObject* owner) {
  return new Element(owner);
}

struct ElementClass {
  const char* name;
  TGGraphicControl* (*factory)(QObject*);
  const char* noun;  // what the user calls it
};

const ElementClass kClasses[] = {
    {"TGPLabel", make<TGPLabel>, "text"},
    {"TGPDLabel", make<TGPDLabel>, "data field"},
    {"TGCounterLabel", make<TGCounterLabel>, "counter"},
    {"TGSymbolLabel", make<TGSymbolLabel>, "symbol"},
    {"TGDateTimeLabel", make<TGDateTimeLabel>, "date and time"},
    {"TGPageNumberLabel", make<TGPageNumberLabel>, "page number"},
    {"TGMultiLineLabel", make<TGMultiLineLabel>, "multi-line text"},
    {"TGDMultiLineLabel", make<TGDMultiLineLabel>, "memo field"},
    {"TGDMultiLineAddressLabel", make<TGDMultiLineAddressLabel>, "address block"},
    {"TGImage", make<TGImage>, "picture"},
    {"TGLabelShapes", make<TGLabelShapes>, "shape"},
    {"Trpshapes", make<Trpshapes>, "shape"},
    {"TGLineShape", make<TGLineShape>, "line"},
    {"TGPostNetBarCode", make<TGPostNetBarCode>, "POSTNET barcode"},
    {"TGFIMBarCode", make<TGFIMBarCode>, "FIM mark"},
    {"TGIntelligentMailBarCode", make<TGIntelligentMailBarCode>, "Intelligent Mail barcode"},
    {"TGReturnAddressLabel", make<TGReturnAddressLabel>, "return address"},
    {"TGCode128BarCode", make<TGCode128BarCode>, "Code 128 barcode"},
    {"TGQRCodeBarCode", make<TGQRCodeBarCode>, "QR code"},
};

}  // namespace

void RegisterElementClasses() {
  for (const ElementClass& c : kClasses) RegisterElementClass(QLatin1String(c.name), c.factory);
}

void RegisterElementClasses(const QStringList& names) {
  for (const ElementClass& c : kClasses)
    if (names.contains(QLatin1String(c.name))) RegisterElementClass(QLatin1String(c.name), c.factory);
}

QString DescribeElement(const TGGraphicControl& e) {
  QString noun = QStringLiteral("element");
  for (const ElementClass& c : kClasses)
    if (e.ClassName() == QLatin1String(c.name)) noun = QString::fromLatin1(c.noun);
  QString detail;
  if (auto* field = dynamic_cast<const TGPDLabel*>(&e)) detail = field->DataFieldDescript();
  else if (auto* memo = dynamic_cast<const TGDMultiLineLabel*>(&e)) detail = memo->DataFieldDescript();
  else if (auto* text = dynamic_cast<const TGPLabel*>(&e)) detail = QLatin1Char('"') + text->Caption() + QLatin1Char('"');
  else if (auto* lines = dynamic_cast<const TGMultiLineLabel*>(&e))
    if (!lines->Items().isEmpty()) detail = QLatin1Char('"') + lines->Items().first() + QLatin1Char('"');
  return QStringLiteral("the ") + noun + (detail.isEmpty() ? QString() : QLatin1Char(' ') + detail);
}

}  // namespace design
