// Zooming the designer: every kind of element keeps its rectangle at 100 %
// however often the panel is zoomed there and back and however often it is
// saved while zoomed; what the user moves at a zoom moves by the distance
// on screen converted to 100 %, and the panel's own commands (clone, paste,
// align, centre, keys) work on the rectangles at 100 %.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <map>

#include "design/element_menus.h"
#include "at_ppi.h"
#include "design/data_panel.h"
#include "design/element_classes.h"
#include "design/elements/address_label.h"
#include "design/elements/base_label.h"
#include "design/elements/counter_label.h"
#include "design/elements/data_label.h"
#include "design/elements/fim_element.h"
#include "design/elements/image_element.h"
#include "design/elements/imail_element.h"
#include "design/elements/multiline_label.h"
#include "design/elements/postnet_element.h"
#include "design/elements/shape_elements.h"
#include "design/elements/symbol_label.h"
#include "design/panel_kinds.h"
#include "panel_events.h"
#include "platform/home.h"

using namespace design;

namespace {

// One address, so that the data elements show real lines and codes.
struct OneAddress : RecordSource {
  std::map<std::string, std::string> values = {
      {"FNAME", "Ada"},   {"LNAME", "Byron"},  {"ORG", "Analytical Engines"}, {"STREET", "12 St James's Square"},
      {"CITY", "London"}, {"STATE", "NY"},     {"ZIP", "12345-6789"},         {"PHONE", "555-0101"}};
  bool isOpen() const override { return true; }
  const std::vector<DataField>& fields() const override {
    made.clear();
    for (const auto& [name, value] : values) made.push_back({name, 'C', QString::fromStdString(name)});
    return made;
  }
  mutable std::vector<DataField> made;
  std::optional<std::string> fieldText(const std::string& name) const override {
    auto it = values.find(name);
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
  std::optional<long> recordNumber() const override { return 7; }
};

// A kind of element, made with values other than its defaults, and the
// rectangle it is put at: odd numbers, which rounding at 40 % and 160 % does
// not give back by itself (3 at 40 % is 1, and 1 back at 100 % is 2).
struct Kind {
  const char* name;
  std::function<TGGraphicControl*(QObject*)> make;
  QRect at;
};

QImage picture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(qRgb(200, 40, 40));
  return image;
}

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"text", [](QObject* o) { auto* e = new TGPLabel(o); e->SetCaption(QStringLiteral("Hello")); return e; },
       {3, 5, 93, 21}},
      {"turned text",
       [](QObject* o) { auto* e = new TGPLabel(o); e->SetCaption(QStringLiteral("Up")); e->SetAngle(90); return e; },
       {13, 3, 21, 61}},
      {"multi-line",
       [](QObject* o) {
         auto* e = new TGMultiLineLabel(o);
         e->SetItems({QStringLiteral("first line"), QStringLiteral("a second, longer line")});
         e->SetWordWrap(true);
         return e;
       },
       {5, 3, 123, 47}},
      {"field",
       [](QObject* o) { auto* e = new TGPDLabel(o); e->SetDataFieldName(QStringLiteral("LNAME")); return e; },
       {3, 13, 77, 19}},
      {"address block", [](QObject* o) { return new TGDMultiLineAddressLabel(o); }, {5, 3, 171, 83}},
      {"counter",
       [](QObject* o) { auto* e = new TGCounterLabel(o); e->SetLeadingZeros(5); return e; },
       {8, 3, 67, 19}},
      {"symbol", [](QObject* o) { return new TGSymbolLabel(o); }, {3, 8, 33, 33}},
      {"rectangle",
       [](QObject* o) { auto* e = new TGLabelShapes(o); e->SetShape(ShapeType::Rectangle); return e; },
       {3, 3, 41, 23}},
      {"ellipse",
       [](QObject* o) { auto* e = new TGLabelShapes(o); e->SetShape(ShapeType::Ellipse); return e; },
       {8, 13, 23, 41}},
      {"rounded rectangle",
       [](QObject* o) { auto* e = new TGLabelShapes(o); e->SetShape(ShapeType::RoundRect); return e; },
       {13, 8, 61, 33}},
      {"line",
       [](QObject* o) {
         auto* e = new TGLineShape(o);
         e->SetLineStyle(LineStyle::Horizontal);
         ElementPen pen;
         pen.width = 3;
         e->SetPen(pen);
         return e;
       },
       {3, 28, 203, 3}},
      {"picture, stretched",
       [](QObject* o) {
         auto* e = new TGImage(o);
         e->SetPicture(LayoutPicture::fromImage(picture(7, 5)));
         e->SetStretch(true);
         return e;
       },
       {3, 3, 53, 33}},
      {"picture, its own size",
       [](QObject* o) {
         auto* e = new TGImage(o);
         e->SetPicture(LayoutPicture::fromImage(picture(33, 13)));
         e->SetAutoSize(true);
         return e;
       },
       {13, 3, 33, 13}},
      {"POSTNET", [](QObject* o) { return new TGPostNetBarCode(o); }, {3, 53, 271, 16}},
      {"Intelligent Mail",
       [](QObject* o) {
         auto* e = new TGIntelligentMailBarCode(o);
         e->SetBarcodeIdentifier(QStringLiteral("00"));
         e->SetServiceType(QStringLiteral("300"));
         e->SetMailerIdentifier(QStringLiteral("567094"));
         e->SetHumanReadable(true);
         return e;
       },
       {13, 23, 283, 14}},
      {"FIM", [](QObject* o) { return new TGFIMBarCode(o); }, {3, 3, 60, 60}},
  };
  return all;
}

struct ZoomTest : ::testing::Test {
  QTemporaryDir home;
  designtest::AtPpi at{96};
  designtest::ManualTicks ticks;
  OneAddress address;
  std::vector<std::unique_ptr<TGLabelPanel>> panels;

  void SetUp() override {
    platform::setHomeFolder(home.path().toStdString() + "/");
    RegisterElementClasses();
  }
  void TearDown() override {
    panels.clear();
    platform::setHomeFolder("");
  }

  // A label of 3.3 by 1.3 inches less a little (the size rounds too).
  TGLabelPanel& newPanel() {
    panels.push_back(std::make_unique<TGLabelPanel>());
    TGLabelPanel& p = *panels.back();
    p.resize(317, 125);
    p.SetDataSet(&address);
    return p;
  }
  TGGraphicControl* place(TGLabelPanel& p, const Kind& kind) {
    TGGraphicControl* e = kind.make(p.Owner());
    e->SetName(QStringLiteral("Component%1").arg(p.elements().size()));  // the name a reloaded element gets
    design::BuildMenu(e);
    p.adopt(e);
    e->SetBounds(kind.at.left(), kind.at.top(), kind.at.width(), kind.at.height());
    p.RefreshDataValues();
    return e;
  }
  // Paints as the screen does: kinds fit themselves to what they show.
  static void paint(TGBasePanel& p) {
    QImage image(p.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    for (TGGraphicControl* e : p.elements()) e->Paint(painter);
  }
  static void zoom(TGBasePanel& p, float scale) {
    p.SetScale(scale);
    paint(p);
    QCoreApplication::processEvents();
  }
  std::string path(const char* name) const { return home.filePath(QString::fromLatin1(name)).toStdString(); }
  static QByteArray bytesOf(const std::string& file) {
    QFile f(QString::fromStdString(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void drag(TGBasePanel& p, QPoint from, QPoint by) {
    designtest::press(&p, from);
    ticks.advance(200);
    designtest::moveTo(&p, from + by);
    designtest::release(&p, from + by);
    QCoreApplication::processEvents();
  }
};

}  // namespace

TEST_F(ZoomTest, TenRoundTripsLeaveEveryElementWhereItWas) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    TGLabelPanel& panel = newPanel();
    TGGraphicControl* e = place(panel, kind);
    paint(panel);  // text and pictures fit themselves at 100 % first
    const QRect stored = e->StoredBounds(), shown = e->BoundsRect();
    EXPECT_EQ(shown, stored);
    QRect shownAt160;
    for (int trip = 0; trip < 10; ++trip) {
      SCOPED_TRACE(trip);
      zoom(panel, 0.4f);
      zoom(panel, 1.6f);
      if (trip == 0) shownAt160 = e->BoundsRect();
      EXPECT_EQ(e->BoundsRect(), shownAt160) << "the same place at 160 % every time";
      EXPECT_EQ(e->StoredBounds(), stored);
      zoom(panel, 1.0f);
      ASSERT_EQ(e->BoundsRect(), shown);
      ASSERT_EQ(e->StoredBounds(), stored);
    }
    EXPECT_EQ(panel.size(), QSize(317, 125)) << "the sheet comes back too";
  }
}

// Saving while zoomed writes what saving at 100 % writes: loaded, zoomed,
// saved and reloaded four times over, nothing has moved or grown.
TEST_F(ZoomTest, SavingWhileZoomedMovesNothing) {
  for (float scale : {1.6f, 0.4f, 0.7f, 1.3f}) {
    for (const Kind& kind : kinds()) {
      SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(scale));
      TGLabelPanel& first = newPanel();
      place(first, kind);
      paint(first);
      first.SaveToFile(path("BIN00001.L"));
      const QByteArray original = bytesOf(path("BIN00001.L"));
      const QRect stored = first.elements()[0]->StoredBounds();

      std::string from = path("BIN00001.L");
      for (int save = 0; save < 4; ++save) {
        SCOPED_TRACE(save);
        TGLabelPanel& panel = newPanel();
        panel.LoadFromFile(from);
        ASSERT_EQ(panel.elements().size(), 1u);
        paint(panel);
        zoom(panel, scale);
        from = path(save % 2 ? "BIN00002.L" : "BIN00003.L");
        panel.SaveToFile(from);
        EXPECT_EQ(panel.GetScale(), scale);
        TGLabelPanel& reread = newPanel();
        reread.LoadFromFile(from);
        ASSERT_EQ(reread.elements().size(), 1u);
        EXPECT_EQ(reread.elements()[0]->StoredBounds(), stored);
        EXPECT_EQ(reread.elements()[0]->BoundsRect(), stored);
      }
      EXPECT_EQ(bytesOf(from), original);
    }
  }
}

// The case that was seen: one session at 160 %, four saves.
TEST_F(ZoomTest, FourSavesInOneSessionAt160) {
  TGLabelPanel& panel = newPanel();
  const Kind& block = kinds()[4];
  ASSERT_STREQ(block.name, "address block");
  TGGraphicControl* e = place(panel, block);
  paint(panel);
  const QRect stored = e->StoredBounds();
  zoom(panel, 1.6f);
  const QRect shown = e->BoundsRect();
  for (int save = 0; save < 4; ++save) {
    panel.SaveToFile(path("BIN00001.L"));
    paint(panel);
    EXPECT_EQ(e->BoundsRect(), shown);
  }
  TGLabelPanel& reread = newPanel();
  reread.LoadFromFile(path("BIN00001.L"));
  ASSERT_EQ(reread.elements().size(), 1u);
  EXPECT_EQ(reread.elements()[0]->StoredBounds(), stored);
  EXPECT_EQ(stored.left(), 5);
}

// A drag on screen at 160 % moves and sizes by the distance the handle
// moved converted to 100 % (rounded half to even, never to nothing); every
// selected element moves by the same stored amount, so their places to one
// another stay exact, and sizes not dragged keep their stored values.
TEST_F(ZoomTest, DragsAt160MoveByTheDistanceAt100) {
  struct Case {
    int pixels;  // how far the handle moves on screen
    int stored;  // how far the elements move at 100 %
  } cases[] = {{16, 10}, {8, 5}, {12, 8} /* 7.5 */, {4, 2} /* 2.5 */, {1, 1} /* 0.625 */, {-3, -2}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    TGLabelPanel& panel = newPanel();
    const Kind& shape = kinds()[7];
    TGGraphicControl* a = place(panel, shape);
    TGGraphicControl* b = place(panel, shape);
    b->SetStoredBounds(QRect(53, 33, 41, 23));
    TGGraphicControl* untouched = place(panel, shape);
    untouched->SetStoredBounds(QRect(123, 73, 41, 23));
    zoom(panel, 1.6f);
    const QRect aBefore = a->StoredBounds(), bBefore = b->StoredBounds(), aShown = a->BoundsRect();
    panel.select(a);
    panel.select(b);
    const QPoint grip = a->BoundsRect().center();
    // A move by (dx, dy) moves the handle by (dx - 2, dy - 2).
    drag(panel, grip, QPoint(c.pixels + 2, c.pixels + 2));
    EXPECT_EQ(a->StoredBounds(), aBefore.translated(c.stored, c.stored));
    EXPECT_EQ(b->StoredBounds(), bBefore.translated(c.stored, c.stored));
    EXPECT_EQ(untouched->StoredBounds(), QRect(123, 73, 41, 23));
    EXPECT_NEAR(a->Left(), aShown.left() + c.pixels, 1) << "where the user put it, to a pixel";
    EXPECT_EQ(a->BoundsRect().size(), aShown.size());
    zoom(panel, 1.0f);
    EXPECT_EQ(a->BoundsRect(), aBefore.translated(c.stored, c.stored));
  }

  // The bottom-right corner of one element: its size by (dx - 3, dy - 3) on screen.
  TGLabelPanel& panel = newPanel();
  TGGraphicControl* e = place(panel, kinds()[7]);
  zoom(panel, 1.6f);
  panel.select(e);
  const QRect h = panel.Handle()->Bounds();
  const QPoint corner = h.topLeft() + QPoint(h.width() - 1, h.height() - 1);
  designtest::moveTo(&panel, corner, Qt::NoButton);
  ASSERT_EQ(panel.Handle()->DragZone(), TGHandle::BottomRight);
  drag(panel, corner, {19, 7});  // 16 and 4 pixels: 10 and 2 (2.5) at 100 %
  EXPECT_EQ(e->StoredBounds(), QRect(3, 3, 41 + 10, 23 + 2));
}

// Arrow keys move by one pixel on screen: at 160 % that is one unit at 100 %
// (0.625, never lost to rounding), at 40 % two (2.5, rounded half to even).
TEST_F(ZoomTest, ArrowKeysAtAZoomAlwaysMove) {
  for (auto [scale, step] : {std::pair{1.6f, 1}, {0.4f, 2}, {1.0f, 1}}) {
    SCOPED_TRACE(scale);
    TGLabelPanel& panel = newPanel();
    TGGraphicControl* e = place(panel, kinds()[7]);
    zoom(panel, scale);
    panel.select(e);
    for (int i = 0; i < 10; ++i) {
      designtest::key(&panel, Qt::Key_Right);
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(e->StoredBounds(), QRect(3 + 10 * step, 3, 41, 23));
    designtest::key(&panel, Qt::Key_Down, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(e->StoredBounds(), QRect(3 + 10 * step, 3, 41, 23 + step));
  }
}

// What the program places at a zoom it places at 100 %: a clone 25 below, a
// paste 15 right and down, alignment and centring on the rectangles and the
// sheet at 100 %, and a new element from the rectangle drawn on screen.
TEST_F(ZoomTest, PanelCommandsAtAZoomWorkAt100) {
  TGLabelPanel& panel = newPanel();
  const Kind& shape = kinds()[7];
  TGGraphicControl* a = place(panel, shape);
  TGGraphicControl* b = place(panel, shape);
  b->SetStoredBounds(QRect(2, 53, 41, 23));
  zoom(panel, 0.4f);
  ASSERT_EQ(a->Left(), b->Left()) << "3 and 2 both show at 1 at 40 %";

  a->Clone();
  QCoreApplication::processEvents();
  ASSERT_EQ(panel.elements().size(), 3u);
  TGGraphicControl* clone = panel.elements().back();
  EXPECT_EQ(clone->StoredBounds(), QRect(3, 28, 41, 23));
  EXPECT_EQ(clone->BoundsRect(), QRect(1, 11, 16, 9));  // 1.2, 11.2, 16.4, 9.2

  panel.select(a);
  panel.SelectionClipboardOp(ClipboardOperation::Copy);
  panel.SelectionClipboardOp(ClipboardOperation::Paste);
  ASSERT_EQ(panel.elements().size(), 4u);
  TGGraphicControl* pasted = panel.elements().back();
  EXPECT_EQ(pasted->StoredBounds(), QRect(18, 18, 41, 23));
  EXPECT_EQ(pasted->BoundsRect(), QRect(7, 7, 16, 9));  // shown at the zoom, 7.2 and 7.2
  panel.clearSelection();

  panel.select(a);
  panel.select(b);
  panel.Align(0);
  EXPECT_EQ(a->StoredBounds().left(), 2);
  EXPECT_EQ(b->StoredBounds().left(), 2);
  panel.Align(3);
  EXPECT_EQ(a->StoredBounds().top(), 53);
  panel.clearSelection();

  b->CenterHorizontally();
  EXPECT_EQ(b->StoredBounds().left(), 317 / 2 - 41 / 2);

  panel.SetScale(1.6f);
  panel.SetPanelState(TGLabelPanel::psRectangle);
  panel.CreateElementInRect(QRect(32, 48, 80, 64));
  ASSERT_EQ(panel.elements().size(), 5u);
  EXPECT_EQ(panel.elements().back()->StoredBounds(), QRect(20, 30, 50, 40));
}
