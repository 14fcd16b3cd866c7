// The element kinds' table: each panel kind's states name its kinds once and
// in palette order, the designers' palettes come from it, every class it
// names is made as that class, and the every-kind fixture covers it all.
#include <gtest/gtest.h>

#include <QSet>

#include "at_ppi.h"
#include "design/element_classes.h"
#include "design/element_kinds.h"
#include "design/element_registry.h"
#include "design/panel_kinds.h"
#include "every_kind.h"
#include "fake_panel.h"

using namespace design;

TEST(ElementKinds, EachPanelKindNamesItsKindsOnceInPaletteOrder) {
  for (PanelKind panel : {PanelKind::Label, PanelKind::Envelope, PanelKind::Report}) {
    std::vector<int> states;
    for (const ElementKind& k : ElementKinds())
      if (k.offeredOn(panel)) states.push_back(k.stateOn(panel));
    std::sort(states.begin(), states.end());
    for (std::size_t i = 0; i < states.size(); ++i) EXPECT_EQ(states[i], int(i) + 1) << "panel kind " << int(panel);
    for (int state = 1; state <= int(states.size()); ++state) EXPECT_NE(KindForState(panel, state), nullptr);
    EXPECT_EQ(KindForState(panel, 0), nullptr);

    const std::vector<PaletteTool> palette = PaletteOf(panel);
    ASSERT_FALSE(palette.empty());
    EXPECT_STREQ(palette.front().name, "Pointerbutton");
    EXPECT_EQ(palette.front().state, 0);
    QSet<QString> buttons;
    for (std::size_t i = 1; i < palette.size(); ++i) {
      EXPECT_EQ(palette[i].state, int(i)) << palette[i].name;
      EXPECT_FALSE(buttons.contains(QLatin1String(palette[i].name))) << palette[i].name;
      buttons.insert(QLatin1String(palette[i].name));
    }
  }
  // The names the Parts give the states are the table's states.
  EXPECT_STREQ(KindForState(PanelKind::Label, TGLabelPanel::psAddressLabel)->className, "TGDMultiLineAddressLabel");
  EXPECT_STREQ(KindForState(PanelKind::Envelope, TEnvelopePanel::psFIMBarCode)->className, "TGFIMBarCode");
  EXPECT_STREQ(KindForState(PanelKind::Report, TReportPanel::psRectangle)->className, "Trpshapes");
  EXPECT_STREQ(KindForState(PanelKind::Label, TGLabelPanel::psRectangle)->className, "TGLabelShapes");
  // The report's memo field is made in the memo band only and has no button.
  EXPECT_EQ(PaletteOf(PanelKind::Report).size(), std::size_t(TReportPanel::psMultiLineDataLabel));
  EXPECT_STREQ(PaletteOf(PanelKind::Label)[TGLabelPanel::psCode128BarCode].name, "DrawCode128Button");
}

TEST(ElementKinds, EveryClassIsMadeAsItselfAndRead) {
  designtest::AtPpi at(96);
  RegisterElementClasses();
  QObject owner;
  for (const QString& className : ElementClassNames()) {
    const ElementKind* kind = FindElementKind(className);
    ASSERT_NE(kind, nullptr);
    std::unique_ptr<TGGraphicControl> made(kind->make(&owner));
    EXPECT_EQ(made->ClassName(), className);
    std::unique_ptr<TGGraphicControl> read(CreateRegisteredElement(className, &owner));
    ASSERT_NE(read, nullptr) << className.toStdString();
    EXPECT_EQ(read->ClassName(), className);
    EXPECT_TRUE(DescribeElement(*made).startsWith(QStringLiteral("the ") + QLatin1String(kind->noun)));
  }
  EXPECT_EQ(FindElementKind(QStringLiteral("TNope")), nullptr);
}

TEST(ElementKinds, TheEveryKindFixtureBuildsEveryClassOfTheTable) {
  designtest::AtPpi at(96);
  designtest::FakePanel panel;
  const auto all = designtest::everyKind(&panel.owner, &panel);
  QSet<QString> built, table;
  for (const TGGraphicControl* e : all) built.insert(e->ClassName());
  for (const QString& c : ElementClassNames()) table.insert(c);
  EXPECT_EQ(built, table);
  EXPECT_EQ(table.size(), 19);
}

// The designers' table and the classes' list name the same classes, and a
// panel kind offers exactly the classes its kind of layout holds: a class
// added to one without the other fails here.
TEST(ElementKinds, TheDesignersTableAndTheClassListAgree) {
  QSet<QString> kinds, classes;
  for (const ElementKind& k : ElementKinds()) {
    kinds.insert(QLatin1String(k.className));
    const ElementClass* c = FindElementClass(QLatin1String(k.className));
    ASSERT_NE(c, nullptr) << k.className;
    EXPECT_EQ(k.make, c->make) << k.className;
    EXPECT_STREQ(k.noun, c->noun);
  }
  for (const ElementClass& c : ElementClasses()) {
    classes.insert(QLatin1String(c.className));
    for (PanelKind panel : {PanelKind::Label, PanelKind::Envelope, PanelKind::Report}) {
      bool offered = false;
      for (const ElementKind& k : ElementKinds())
        offered = offered || (QLatin1String(k.className) == QLatin1String(c.className) && k.offeredOn(panel));
      EXPECT_EQ(offered, c.heldBy(panel)) << c.className << " on panel kind " << int(panel);
    }
  }
  EXPECT_EQ(kinds, classes);
}
