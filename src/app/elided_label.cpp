#include "elided_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace app {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // The label takes the room the line gives it; a long text never widens the window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setWordWrap(false);
}

void ElidedLabel::setFullText(const QString& text) {
  full_ = text;
  setToolTip(text);
  elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void ElidedLabel::elide() {
  const int room = contentsRect().width() - 2 * margin();
  setText(full_.isEmpty() || room <= 0 ? full_ : fontMetrics().elidedText(full_, Qt::ElideRight, room));
}

}  // namespace app
