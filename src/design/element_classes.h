// Registers element kinds with the class registry: all of them, for the
// readers that need them all (the layout tool), or the ones a panel kind
// names; and what the user calls an element of each kind.
#pragma once

#include <QStringList>

namespace design {

class TGGraphicControl;

void RegisterElementClasses();
void RegisterElementClasses(const QStringList& classNames);

// An element as messages name it: "the address block", "the data field
// Last Name", "the text "Dear friend"".
QString DescribeElement(const TGGraphicControl& element);

}  // namespace design
