#include "data_panel.h"

#include <algorithm>
#include <cstdlib>

#include "element_kinds.h"
#include "selection_handle.h"
#include "elements/shape_elements.h"

namespace design {

TGDataPanel::TGDataPanel(QObject* owner, QWidget* parent) : TGBasePanel(owner, parent) {}

void TGDataPanel::SetDisplayDataValues(bool value) {
  displayValues_ = value;
  RefreshDataValues();
}

void TGDataPanel::RefreshDataValues() {
  if (!DataSet() || !DataSet()->isOpen()) return;
  Document().RefreshDataValues();
  processPendingEvents();
}

std::optional<std::string> TGDataPanel::fieldText(const std::string& name) const {
  return Document().fieldText(name);
}

std::optional<long> TGDataPanel::recordNumber() const { return Document().recordNumber(); }

const std::vector<DataField>& TGDataPanel::dataFields() const { return Document().dataFields(); }

LineStyle LineStyleOfDrag(QLine drag, LineStyle click) {
  const int dx = drag.dx(), dy = drag.dy();
  if (std::abs(dx) < 3 && std::abs(dy) < 3) return click;
  // Within about 22 degrees of level or upright it is level or upright.
  if (std::abs(dy) * 12 <= std::abs(dx) * 5) return LineStyle::Horizontal;
  if (std::abs(dx) * 12 <= std::abs(dy) * 5) return LineStyle::Vertical;
  // Up and to the right (or down and to the left) slopes up.
  return (dx > 0) != (dy > 0) ? LineStyle::AngleSlopingUp : LineStyle::AngleSlopingDown;
}

int TGDataPanel::FieldSize(const std::string& name) const { return DataSet() ? DataSet()->fieldSize(name) : 0; }

TGGraphicControl* TGDataPanel::CreateKind(const ElementKind& kind, QRect rect, bool reportPanel) {
  if (!RoomForElements(1)) return nullptr;
  const QRect dragged = rect;
  if (rect.width() < 25) rect.setWidth(50);
  if (rect.height() < 15) rect.setHeight(15);
  TGGraphicControl* e = kind.place(*this, Placing{rect, dragged, reportPanel});
  // The new element is the one the keys and the menu act on next, not what
  // was selected before it (Delete must not take that one).
  if (e && !e->Unselectable()) {
    Handle()->ClearSelection();
    Handle()->Select(e);
    Handle()->LeaveMouse();
    update();
  }
  return e;
}

}  // namespace design
