/*
 * ThumbStyle sits over the application's style: the base style draws each control, and then a
 * scroll bar gets a darker rounded thumb painted over its slider. markScrollThumbs gives both bars
 * of an area one shared instance, owned by the area.
 */
#include "scroll_thumbs.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace platform {

namespace {

// Over the application's style: only the thumb is drawn anew.
class ThumbStyle : public QProxyStyle {
 public:
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_ScrollBar) return;
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // When the minimum equals the maximum there is nothing to scroll, so the thumb is left as the
    // base style drew it.
    if (!bar || bar->minimum == bar->maximum) return;
    // The thumb is inset 2.5 px on every side, so a slider 5 px or less across has no area and is
    // skipped.
    const QRectF thumb = QRectF(subControlRect(control, option, SC_ScrollBarSlider, widget)).adjusted(2.5, 2.5, -2.5, -2.5);
    if (thumb.width() <= 0 || thumb.height() <= 0) return;
    // The thumb shows darker only while the slider itself is being pressed.
    const bool held = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QColor(0x60, 0x60, 0x60));
    painter->setBrush(held ? QColor(0x70, 0x70, 0x70) : QColor(0x90, 0x90, 0x90));
    painter->drawRoundedRect(thumb, 3, 3);
    painter->restore();
  }
};

}  // namespace

void markScrollThumbs(QAbstractScrollArea& area) {
  auto* style = new ThumbStyle;
  // setStyle does not take ownership, so parenting the style to the area deletes it along with the
  // area.
  style->setParent(&area);
  area.verticalScrollBar()->setStyle(style);
  area.horizontalScrollBar()->setStyle(style);
}

}  // namespace platform
