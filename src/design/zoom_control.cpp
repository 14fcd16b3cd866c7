/*
 * Shows the zoom factor as "-", a percent caption and "+" on the window, and steps it by 0.1
 * between the lowest and highest factor. The buttons, the keypad keys and SetZoom all end in
 * SetZoom, which stores the factor, calls the window's Apply when one is set, and rewrites the
 * caption.
 */
#include "zoom_control.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <cmath>

namespace design {

ZoomControl::ZoomControl(QWidget* window, double lowest, double highest)
    : QObject(window), lowest_(lowest), highest_(highest) {
  // Each button has the same hint as its tooltip and accessible name.
  auto small = [window](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(window);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    return b;
  };
  ZoomOutButton = small("ZoomOutButton", QStringLiteral("-"), QStringLiteral("Zoom out"));
  ZoomCaption = new QLabel(QStringLiteral("100%"), window);
  ZoomCaption->setObjectName(QStringLiteral("ZoomCaption"));
  ZoomCaption->setStyleSheet(QStringLiteral("QLabel { color: navy; }"));
  ZoomCaption->setMinimumWidth(36);
  ZoomCaption->setAlignment(Qt::AlignCenter);
  ZoomInButton = small("ZoomInButton", QStringLiteral("+"), QStringLiteral("Zoom in"));
  connect(ZoomOutButton, &QToolButton::clicked, this, &ZoomControl::ZoomOut);
  connect(ZoomInButton, &QToolButton::clicked, this, &ZoomControl::ZoomIn);
}

void ZoomControl::AddTo(QHBoxLayout* bar) {
  bar->addWidget(ZoomOutButton);
  bar->addWidget(ZoomCaption);
  bar->addWidget(ZoomInButton);
}

void ZoomControl::SetZoom(double factor) {
  zoom_ = factor;
  // The caption still updates when no Apply is set.
  if (Apply) Apply(factor);
  // Rounded to whole percent, so 0.7 shows as "70%".
  ZoomCaption->setText(QString::number(std::lround(factor * 100)) + QLatin1Char('%'));
}

// Steps of 0.1, rounded to the step: ten steps out and in again come back to 100 %.
void ZoomControl::ZoomOut() {
  // The 1e-9 absorbs floating error. With lowest 0.4, a zoom of 0.5 passes (0.5 >= 0.4999999990)
  // and becomes 0.4, while 0.4 itself fails and stays put.
  if (zoom_ >= lowest_ + 0.1 - 1e-9) SetZoom(std::round((zoom_ - 0.1) * 10) / 10);
}

void ZoomControl::ZoomIn() {
  if (zoom_ <= highest_ - 0.1 + 1e-9) SetZoom(std::round((zoom_ + 0.1) * 10) / 10);
}

bool ZoomControl::KeyReleased(const QKeyEvent& event) {
  // Only keypad keys count, so a minus typed on the main keyboard is left to the caller; false
  // also lets the caller handle every other key.
  if (!(event.modifiers() & Qt::KeypadModifier)) return false;
  if (event.key() == Qt::Key_Minus) ZoomOut();
  else if (event.key() == Qt::Key_Plus) ZoomIn();
  else return false;
  return true;
}

}  // namespace design
