/*
 * Holds one static table of the element classes and the lookups over it. Each entry pairs a stored
 * class name with a noun for messages, a factory that builds a bare element, and a bit mask of the
 * layout kinds that hold it. The names list, the name lookup, both registration functions and
 * DescribeElement all walk this same table in order, so an entry added here reaches each of them.
 * Every lookup is a linear search by exact name.
 */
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

// One instantiation per element class gives a plain function pointer of the type
// ElementClass::make expects; the element is made with the owner it is passed.
template <class Element>
TGGraphicControl* make(QObject* owner) {
  return new Element(owner);
}

// One bit per PanelKind, shifted by the enum's value, so a mask such as L | R means labels and
// report bands; heldBy tests the same bit.
constexpr unsigned L = 1u << unsigned(PanelKind::Label);
constexpr unsigned E = 1u << unsigned(PanelKind::Envelope);
constexpr unsigned R = 1u << unsigned(PanelKind::Report);

}  // namespace

const std::vector<ElementClass>& ElementClasses() {
  // A function-local static, built on the first call and shared by every later one.
  static const std::vector<ElementClass> classes = {
      {"TGPLabel", "text", make<TGPLabel>, L | E | R},
      {"TGPDLabel", "data field", make<TGPDLabel>, L | E | R},
      {"TGCounterLabel", "counter", make<TGCounterLabel>, L},
      {"TGSymbolLabel", "symbol", make<TGSymbolLabel>, L | R},
      {"TGDateTimeLabel", "date and time", make<TGDateTimeLabel>, R},
      {"TGPageNumberLabel", "page number", make<TGPageNumberLabel>, R},
      {"TGMultiLineLabel", "multi-line text", make<TGMultiLineLabel>, L | E},
      {"TGDMultiLineLabel", "memo field", make<TGDMultiLineLabel>, L | R},
      {"TGDMultiLineAddressLabel", "address block", make<TGDMultiLineAddressLabel>, L | E},
      {"TGImage", "picture", make<TGImage>, L | E | R},
      {"TGLabelShapes", "shape", make<TGLabelShapes>, L | E},
      {"Trpshapes", "shape", make<Trpshapes>, R},
      {"TGLineShape", "line", make<TGLineShape>, L | E | R},
      {"TGPostNetBarCode", "POSTNET barcode", make<TGPostNetBarCode>, L | E},
      {"TGFIMBarCode", "FIM mark", make<TGFIMBarCode>, E},
      {"TGIntelligentMailBarCode", "Intelligent Mail barcode", make<TGIntelligentMailBarCode>, L | E},
      {"TGReturnAddressLabel", "return address", make<TGReturnAddressLabel>, E},
      {"TGCode128BarCode", "Code 128 barcode", make<TGCode128BarCode>, L},
      {"TGQRCodeBarCode", "QR code", make<TGQRCodeBarCode>, L},
  };
  return classes;
}

std::vector<QString> ElementClassNames() {
  std::vector<QString> names;
  for (const ElementClass& c : ElementClasses()) names.push_back(QLatin1String(c.className));
  return names;
}

// Returns the first entry whose name matches exactly, case included; null when none does.
const ElementClass* FindElementClass(const QString& className) {
  for (const ElementClass& c : ElementClasses())
    if (className == QLatin1String(c.className)) return &c;
  return nullptr;
}

void RegisterElementClasses() {
  for (const ElementClass& c : ElementClasses()) RegisterElementClass(QLatin1String(c.className), c.make);
}

// Registers only the classes whose mask has this panel's bit: for PanelKind::Envelope,
// TGFIMBarCode (E) is registered but TGCounterLabel (L only) is not.
void RegisterElementClasses(PanelKind panel) {
  for (const ElementClass& c : ElementClasses())
    if (c.heldBy(panel)) RegisterElementClass(QLatin1String(c.className), c.make);
}

QString DescribeElement(const TGGraphicControl& e) {
  const ElementClass* kind = FindElementClass(e.ClassName());
  const QString noun = kind ? QString::fromLatin1(kind->noun) : QStringLiteral("element");
  QString detail;
  // The casts are tried in this order, and the first that succeeds gives the detail: a field's or
  // a memo's description, else a text's caption in quotes, else the first line of a multi-line
  // text in quotes.
  if (auto* field = dynamic_cast<const TGPDLabel*>(&e)) detail = field->DataFieldDescript();
  else if (auto* memo = dynamic_cast<const TGDMultiLineLabel*>(&e)) detail = memo->DataFieldDescript();
  else if (auto* text = dynamic_cast<const TGPLabel*>(&e)) detail = QLatin1Char('"') + text->Caption() + QLatin1Char('"');
  else if (auto* lines = dynamic_cast<const TGMultiLineLabel*>(&e))
    if (!lines->Items().isEmpty()) detail = QLatin1Char('"') + lines->Items().first() + QLatin1Char('"');
  // For example, a data field described "Last Name" gives "the data field Last Name", a multi-line
  // text with no lines gives "the multi-line text", and a class the list lacks, with no detail,
  // gives "the element".
  return QStringLiteral("the ") + noun + (detail.isEmpty() ? QString() : QLatin1Char(' ') + detail);
}

}  // namespace design
