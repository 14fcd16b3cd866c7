// CoordinatesDisplay: the "Left:" and "Top:" captions of a designer window,
// shared by every designer. They show in inches, as the layout will print,
// where the pointer stands on a panel, or while elements are selected where
// the selection stands (the frame being dragged or keyed while it moves),
// whatever the panel's zoom.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QPointF>

class QHBoxLayout;

namespace design {

class TGBasePanel;

// Where `p` (a point on `panel` at its zoom), or the panel's selection
// when it has one, stands on the sheet at 100 %: inches from its top-left.
QPointF DesignPosition(const TGBasePanel& panel, QPoint p);

class CoordinatesDisplay {
 public:
  // The captions are made as children of `window`; AddTo places them.
  explicit CoordinatesDisplay(QWidget* window);

  void AddTo(QHBoxLayout* line);
  // Shows DesignPosition; `originLeft` inches are added to the left (where
  // the panel's left edge stands on the window's ruler).
  void Show(const TGBasePanel& panel, QPoint p, double originLeft = 0);

  QLabel *LeftCaption, *TopCaption;
};

}  // namespace design
