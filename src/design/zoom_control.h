// ZoomControl: the zoom of a designer window, shared by every designer
// whatever number of panels it shows: the "-" and "+" buttons with the
// percent between them, steps of 0.1 between the window's lowest and
// highest factor, and the keypad's minus and plus. The window says what a
// new factor does to its panels (Apply); the factor itself lives here.
#pragma once

#include <QLabel>
#include <QObject>
#include <QToolButton>
#include <functional>

class QHBoxLayout;
class QKeyEvent;

namespace design {

// The factors a designer zooms between unless its kind says otherwise.
constexpr double kZoomLowest = 0.4, kZoomHighest = 1.6;

class ZoomControl : public QObject {
  Q_OBJECT

 public:
  // The buttons are made as children of `window`; AddTo places them.
  ZoomControl(QWidget* window, double lowest, double highest);

  // "-", the percent and "+", in this order, on `bar`.
  void AddTo(QHBoxLayout* bar);
  double Zoom() const { return zoom_; }
  // Takes the factor as it is (no limits, no steps) and applies it.
  void SetZoom(double factor);
  // The keypad's minus and plus zoom out and in; true when the key was one of them.
  bool KeyReleased(const QKeyEvent& event);

  // Scales the window's panels to the factor (zoom is no change to save).
  std::function<void(double)> Apply;

  QToolButton *ZoomOutButton, *ZoomInButton;
  QLabel* ZoomCaption;

 public slots:
  void ZoomIn();
  void ZoomOut();

 private:
  double lowest_, highest_;
  double zoom_ = 1.0;
};

}  // namespace design
