// The mechanics every designer window shares: the zoom control's steps,
// limits and keys, and the coordinates, which say in inches at 100 % where
// the pointer or the selection stands whatever the zoom.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cmath>

#include "at_ppi.h"
#include "design/coordinates_display.h"
#include "design/design_screen.h"
#include "design/elements/shape_elements.h"
#include "design/panel_kinds.h"
#include "design/zoom_control.h"
#include "../print/scroll_thumbs_check.h"
#include "platform/home.h"

using namespace design;

namespace {

// A label designer with no settings behind it.
DesignerKind plainKind() {
  DesignerKind k;
  k.caption = QStringLiteral("Label Design Screen");
  k.className = QStringLiteral("TLabelDesignScreen");
  k.palette = {{"Pointerbutton", "Selection tool", "", TGLabelPanel::psPointing}};
  k.makePanel = [](QObject* owner) {
    auto* p = new TGLabelPanel(owner);
    p->resize(252, 96);
    return p;
  };
  return k;
}

class DesignScreenAtZoom : public TDesignScreen {
 public:
  DesignScreenAtZoom() : TDesignScreen(plainKind()) {}
  using TDesignScreen::SetZoom;
};

}  // namespace

TEST(ZoomControl, StepsWithinTheWindowsLimitsAndTheKeypad) {
  QWidget window;
  ZoomControl zoom(&window, 0.5, 1.2);
  QHBoxLayout bar(&window);
  zoom.AddTo(&bar);
  std::vector<double> applied;
  zoom.Apply = [&](double f) { applied.push_back(f); };
  for (int i = 0; i < 8; ++i) zoom.ZoomOut();
  EXPECT_DOUBLE_EQ(zoom.Zoom(), 0.5);
  EXPECT_EQ(zoom.ZoomCaption->text(), "50%");
  EXPECT_EQ(applied.size(), 5u) << "no step below the lowest factor";
  for (int i = 0; i < 10; ++i) zoom.ZoomInButton->click();
  EXPECT_DOUBLE_EQ(zoom.Zoom(), 1.2);
  EXPECT_EQ(zoom.ZoomCaption->text(), "120%");
  // Many steps out and in again come back to exactly 100 %.
  for (int i = 0; i < 2; ++i) zoom.ZoomOutButton->click();
  EXPECT_EQ(zoom.Zoom(), 1.0);

  struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool taken;
    double after;
  };
  const Key keys[] = {
      {Qt::Key_Minus, Qt::KeypadModifier, true, 0.9},
      {Qt::Key_Plus, Qt::KeypadModifier, true, 1.0},
      {Qt::Key_Plus, Qt::NoModifier, false, 1.0},  // the plus of the main keys types
      {Qt::Key_Enter, Qt::KeypadModifier, false, 1.0},
  };
  for (const Key& k : keys) {
    QKeyEvent e(QEvent::KeyRelease, k.key, k.modifiers);
    EXPECT_EQ(zoom.KeyReleased(e), k.taken) << k.key;
    EXPECT_DOUBLE_EQ(zoom.Zoom(), k.after) << k.key;
  }
}

// The pointer at (2.5 inches, 1.25) on the sheet, and a selected element
// at (half an inch, a quarter), read the same at every zoom.
// The white sheet of the label and envelope designers, larger than the view:
// thumbs that stand out beside it (scroll_thumbs_check.h).
TEST(DesignScreen, ScrollThumbsShowWhereTheSheetIs) {
  QTemporaryDir home;
  platform::setHomeFolder(home.path().toStdString() + "/");
  DesignScreenAtZoom d;
  d.Panel()->resize(2400, 1800);
  d.show();
  QApplication::processEvents();
  qvtest::expectThumbsShowWhereThePaperIs(*d.ScrollBox, d.ScrollBox->widget());
  platform::setHomeFolder("");
}

TEST(Coordinates, InInchesAtEveryZoom) {
  designtest::AtPpi at(96);
  QTemporaryDir home;
  platform::setHomeFolder(home.path().toStdString() + "/");
  DesignScreenAtZoom d;
  TGDataPanel& panel = *d.Panel();
  auto* box = new TGLabelShapes(panel.Owner());
  panel.PlaceNewElement(box, QRect(48, 24, 40, 20));
  for (double zoom : {0.4, 0.7, 1.0, 1.3, 1.6}) {
    d.SetZoom(zoom);
    EXPECT_EQ(d.ZoomCaption->text(), QString::number(std::lround(zoom * 100)) + "%");
    panel.clearSelection();
    panel.OnMouseMove(QPoint(int(std::lround(240 * zoom)), int(std::lround(120 * zoom))));
    EXPECT_EQ(d.LeftCaption->text(), "Left: 2.50") << zoom;
    EXPECT_EQ(d.TopCaption->text(), "Top: 1.25") << zoom;
    panel.select(box);
    panel.OnMouseMove(QPoint(1, 1));
    EXPECT_EQ(d.LeftCaption->text(), "Left: 0.50") << zoom;
    EXPECT_EQ(d.TopCaption->text(), "Top: 0.25") << zoom;
    EXPECT_EQ(DesignPosition(panel, QPoint(1, 1)), QPointF(0.5, 0.25)) << zoom;
  }
  platform::setHomeFolder("");
}
