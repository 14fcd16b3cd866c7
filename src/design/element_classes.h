// The element classes a layout can hold, one entry each: the class a layout
// stores, what the user calls an element of it, how the layout reader makes
// one, and which kinds of layout (labels, envelopes, report bands) hold it.
// The reader's class registry and the messages that name elements read this
// list; it needs no widget. What a designer offers of each class (palette,
// placing, menu) is the element kinds' table (element_kinds.h), whose
// entries name these classes.
#pragma once

#include <QString>
#include <vector>

class QObject;

namespace design {

class TGGraphicControl;

// The kinds of layout, which are also the panel kinds that design them.
enum class PanelKind { Label, Envelope, Report };

struct ElementClass {
  const char* className;  // as layouts store it: "TGPDLabel"
  const char* noun;       // what messages call an element of it: "data field"
  // A bare element, as the layout reader makes it before reading its properties.
  TGGraphicControl* (*make)(QObject* owner);
  // The kinds of layout that hold it, as bits (1 << PanelKind).
  unsigned layouts;

  bool heldBy(PanelKind kind) const { return layouts & (1u << unsigned(kind)); }
};

// Every class, in the order of the element kinds' table.
const std::vector<ElementClass>& ElementClasses();
// The classes' names, in that order.
std::vector<QString> ElementClassNames();
// The entry of a class; null for a class the list lacks.
const ElementClass* FindElementClass(const QString& className);

// Registers the classes with the class registry: all of them, for the
// readers that need them all (the layout tool), or those a kind of layout holds.
void RegisterElementClasses();
void RegisterElementClasses(PanelKind panel);

// An element as messages name it: "the address block", "the data field
// Last Name", "the text "Dear friend"".
QString DescribeElement(const TGGraphicControl& element);

}  // namespace design
