// The element base: change notification from bounds, zoom, centring, the
// selection marks, the element menu and its switches, cloning's selection
// rule, and the space-only trimming of the data elements.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "design/element_menus.h"
#include "design/graphic_control.h"
#include "fake_panel.h"

using design::TGGraphicControl;
using designtest::FakePanel;

namespace {

// Lists a menu's entries by their texts, with "-" for each separator, so a whole menu can be
// compared against one expected list.
QStringList captions(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}

}  // namespace

// The first add only records the bounds, and setting equal bounds counts nothing. A real move
// counts one change and one refit. While the panel prints, or while a layout is being read, the
// setters store values without raising events.
TEST(GraphicControl, BoundsReportChangesOnlyWhenTheyChange) {
  FakePanel panel;
  TGGraphicControl* e = panel.add(10, 20, 40, 30);
  EXPECT_EQ(panel.changes, 0) << "the first report only records the bounds";
  e->SetBounds(10, 20, 40, 30);
  EXPECT_EQ(panel.changes, 0);
  EXPECT_EQ(panel.refits, 0);
  e->SetLeft(11);
  EXPECT_EQ(panel.changes, 1);
  EXPECT_EQ(panel.refits, 1);
  panel.isPrinting = true;
  e->SetTop(5);
  EXPECT_EQ(panel.changes, 1) << "no change events while printing";
  panel.isPrinting = false;
  // In reading mode the width, Locked and Unselectable are all stored silently. The Locked menu
  // entry is not checked either, as the last expectation shows.
  e->SetReading(true);
  e->SetWidth(99);
  e->SetLocked(true);
  e->SetUnselectable(true);
  EXPECT_EQ(panel.changes, 1) << "reading a layout only stores values";
  EXPECT_FALSE(design::LockedEntryOf(e)->isChecked());
}

// The screen rectangle is the stored one zoomed and rounded half to even;
// zooming back shows the stored rectangle again, not the rounded one.
TEST(GraphicControl, ZoomRoundsHalfToEvenAndComesBackToTheStoredBounds) {
  FakePanel panel;
  TGGraphicControl* e = panel.add(3, 5, 41, 10);
  e->SetScale(0.5f);
  EXPECT_EQ(e->BoundsRect(), QRect(2, 2, 20, 5));  // 1.5 -> 2, 2.5 -> 2, 20.5 -> 20
  // StoredBounds keeps the 100 % rectangle, so rounding on screen never builds up over repeated
  // zooms.
  EXPECT_EQ(e->StoredBounds(), QRect(3, 5, 41, 10));
  EXPECT_EQ(panel.changes, 0) << "a zoom is no change to the layout";
  e->SetScale(1.0f);
  EXPECT_EQ(e->BoundsRect(), QRect(3, 5, 41, 10));
  // Bounds set at 100 % become the stored ones as they are. Rescaling to the same 1.0 shows them
  // unchanged.
  e->SetBounds(7, 7, 7, 7);
  e->SetScale(1.0f);
  EXPECT_EQ(e->BoundsRect(), QRect(7, 7, 7, 7));

  // Set on screen while zoomed, only what changed is converted to 100 %:
  // Left 2 at 50 % stands for 3 or 4 alike, and the stored 3 stays.
  e->SetBounds(3, 5, 41, 10);
  e->SetScale(0.5f);
  // Only the width differs from what is shown (21 against 20), so only it is converted: 21 / 0.5 =
  // 42. The left 2, top 2 and height 5 match the screen, so the stored 3, 5 and 10 remain.
  e->SetBounds(2, 2, 21, 5);
  EXPECT_EQ(e->StoredBounds(), QRect(3, 5, 42, 10));
  EXPECT_EQ(e->BoundsRect(), QRect(2, 2, 21, 5));
  e->SetScale(1.0f);
  EXPECT_EQ(e->BoundsRect(), QRect(3, 5, 42, 10));
}

TEST(GraphicControl, CentringOnThePanel) {
  FakePanel panel;
  // Centring uses truncated halves: half the panel's size minus half the element's size. Each
  // centring invalidates the panel once, so two centrings give exactly two invalidations.
  TGGraphicControl* e = panel.add(0, 0, 40, 21);
  e->CenterHorizontally();
  EXPECT_EQ(e->Left(), 30);  // 101 div 2 - 40 div 2
  e->CenterVertically();
  EXPECT_EQ(e->Top(), 30);   // 81 div 2 - 21 div 2
  EXPECT_GE(panel.changes, 2);
  EXPECT_EQ(panel.invalidations, 2);
  // With a null panel, centring has nothing to measure against and leaves Left at 5.
  TGGraphicControl loose(nullptr);
  loose.SetBounds(5, 5, 10, 10);
  loose.CenterHorizontally();  // no panel: nothing happens
  EXPECT_EQ(loose.Left(), 5);
}

TEST(GraphicControl, SelectionMarks) {
  const QRect bounds(10, 20, 40, 30);  // R = (8, 18)-(52, 52)
  // Each mark is 5 by 5 and sits inside R, which is the bounds grown by 2 on every side. The right
  // and bottom squares therefore start at 52 - 5 = 47.
  const std::vector<QRect> corners = {QRect(8, 18, 5, 5), QRect(47, 18, 5, 5), QRect(47, 47, 5, 5),
                                      QRect(8, 47, 5, 5)};
  EXPECT_EQ(TGGraphicControl::MarkSquares(bounds, false), corners);
  std::vector<QRect> all = corners;  // cx = 8 + 22 = 30, cy = 18 + 17 = 35
  // The mid-edge squares start 2 before the centre: 30 - 2 = 28 across and 35 - 2 = 33 down.
  for (QRect r : {QRect(28, 18, 5, 5), QRect(28, 47, 5, 5), QRect(8, 33, 5, 5), QRect(47, 33, 5, 5)}) all.push_back(r);
  EXPECT_EQ(TGGraphicControl::MarkSquares(bounds, true), all);

  FakePanel panel;
  TGGraphicControl* a = panel.add(10, 20, 40, 30);
  TGGraphicControl* b = panel.add(70, 20, 10, 10);
  // Only a is painted onto a fresh white image, so any pixel that is not white comes from a's own
  // marks.
  auto paint = [&] {
    QImage img(100, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    a->Paint(p);
    return img;
  };
  EXPECT_EQ(paint().pixelColor(9, 19), QColor(Qt::white)) << "not selected: no marks";
  // A single selection draws red marks, including the mid-edge squares.
  panel.select(a);
  QImage one = paint();
  EXPECT_EQ(one.pixelColor(9, 19), QColor(Qt::red));
  EXPECT_EQ(one.pixelColor(30, 19), QColor(Qt::red));
  EXPECT_EQ(one.pixelColor(52, 19), QColor(Qt::white)) << "right edge excluded";
  // Selecting b as well makes a two-element selection: a's marks turn blue, and only the corner
  // squares are drawn.
  panel.select(b);
  QImage two = paint();
  EXPECT_EQ(two.pixelColor(9, 19), QColor(Qt::blue));
  EXPECT_EQ(two.pixelColor(30, 19), QColor(Qt::white)) << "no mid-edge squares for a group";
}

TEST(GraphicControl, MenuEntriesAndSwitches) {
  FakePanel panel;
  TGGraphicControl* e = panel.add(10, 10, 20, 20);
  EXPECT_EQ(captions(design::MenuOf(e)),
            (QStringList{"Bring To Front", "Send To Back", "Cut", "Copy", "Delete", "Clone", "-", "Locked",
                         "Unselectable", "-", "Center Vertically", "Center Horizontally"}));
  // Each trigger of Locked flips the flag and the check mark together, and each flip counts as one
  // change, so two triggers give two changes.
  design::LockedEntryOf(e)->trigger();
  EXPECT_TRUE(e->Locked());
  EXPECT_TRUE(design::LockedEntryOf(e)->isChecked());
  design::LockedEntryOf(e)->trigger();
  EXPECT_FALSE(e->Locked());
  EXPECT_FALSE(design::LockedEntryOf(e)->isChecked());
  EXPECT_EQ(panel.changes, 2);

  panel.select(e);
  design::MenuOf(e)->actions()[8]->trigger();  // "Unselectable" sets, never toggles
  design::MenuOf(e)->actions()[8]->trigger();
  EXPECT_TRUE(e->Unselectable());
  // Becoming unselectable also drops the element from the selection.
  EXPECT_FALSE(panel.isSelected(e));

  TGGraphicControl* other = panel.add(0, 0, 5, 5);
  panel.select(other);
  design::MenuOf(e)->actions()[1]->trigger();  // "Send To Back"
  // Send To Back puts e first in the z-order and clears the whole selection, even though another
  // element was selected.
  EXPECT_EQ(panel.zOrder.front(), e);
  EXPECT_TRUE(panel.selection.empty());
}

TEST(GraphicControl, CloneMovesTheSelectionOnlyFromASelectedElement) {
  FakePanel panel;
  TGGraphicControl* a = panel.add(10, 40, 20, 20);
  TGGraphicControl* b = panel.add(50, 40, 20, 20);
  panel.select(b);
  // a is not selected. Its copy keeps a's left and size, lands at top 65 and goes to the end of
  // the z-order, while b stays the only selection.
  a->Clone();
  TGGraphicControl* copyOfA = panel.zOrder.back();
  EXPECT_NE(copyOfA, a);
  EXPECT_EQ(copyOfA->BoundsRect(), QRect(10, 65, 20, 20));
  EXPECT_EQ(panel.selection, std::vector<TGGraphicControl*>{b});
  // Cloning the selected b moves the selection onto the copy.
  b->Clone();
  EXPECT_EQ(panel.selection, std::vector<TGGraphicControl*>{panel.zOrder.back()});
}

TEST(GraphicControl, TrimmingCountsSpacesOnly) {
  const struct {
    const char* in;
    const char* left;
    const char* right;
    const char* both;
  } cases[] = {
      {"  ab  ", "ab  ", "  ab", "ab"},
      {"\tab\t", "\tab\t", "\tab\t", "\tab\t"},
      {"    ", "", "", ""},
      {"", "", "", ""},
      {" a b ", "a b ", " a b", "a b"},
  };
  // Only the space character is trimmed. Tabs stay, inner spaces stay, and a string of spaces
  // alone becomes empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(design::TrimLeft(QString::fromLatin1(c.in)), QString::fromLatin1(c.left));
    EXPECT_EQ(design::TrimRight(QString::fromLatin1(c.in)), QString::fromLatin1(c.right));
    EXPECT_EQ(design::Trim(QString::fromLatin1(c.in)), QString::fromLatin1(c.both));
  }
}
