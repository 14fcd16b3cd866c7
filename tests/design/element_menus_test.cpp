// The element menus of every kind, entry by entry, and what a few of their
// commands do (the colour dialog answered through the modal seam).
#include <gtest/gtest.h>

#include <QAction>
#include <QColorDialog>
#include <QMenu>

#include "design/element_menus.h"
#include "answer_form.h"
#include "at_ppi.h"
#include "every_kind.h"
#include "fake_panel.h"

using namespace design;
using designtest::FakePanel;

namespace {

// Separators become "-" so that the expected lists show where they fall.
QStringList entries(const QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}

// Walks path one name per level, taking the first action whose text matches. The last name returns
// its action; any earlier name moves down into that action's submenu.
QAction* entry(const QMenu* menu, const QStringList& path) {
  const QMenu* current = menu;
  for (int i = 0; i < path.size(); ++i)
    for (QAction* a : current->actions())
      if (a->text() == path[i]) {
        if (i == path.size() - 1) return a;
        current = a->menu();
        break;
      }
  // Reached when the last name is never matched.
  return nullptr;
}

// The entries every element menu starts with.
const QStringList kBase = {"Bring To Front", "Send To Back", "Cut", "Copy", "Delete", "Clone", "-", "Locked",
                           "Unselectable", "-", "Center Vertically", "Center Horizontally"};
// The entries single-line text kinds add after kBase.
const QStringList kText = {"-", "Font", "3D Effects", "Alignment", "Background Color", "Transparent"};
// Multi-line kinds add only font and alignment, without 3D effects, background or transparency.
const QStringList kLines = {"-", "Font", "Alignment"};

}  // namespace

TEST(ElementMenus, EntriesOfEveryKind) {
  designtest::AtPpi at(96);
  FakePanel panel;
  const auto all = designtest::everyKind(&panel.owner, &panel);
  // One expected menu per fixture element, in the fixture's order. The fifth, with Symbol Selector
  // and no font entries, is the symbol element.
  const QStringList expected[] = {
      kBase + kText + QStringList{"-", "Text", "-", "Rotation"},                              // free text
      kBase + kText + QStringList{"-", "Text", "-", "Rotation"},                              // turned free text
      kBase + kText + QStringList{"-", "Field", "-", "Rotation"},                             // data field
      kBase + kText + QStringList{"-", "Counter Settings", "-", "Rotation"},                  // counter
      kBase + QStringList{"-", "3D Effects", "Background Color", "Transparent", "-", "Symbol Selector"},
      kBase + kText + QStringList{"-", "Date Format", "Time Format"},                         // date/time
      kBase + kText,                                                                          // page number
      kBase + kLines + QStringList{"-", "Text", "Word Wrap"},                                 // multi-line text
      kBase + kLines + QStringList{"-", "Memo Field", "Word Wrap"},                           // memo
      kBase + kLines + QStringList{"-", "Address Layout", "-", "Rotation"},                   // address block
      kBase + QStringList{"-", "Load Image From Disk", "-", "Stretch to Fit", "AutoSize"},    // picture
      kBase + QStringList{"-", "Background Color", "Line Color", "Line Thickness", "-", "Transparent", "-",
                          "Degree of Rounding"},                                               // rounded rectangle
      kBase + QStringList{"-", "Background Color", "Line Color", "Line Thickness", "-", "Transparent"},  // ellipse
      kBase + QStringList{"-", "Style", "Color", "Line Thickness", "-", "Stretch To Edges"},  // line
  };
  // As many fixture elements are checked as there are expected menus.
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(entries(design::MenuOf(all[i])), expected[i]) << all[i]->ClassName().toStdString();

  // Submenus: four rotation steps, rounding from 20 to 80 % in tens, and line thickness starting
  // at 1 point.
  EXPECT_EQ(entries(entry(design::MenuOf(all[0]), {"Rotation"})->menu()),
            (QStringList{"No Rotation", "90 Degrees", "180 Degrees", "270 Degrees"}));
  EXPECT_EQ(entries(entry(design::MenuOf(all[11]), {"Degree of Rounding"})->menu()),
            (QStringList{"20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %"}));
  EXPECT_EQ(entries(entry(design::MenuOf(all[13]), {"Line Thickness"})->menu()).first(), QStringLiteral("1 Point"));
  EXPECT_EQ(entries(entry(design::MenuOf(all[5]), {"Date Format"})->menu()),
            (QStringList{"No Date", "Windows Short Date", "Windows Long Date"}));
}

TEST(ElementMenus, Commands) {
  designtest::AtPpi at(96);
  FakePanel panel;
  auto* text = panel.place<TGPLabel>();
  // Triggering a submenu action applies its value directly to the element.
  entry(design::MenuOf(text), {"Rotation", "180 Degrees"})->trigger();
  EXPECT_EQ(text->Angle(), 180);
  entry(design::MenuOf(text), {"Transparent"})->trigger();
  EXPECT_FALSE(text->Transparent());
  // Check marks are refreshed on aboutToShow, so it is emitted before a check state is read.
  design::MenuOf(text)->aboutToShow();
  EXPECT_FALSE(entry(design::MenuOf(text), {"Transparent"})->isChecked());
  {
    // Answer handles the next colour dialog by choosing red 1, green 2, blue 3. The scope ends
    // right after the trigger that opens it.
    designtest::Answer<QColorDialog> answer([](QColorDialog& d) { d.setCurrentColor(QColor(1, 2, 3)); });
    text->SetTransparent(true);
    entry(design::MenuOf(text), {"Background Color"})->trigger();
  }
  // Red goes in the low byte, and choosing a background colour also clears the transparency set
  // just before.
  EXPECT_EQ(text->BackColor(), 0x030201u);
  EXPECT_FALSE(text->Transparent());

  auto* shape = panel.place<TGLabelShapes>();
  entry(design::MenuOf(shape), {"Line Thickness", "7 Point"})->trigger();
  EXPECT_EQ(shape->Pen().width, 7);
  design::MenuOf(shape)->aboutToShow();
  // After the refresh, only the thickness in use is checked.
  EXPECT_TRUE(entry(design::MenuOf(shape), {"Line Thickness", "7 Point"})->isChecked());
  EXPECT_FALSE(entry(design::MenuOf(shape), {"Line Thickness", "1 Point"})->isChecked());

  auto* line = panel.place<TGLineShape>();
  entry(design::MenuOf(line), {"Style", "Angled Sloping Up"})->trigger();
  EXPECT_EQ(line->GetLineStyle(), LineStyle::AngleSlopingUp);

  auto* stamp = panel.place<TGDateTimeLabel>();
  // The change count before the format command, so its effect on the panel can be compared.
  const int changes = panel.changes;
  entry(design::MenuOf(stamp), {"Time Format", "Windows Long Time"})->trigger();
  EXPECT_EQ(stamp->GetTimeFormat(), TimeFormat::Long);
  EXPECT_EQ(panel.changes, changes);  // the stamp's formats report no change
}
