#include "new_layout.h"

#include <cmath>

#include "design/graphic_control.h"
#include "design/panel_kinds.h"
#include "design/screen_ppi.h"

namespace labels {

void addFirstAddressBlock(design::TGLabelPanel& panel) {
  const QRect area(5, 5, panel.width() - 15, panel.height() - 15);
  panel.SetPanelState(design::TGLabelPanel::psAddressLabel);
  panel.CreateElementInRect(area);
  // The block sizes itself to the current record's lines, which are none
  // while the address file is empty or absent: it is to fill the label
  // whatever record is at hand.
  if (!panel.elements().empty())
    panel.elements().back()->SetBounds(area.left(), area.top(), area.width(), area.height());
  panel.SetPanelState(design::TGLabelPanel::psPointing);
}

void startNewLayout(design::TGLabelPanel& panel, const LabelStock& stock) {
  const double ppi = design::PixelsPerInch();
  panel.resize(int(std::nearbyint(ppi * stock.lblWidth)), int(std::nearbyint(ppi * stock.lblHeight)));
  panel.SetShape(stock.lblShape == "SR"   ? design::LabelShape::Rectangle
                 : stock.lblShape == "EL" ? design::LabelShape::Ellipse
                                          : design::LabelShape::RoundRect);
  addFirstAddressBlock(panel);
}

}  // namespace labels
