#include "new_layout.h"

#include <cmath>

#include "design/graphic_control.h"
#include "design/panel_kinds.h"
#include "design/screen_ppi.h"

namespace labels {

void startNewLayout(design::TGLabelPanel& panel, const LabelStock& stock) {
  const double ppi = design::PixelsPerInch();
  const int width = int(std::nearbyint(ppi * stock.lblWidth));
  const int height = int(std::nearbyint(ppi * stock.lblHeight));
  panel.resize(width, height);
  panel.SetShape(stock.lblShape == "SR"   ? design::LabelShape::Rectangle
                 : stock.lblShape == "EL" ? design::LabelShape::Ellipse
                                          : design::LabelShape::RoundRect);
  panel.SetPanelState(design::TGLabelPanel::psAddressLabel);
  const QRect area(QPoint(5, 5), QPoint(width - 10, height - 10));
  panel.CreateElementInRect(area);
  // Without a record the block sizes itself to no lines; it is to fill the label.
  if (!panel.elements().empty())
    panel.elements().back()->SetBounds(area.left(), area.top(), area.width(), area.height());
  panel.SetPanelState(design::TGLabelPanel::psPointing);
}

}  // namespace labels
