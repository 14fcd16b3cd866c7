/*
 * Builds and keeps the context menu of each design element. BuildMenu makes one MenuHolder per
 * element, parented to it and registered in a static table keyed by the element's pointer. It
 * fills the holder's QMenu with the common entries, then adds the kind's entries through the
 * function the element kinds' table names for the class, and returns the same menu on every later
 * call. ElementMenuBuilder appends entries and routes their actions with the element as context
 * object. For each checkable entry it keeps a closure that refreshes the check; these closures run
 * once when the menu is built and again each time it is about to show.
 */
#include "element_menus.h"

#include <QAction>
#include <QHash>
#include <QMenu>

#include "design/element_forms.h"
#include "design/element_kinds.h"
#include "design/elements/address_label.h"
#include "design/elements/counter_label.h"
#include "design/elements/data_label.h"
#include "design/elements/fim_element.h"
#include "design/elements/image_element.h"
#include "design/elements/imail_element.h"
#include "design/elements/multiline_label.h"
#include "design/elements/return_address_label.h"
#include "design/elements/shape_elements.h"
#include "design/elements/stamp_labels.h"
#include "design/elements/symbol_element.h"
#include "design/elements/symbol_label.h"
#include "design/forms/form_support.h"

namespace design {

namespace {

// The menu of one element, a child of the element so that it goes with it.
class MenuHolder : public QObject {
 public:
  // Registering in the constructor and removing in the destructor keeps the table in step with the
  // element: as a QObject child of the element, the holder is deleted with it, and its entry is
  // removed then.
  explicit MenuHolder(TGGraphicControl* element) : QObject(element), element_(element) { holders().insert(element, this); }
  ~MenuHolder() override { holders().remove(element_); }

  // A function-local static table, made on first use, with at most one holder per element, since
  // BuildMenu looks here before making one.
  static QHash<const TGGraphicControl*, MenuHolder*>& holders() {
    static QHash<const TGGraphicControl*, MenuHolder*> all;
    return all;
  }

  QMenu menu;
  // The "Locked" entry, kept so that LockedEntryOf can hand it out; null until BuildMenu sets it.
  QAction* locked = nullptr;
  std::vector<std::function<void()>> opening;  // the checks set as the menu opens

 private:
  const TGGraphicControl* element_;
};

// QHash::value gives a null pointer for an element with no menu yet, which BuildMenu, MenuOf and
// LockedEntryOf all treat as not built.
MenuHolder* holderOf(const TGGraphicControl* e) { return MenuHolder::holders().value(e); }

// Null when the element is not of that class, so each kind's function adds nothing to an element
// of another class.
template <class Element>
Element* as(TGGraphicControl& e) {
  return dynamic_cast<Element*>(&e);
}

// "Alignment": "Left", "Center", "Right", each checked when it is the element's.
template <class Element>
void alignmentMenu(Element& e, ElementMenuBuilder& m) {
  m.sub(QStringLiteral("Alignment"));
  // Each value is captured by copy into both lambdas, so entry i still reads and sets values[i]
  // after these local arrays are gone.
  const char* captions[] = {"Left", "Center", "Right"};
  const TextAlignment values[] = {TextAlignment::LeftJustify, TextAlignment::Center, TextAlignment::RightJustify};
  for (int i = 0; i < 3; ++i)
    m.addCheck(QString::fromLatin1(captions[i]), [&e, v = values[i]] { return e.Alignment() == v; },
               [&e, v = values[i]] {
                 e.SetAlignment(v);
                 e.NotifyChanged();
               });
  m.end();
}

// Single-line text: its font, 3D effects, alignment and background.
void labelEntries(TGBaseLabel& e, ElementMenuBuilder& m) {
  m.separator();
  // Font and Alignment appear only for labels that offer font entries; 3D Effects, Background
  // Color and Transparent appear for every label passed here.
  if (e.OffersFontEntries()) m.add(QStringLiteral("Font"), [&e] { ChooseFont(e); });
  m.add(QStringLiteral("3D Effects"), [&e] {
    // The element is marked changed only when the effects dialog reports a change.
    if (EditEffects(e)) e.NotifyChanged();
  });
  if (e.OffersFontEntries()) alignmentMenu(e, m);
  m.add(QStringLiteral("Background Color"), [&e] {
    // Cancelling the colour choice leaves the label as it was; picking one also turns transparency
    // off, so the new colour shows.
    if (auto c = chooseColor(e.BackColor())) {
      e.SetBackColor(*c);
      e.SetTransparent(false);
      e.Repaint();
    }
  });
  m.addCheck(QStringLiteral("Transparent"), [&e] { return e.Transparent(); }, [&e] { e.SetTransparent(!e.Transparent()); });
}

// "Rotation" of free text, data fields and counters.
void rotationMenu(TGBaseLabel& e, ElementMenuBuilder& m) {
  m.separator();
  m.sub(QStringLiteral("Rotation"));
  const char* captions[] = {"No Rotation", "90 Degrees", "180 Degrees", "270 Degrees"};
  // Entry i sets the angle to i * 90, giving 0, 90, 180 and 270 degrees.
  for (int i = 0; i < 4; ++i) m.add(QString::fromLatin1(captions[i]), [&e, i] { e.SetAngle(i * 90); });
  m.end();
}

// Multi-line text: along the width, or turned to run up or down.
void rotationMenu(TGMultiLineBaseLabel& e, ElementMenuBuilder& m) {
  m.separator();
  m.sub(QStringLiteral("Rotation"));
  // Multi-line text has no 180-degree entry, so the angles come from this table rather than from
  // the index.
  const struct {
    const char* caption;
    int angle;
  } entries[] = {{"No Rotation", 0}, {"90 Degrees", 90}, {"270 Degrees", 270}};
  for (const auto& r : entries) m.add(QString::fromLatin1(r.caption), [&e, angle = r.angle] { e.SetAngle(angle); });
  m.end();
}

void multiLineEntries(TGMultiLineBaseLabel& e, ElementMenuBuilder& m) {
  m.separator();
  m.add(QStringLiteral("Font"), [&e] { ChooseFont(e); });
  alignmentMenu(e, m);
}

void wordWrapEntry(TGMultiLineBaseLabel& e, ElementMenuBuilder& m) {
  m.addCheck(QStringLiteral("Word Wrap"), [&e] { return e.WordWrap(); }, [&e] { e.SetWordWrap(!e.WordWrap()); });
}

// "Line Thickness": ten entries "1 Point" to "10 Point", each setting the pen width.
template <class Element>
void thicknessMenu(Element& e, ElementMenuBuilder& m) {
  m.sub(QStringLiteral("Line Thickness"));
  // Entry i is checked when the pen width equals i, and it carries i as the action's data.
  // Choosing it copies the pen, changes only the width and writes the pen back.
  for (int i = 1; i <= 10; ++i)
    m.addCheck(QString::number(i) + QStringLiteral(" Point"), [&e, i] { return e.Pen().width == i; }, [&e, i] {
       ElementPen pen = e.Pen();
       pen.width = i;
       e.SetPen(pen);
       e.NotifyChanged();
     })->setData(i);
  m.end();
}

}  // namespace

void ElementMenuBuilder::separator() { menu_->addSeparator(); }

QAction* ElementMenuBuilder::add(const QString& caption, std::function<void()> action) {
  // The element is the context object of the connection, so the action's lambda is disconnected
  // when the element is destroyed.
  return menu_->addAction(caption, &element_, std::move(action));
}

QAction* ElementMenuBuilder::addCheck(const QString& caption, std::function<bool()> checked,
                                      std::function<void()> action) {
  QAction* entry = menu_->addAction(caption);
  entry->setCheckable(true);
  QObject::connect(entry, &QAction::triggered, &element_, std::move(action));
  // The refresh closure is only stored here. BuildMenu runs the whole list once all entries exist
  // and again on each aboutToShow, so the checks follow changes made elsewhere.
  opening_.push_back([entry, checked = std::move(checked)] { entry->setChecked(checked()); });
  return entry;
}

void ElementMenuBuilder::sub(const QString& caption) {
  // Submenus nest one level deep: top_ keeps only the menu that was current at this call, and
  // end() returns to it.
  top_ = menu_;
  menu_ = menu_->addMenu(caption);
}

void ElementMenuBuilder::end() { menu_ = top_; }

QMenu* BuildMenu(TGGraphicControl* e) {
  // A second call returns the existing menu, so each element's entries are added only once.
  if (MenuHolder* built = holderOf(e)) return &built->menu;
  auto* holder = new MenuHolder(e);
  ElementMenuBuilder m(holder->menu, *e, holder->opening);
  m.add(QStringLiteral("Bring To Front"), [e] { e->BringToFront(); });
  m.add(QStringLiteral("Send To Back"), [e] { e->SendToBack(); });
  m.add(QStringLiteral("Cut"), [e] { e->Cut(); });
  m.add(QStringLiteral("Copy"), [e] { e->Copy(); });
  m.add(QStringLiteral("Delete"), [e] { e->Delete(); });
  m.add(QStringLiteral("Clone"), [e] { e->Clone(); });
  m.separator();
  // The entry inverts the switch itself; its own check follows the switch.
  holder->locked = m.addCheck(QStringLiteral("Locked"), [e] { return e->Locked(); }, [e] {
    e->ToggleLocked();
    if (QAction* locked = LockedEntryOf(e)) locked->setChecked(e->Locked());
  });
  m.add(QStringLiteral("Unselectable"), [e] { e->MakeUnselectable(); });
  m.separator();
  m.add(QStringLiteral("Center Vertically"), [e] { e->CenterVertically(); });
  m.add(QStringLiteral("Center Horizontally"), [e] { e->CenterHorizontally(); });
  // Kind entries come after the common ones. A class missing from the table, or a kind with no
  // menu function, gets only the common entries.
  if (const ElementKind* kind = FindElementKind(e->ClassName()); kind && kind->menu) kind->menu(*e, m);
  // The checks are set once now, so they are right before the menu first opens, and again before
  // each showing. The holder is the context object, so that connection goes with it.
  for (const auto& check : holder->opening) check();
  QObject::connect(&holder->menu, &QMenu::aboutToShow, holder, [holder] {
    for (const auto& check : holder->opening) check();
  });
  return &holder->menu;
}

QMenu* MenuOf(const TGGraphicControl* e) {
  MenuHolder* holder = holderOf(e);
  return holder ? &holder->menu : nullptr;
}

QAction* LockedEntryOf(const TGGraphicControl* e) {
  MenuHolder* holder = holderOf(e);
  return holder ? holder->locked : nullptr;
}

namespace menus {

// Any TGBaseLabel gets the shared label entries; an element of another class gets none.
void singleLine(TGGraphicControl& element, ElementMenuBuilder& m) {
  if (auto* e = as<TGBaseLabel>(element)) labelEntries(*e, m);
}

void text(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGPLabel>(element);
  if (!e) return;
  labelEntries(*e, m);
  m.separator();
  m.add(QStringLiteral("Text"), [e] { EditText(*e); });
  rotationMenu(*e, m);
}

void dataField(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGPDLabel>(element);
  if (!e) return;
  labelEntries(*e, m);
  m.separator();
  m.add(QStringLiteral("Field"), [e] { ChooseField(*e); });
  // On a label-printer roll the field runs along the label's long side.
  rotationMenu(*e, m);
}

void counter(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGCounterLabel>(element);
  if (!e) return;
  labelEntries(*e, m);
  m.separator();
  m.add(QStringLiteral("Counter Settings"), [e] { EditSettings(*e); });
  rotationMenu(*e, m);
}

void symbol(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGSymbolLabel>(element);
  if (!e) return;
  labelEntries(*e, m);
  m.separator();
  m.add(QStringLiteral("Symbol Selector"), [e] { SelectSymbol(*e); });
}

void dateTime(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGDateTimeLabel>(element);
  if (!e) return;
  labelEntries(*e, m);
  m.separator();
  m.sub(QStringLiteral("Date Format"));
  const char* dateCaptions[] = {"No Date", "Windows Short Date", "Windows Long Date"};
  // The index is cast to DateFormat, and below to TimeFormat, so the captions must follow those
  // enums' values 0 to 2.
  for (int i = 0; i < 3; ++i) m.add(QString::fromLatin1(dateCaptions[i]), [e, i] { e->SetDateFormat(DateFormat(i)); });
  m.end();
  m.sub(QStringLiteral("Time Format"));
  const char* timeCaptions[] = {"No Time", "Windows Short Time", "Windows Long Time"};
  for (int i = 0; i < 3; ++i) m.add(QString::fromLatin1(timeCaptions[i]), [e, i] { e->SetTimeFormat(TimeFormat(i)); });
  m.end();
}

void multiLineText(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGMultiLineLabel>(element);
  if (!e) return;
  multiLineEntries(*e, m);
  m.separator();
  m.add(QStringLiteral("Text"), [e] { EditText(*e); });
  wordWrapEntry(*e, m);
}

void memoField(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGDMultiLineLabel>(element);
  if (!e) return;
  multiLineEntries(*e, m);
  m.separator();
  m.add(QStringLiteral("Memo Field"), [e] { ChooseMemoField(*e); });
  wordWrapEntry(*e, m);
}

void addressBlock(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGDMultiLineAddressLabel>(element);
  if (!e) return;
  multiLineEntries(*e, m);
  m.separator();
  m.add(QStringLiteral("Address Layout"), [e] {
    // Only a confirmed layout edit goes on. It refreshes the panel's data so the block is filled
    // with the new layout, then marks the element changed; an element with no panel skips the
    // refresh.
    if (!EditLayout(*e)) return;
    if (e->Panel()) e->Panel()->refreshData();
    e->NotifyChanged();
  });
  // A label-printer roll's label is long and narrow: the address runs along it.
  rotationMenu(*e, m);
}

void returnAddress(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGReturnAddressLabel>(element);
  if (!e) return;
  multiLineEntries(*e, m);
  m.separator();
  m.add(QStringLiteral("Return Address..."), [e] { EditReturnAddress(*e); });
  wordWrapEntry(*e, m);
}

void picture(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGImage>(element);
  if (!e) return;
  m.separator();
  m.add(QStringLiteral("Load Image From Disk"), [e] { LoadImageFromDisk(*e); });
  m.separator();
  // Both switches flip the current value and repaint at once; neither marks the element changed.
  m.addCheck(QStringLiteral("Stretch to Fit"), [e] { return e->Stretch(); }, [e] {
    e->SetStretch(!e->Stretch());
    e->Repaint();
  });
  m.addCheck(QStringLiteral("AutoSize"), [e] { return e->AutoSize(); }, [e] {
    e->SetAutoSize(!e->AutoSize());
    e->Repaint();
  });
}

void shape(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGLabelShapes>(element);
  if (!e) return;
  m.separator();
  m.add(QStringLiteral("Background Color"), [e] {
    // Copies the brush, changes only its colour and writes it back, then turns transparency off so
    // that the fill shows; cancelling changes nothing.
    if (auto c = chooseColor(e->Brush().color)) {
      ElementBrush brush = e->Brush();
      brush.color = *c;
      e->SetBrush(brush);
      e->NotifyChanged();
      e->SetTransparent(false);
      e->Repaint();
    }
  });
  m.add(QStringLiteral("Line Color"), [e] {
    if (auto c = chooseColor(e->Pen().color)) {
      ElementPen pen = e->Pen();
      pen.color = *c;
      e->SetPen(pen);
      e->NotifyChanged();
    }
  });
  thicknessMenu(*e, m);
  m.separator();
  m.addCheck(QStringLiteral("Transparent"), [e] { return e->Transparent(); }, [e] { e->SetTransparent(!e->Transparent()); });
  // Only shapes that are rounded when the menu is built get the rounding entries.
  if (e->Shape() == ShapeType::RoundRect || e->Shape() == ShapeType::RoundSquare) {
    m.separator();
    m.sub(QStringLiteral("Degree of Rounding"));
    // Seven entries, 20 % to 80 % in steps of ten, each setting that rounding percentage.
    for (int p = 20; p <= 80; p += 10)
      m.add(QString::number(p) + QStringLiteral(" %"), [e, p] {
        e->SetRoundPerc(p);
        e->NotifyChanged();
      });
    m.end();
  }
}

void line(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGLineShape>(element);
  if (!e) return;
  m.separator();
  m.sub(QStringLiteral("Style"));
  const char* captions[] = {"Horizontal", "Vertical", "Angled Sloping Up", "Angled Sloping Down"};
  for (int i = 0; i < 4; ++i)
    m.addCheck(QString::fromLatin1(captions[i]), [e, i] { return int(e->GetLineStyle()) == i; }, [e, i] {
      e->NotifyChanged();
      e->SetLineStyle(LineStyle(i));
    });
  m.end();
  m.add(QStringLiteral("Color"), [e] {
    if (auto c = chooseColor(e->Pen().color)) {
      e->NotifyChanged();
      ElementPen pen = e->Pen();
      pen.color = *c;
      e->SetPen(pen);
    }
  });
  thicknessMenu(*e, m);
  m.separator();
  m.add(QStringLiteral("Stretch To Edges"), [e] { e->StretchToEdges(); });
}

void fimMark(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGFIMBarCode>(element);
  if (!e) return;
  m.separator();
  const char* captions[] = {"Set FIM to Type A", "Set FIM to Type B", "Set FIM to Type C"};
  // The FIM types sit directly in the menu rather than in a submenu; the entry whose index equals
  // the current type's value is checked.
  for (int i = 0; i < 3; ++i)
    m.addCheck(QString::fromLatin1(captions[i]), [e, i] { return int(e->FIMType()) == i; }, [e, i] {
      e->NotifyChanged();
      e->SetFIMType(FimType(i));
    });
}

void intelligentMail(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGIntelligentMailBarCode>(element);
  if (!e) return;
  m.separator();
  m.add(QStringLiteral("Intelligent Mail Settings"), [e] { EditSettings(*e); });
}

void symbolBarcode(TGGraphicControl& element, ElementMenuBuilder& m) {
  auto* e = as<TGSymbolBarCode>(element);
  if (!e) return;
  m.separator();
  m.add(QStringLiteral("Barcode Settings"), [e] { EditSettings(*e); });
}

}  // namespace menus

}  // namespace design
