#include "window_width.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLayout>
#include <QSpacerItem>
#include <algorithm>

namespace maintenance {

namespace {

// The title bar's buttons and margins beside the title.
constexpr int kTitleBarExtra = 140;

}  // namespace

void keepTitleWhole(QDialog& window, int atLeast) {
  QLayout* layout = window.layout();
  if (!layout) return;
  QFont title = window.font();
  title.setBold(true);
  const int width = std::max(atLeast, QFontMetrics(title).horizontalAdvance(window.windowTitle()) + kTitleBarExtra);
  const QMargins m = layout->contentsMargins();
  layout->addItem(new QSpacerItem(width - m.left() - m.right(), 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
  // The window follows its layout's minimum as faces come and go.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
}

}  // namespace maintenance
