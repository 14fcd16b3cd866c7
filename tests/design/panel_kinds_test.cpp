// The panel kinds: what a palette state creates where the user drags or
// clicks, the report bands' rules, the data panel's record values, and the
// envelope's automation zones.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "design/element_menus.h"
#include "answer_form.h"
#include "at_ppi.h"
#include "design/elements/base_label.h"
#include "design/elements/data_label.h"
#include "design/elements/shape_elements.h"
#include "design/forms/field_selection_box.h"
#include "design/forms/text_forms.h"
#include "design/panel_kinds.h"
#include "panel_events.h"
#include "platform/home.h"
#include "platform/prompts.h"

using namespace design;
using designtest::Answer;

namespace {

// The record source is always open and has two character fields, each with a name, a type of 'C'
// and a description. fieldText gives "Cole" or "Boise" for those names and nullopt for any other
// name.
struct OneRecord : RecordSource {
  bool isOpen() const override { return true; }
  const std::vector<DataField>& fields() const override { return kFields; }
  const std::vector<DataField> kFields = {{"LNAME", 'C', "Last Name"}, {"CITY", 'C', "City"}};
  std::optional<std::string> fieldText(const std::string& name) const override {
    if (name == "LNAME") return "Cole";
    if (name == "CITY") return "Boise";
    return std::nullopt;
  }
};

// A press and a release at the same point, with no move between them, which the panels take as a
// click rather than a drag.
void click(QWidget* panel, QPoint at) {
  designtest::press(panel, at);
  designtest::release(panel, at);
}

// A press, a single move to the end point and a release there, so the panel sees a drag across the
// rectangle from `from` to `to`.
void dragOut(QWidget* panel, QPoint from, QPoint to) {
  designtest::press(panel, from);
  designtest::moveTo(panel, to);
  designtest::release(panel, to);
}

}  // namespace

// A click with the rectangle tool places the element with its top-left at the press point and a
// default size of 50 x 15, while DroppedObjectEvent gets the zero-size rectangle at that point.
TEST(PanelKinds, LabelPanelCreatesWhereTheUserDrags) {
  designtest::AtPpi at(96);
  // The home folder points at a temporary directory for the length of the test, and the end of the
  // test sets it back to "".
  QTemporaryDir home;
  platform::setHomeFolder(home.path().toStdString() + "/");
  TGLabelPanel panel;
  panel.resize(400, 200);
  QRect dropped;
  panel.DroppedObjectEvent = [&](QRect& r) { dropped = r; };

  panel.SetPanelState(TGLabelPanel::psRectangle);
  EXPECT_FALSE(panel.Pointing());
  EXPECT_EQ(panel.ScreenCursor(), TGBasePanel::Drag);
  click(&panel, {40, 30});
  ASSERT_EQ(panel.elements().size(), 1u);
  auto* rectangle = panel.elements()[0];
  EXPECT_EQ(rectangle->ClassName(), QStringLiteral("TGLabelShapes"));
  EXPECT_EQ(rectangle->BoundsRect(), QRect(40, 30, 50, 15));
  EXPECT_EQ(dropped, QRect(40, 30, 0, 0));
  // The first element placed in a fresh panel is named Special1.
  EXPECT_EQ(rectangle->Name(), QStringLiteral("Special1"));

  panel.SetPanelState(TGLabelPanel::psRoundRectangle);
  click(&panel, {200, 100});
  auto* rounded = panel.elements().back();
  bool rounding = false;
  // A rounded rectangle is told apart from a plain one by its menu, which holds a "Degree of
  // Rounding" action.
  for (QAction* a : design::MenuOf(rounded)->actions()) rounding = rounding || a->text() == QLatin1String("Degree of Rounding");
  EXPECT_TRUE(rounding);

  panel.SetPanelState(TGLabelPanel::psLine);
  click(&panel, {300, 20});
  // A click with the line tool on the label panel gives an upright line. In a report band the same
  // click gives a level one, as the band test shows.
  EXPECT_EQ(static_cast<TGLineShape*>(panel.elements().back())->GetLineStyle(), LineStyle::Vertical);

  // Free text: a drag of 30 x 10 gives a rectangle 30 x 15, then the text form and auto-sizing.
  panel.SetPanelState(TGLabelPanel::psLabel);
  {
    // The answer only applies inside this block. The block takes in the drag that opens the text
    // form, where the prompt "<text>" is replaced by "Hello".
    Answer<TGetLabelText> answer([](TGetLabelText& f) {
      EXPECT_EQ(f.Text->text(), QStringLiteral("<text>"));
      f.Text->setText(QStringLiteral("Hello"));
    });
    // The drag covers 30 x 10. The label keeps the drag's top-left corner, and after auto-sizing
    // it is at least 30 wide.
    dragOut(&panel, {100, 150}, {130, 160});
  }
  auto* text = static_cast<TGPLabel*>(panel.elements().back());
  EXPECT_EQ(text->Caption(), QStringLiteral("Hello"));
  EXPECT_EQ(text->BoundsRect().topLeft(), QPoint(100, 150));
  EXPECT_GE(text->Width(), 30);

  // Back in the pointing state, the panel reports Pointing and the default cursor again.
  panel.SetPanelState(TGLabelPanel::psPointing);
  EXPECT_TRUE(panel.Pointing());
  EXPECT_EQ(panel.ScreenCursor(), TGBasePanel::Default);
  platform::setHomeFolder("");
}

TEST(PanelKinds, DataFieldsShowTheRecord) {
  designtest::AtPpi at(96);
  OneRecord record;
  TGLabelPanel panel;
  panel.resize(400, 200);
  panel.SetDataSet(&record);
  panel.SetPanelState(TGLabelPanel::psDataLabel);
  {
    // Row 1 is the second field, CITY. The label then shows the record's "Boise" and, with values
    // hidden, the field's description in brackets, "[City]".
    Answer<TFieldSelectionBox> answer([](TFieldSelectionBox& f) { f.FieldList->setCurrentRow(1); });
    click(&panel, {10, 10});
  }
  auto* field = static_cast<TGPDLabel*>(panel.elements().back());
  EXPECT_EQ(field->DataFieldName(), QStringLiteral("CITY"));
  EXPECT_EQ(field->Caption(), QStringLiteral("Boise"));
  panel.SetDisplayDataValues(false);
  EXPECT_EQ(field->Caption(), QStringLiteral("[City]"));
}

TEST(PanelKinds, ReportBands) {
  designtest::AtPpi at(96);
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  TReportPanel band;
  band.resize(700, 100);
  band.PAnelKind = TReportPanel::rpkHeader;
  // Each row is a band kind and a tool. A message means the click must be refused with a beep and
  // that text. nullptr means one element must be added.
  const struct {
    TReportPanel::TRPanelKind kind;
    TReportPanel::TRPanelState state;
    const char* message;  // nullptr: created
  } cases[] = {
      {TReportPanel::rpkHeader, TReportPanel::psDataLabel, "This object may only be used in the detail band"},
      {TReportPanel::rpkDetail, TReportPanel::psMultiLineDataLabel, "This object may only be used in the memo band"},
      {TReportPanel::rpkDetail, TReportPanel::psDateTime, "This object may only be used in the header or footer bands"},
      {TReportPanel::rpkFooter, TReportPanel::psImage, "This object may only be used in the header band"},
      {TReportPanel::rpkFooter, TReportPanel::psPageNumber, nullptr},
      {TReportPanel::rpkDetail, TReportPanel::psRectangle, nullptr},
      {TReportPanel::rpkDetail, TReportPanel::psLine, nullptr},
  };
  for (const auto& c : cases) {
    // The prompts are cleared for each case, so the texts hold only what this click raised.
    prompts.clear();
    band.PAnelKind = c.kind;
    band.SetPanelState(c.state);
    const std::size_t before = band.elements().size();
    click(&band, {20, 20});
    if (c.message) {
      EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"<beep>", c.message}));
      EXPECT_EQ(band.elements().size(), before);
    } else {
      EXPECT_TRUE(prompts.texts().empty());
      EXPECT_EQ(band.elements().size(), before + 1);
    }
  }
  // Only three cases create, in order: page number, rectangle, line. So index 1 is the rectangle,
  // whose band class is Trpshapes, and index 2 is the line, which is level in a band.
  EXPECT_EQ(band.elements()[1]->ClassName(), QStringLiteral("Trpshapes"));
  EXPECT_EQ(static_cast<TGLineShape*>(band.elements()[2])->GetLineStyle(), LineStyle::Horizontal);

  // A press on the band while it refuses presses only beeps.
  band.SetPanelState(TReportPanel::psPointing);
  // With AcceptsPress off, a press only beeps and starts no rubber band. The release that follows
  // ends the press.
  band.AcceptsPress = false;
  prompts.clear();
  designtest::press(&band, {600, 80});
  EXPECT_EQ(prompts.texts(), std::vector<std::string>{"<beep>"});
  EXPECT_EQ(band.RubberBand(), QRect());
  designtest::release(&band, {600, 80});

  // Its own limits for stray elements: Height + 10 stays, Height + 11 goes.
  int notified = 0;
  // ControlMouseDownEvent counts presses that land on an element.
  band.ControlMouseDownEvent = [&](TReportPanel*) { ++notified; };
  // The band is 100 high. A top of 110 is Height + 10 and must stay, while 111 is one past that
  // and must be dropped.
  band.elements()[0]->SetBounds(10, 110, 30, 20);
  band.elements()[1]->SetBounds(10, 111, 30, 20);
  band.DropStrayElements();
  // Any queued events from the drop are run before the elements are counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(band.elements().size(), 2u);
  EXPECT_EQ(band.elements()[0]->Top(), 110);
  // The press at (20, 115) falls inside the kept element, which spans 10-40 across and 110-130
  // down, so the event fires once.
  designtest::press(&band, {20, 115});
  EXPECT_EQ(notified, 1);
}

TEST(PanelKinds, EnvelopeZones) {
  designtest::AtPpi at(96);
  TEnvelopePanel envelope;
  envelope.resize(912, 396);  // 9.5 x 4.125 inches
  // At 96 ppi a 9.5-inch envelope puts the address area 48 from the left. An 11-inch one puts it
  // at the width minus 936, which is 1056 - 936 = 120.
  EXPECT_EQ(envelope.AddressAreaLeft(), 48);
  envelope.resize(1056, 432);  // 11 inches
  EXPECT_EQ(envelope.AddressAreaLeft(), 1056 - 936);

  envelope.resize(912, 396);
  envelope.ShowTemplate = true;
  envelope.ShowUnprintable = true;
  envelope.MarginLeft = envelope.MarginTop = envelope.MarginRight = envelope.MarginBottom = 24;
  envelope.PageWidth = 912;
  envelope.PageHeight = 396;
  // The grabbed image is checked point by point. Inside the return-address area is grey 239, its
  // right edge at x 455 is grey 128, the address area is grey 239, left of it is white, and the
  // 24-pixel margin shows as red at x 24.
  const QImage image = envelope.grab().toImage();
  EXPECT_EQ(image.pixel(100, 60), qRgb(239, 239, 239));    // inside the return-address area
  EXPECT_EQ(image.pixel(455, 1), qRgb(128, 128, 128));     // its right edge, inside (1, 1)-(456, 132)
  EXPECT_EQ(image.pixel(200, 396 - 100), qRgb(239, 239, 239));  // the address area
  EXPECT_EQ(image.pixel(40, 396 - 100), qRgb(255, 255, 255));   // left of it
  EXPECT_EQ(qRed(image.pixel(24, 200)), 255);                   // the unprintable margin's dotted line
}

TEST(PanelKinds, ALineRunsTheWayItWasDragged) {
  designtest::AtPpi at(96);
  QTemporaryDir home;
  platform::setHomeFolder(home.path().toStdString() + "/");
  TGLabelPanel panel;
  panel.resize(400, 200);
  const struct {
    const char* what;
    QPoint from, to;
    LineStyle style;
    QRect bounds;  // the element: a level line along its top, an upright one along its left
  } cases[] = {
      {"level, left to right", {20, 50}, {220, 52}, LineStyle::Horizontal, {20, 50, 200, 15}},
      {"level, right to left", {220, 80}, {20, 80}, LineStyle::Horizontal, {20, 80, 200, 15}},
      {"upright", {300, 20}, {301, 180}, LineStyle::Vertical, {300, 20, 50, 160}},
      {"up and to the right", {40, 180}, {140, 100}, LineStyle::AngleSlopingUp, {40, 100, 100, 80}},
      {"down and to the left", {140, 100}, {40, 180}, LineStyle::AngleSlopingUp, {40, 100, 100, 80}},
      {"down and to the right", {40, 100}, {140, 180}, LineStyle::AngleSlopingDown, {40, 100, 100, 80}},
  };
  for (const auto& c : cases) {
    panel.SetPanelState(TGLabelPanel::psLine);
    dragOut(&panel, c.from, c.to);
    auto* line = static_cast<TGLineShape*>(panel.elements().back());
    EXPECT_EQ(line->GetLineStyle(), c.style) << c.what;
    EXPECT_EQ(line->BoundsRect(), c.bounds) << c.what;
  }
  platform::setHomeFolder("");
}

namespace {

// Fills `panel` with `count` copies of what its palette state makes, read
// from a layout file as a designer reads a saved layout.
void fillTo(TGDataPanel& panel, std::size_t count, const std::string& path) {
  // The element is made from whatever the palette state is: a rectangle for the label panel and
  // the band below.
  panel.CreateElementInRect(QRect(10, 10, 40, 20));
  panel.SaveToFile(path);
  std::string one;
  {
    std::ifstream in(path, std::ios::binary);
    one.assign(std::istreambuf_iterator<char>(in), {});
  }
  // One element's bytes sit between the list's first and last byte. Stripping those two lets
  // `count` copies be joined into a single list.
  one = one.substr(1, one.size() - 2);  // the list's start and end bytes around the element
  std::string list = "\x01";
  for (std::size_t i = 0; i < count; ++i) list += one;
  list += '\0';
  std::ofstream(path, std::ios::binary) << list;
  // The panel is cleared before loading, so the panel then holds exactly the `count` elements read
  // from the file.
  panel.DeleteAll();
  panel.LoadFromFile(path);
  ASSERT_EQ(panel.elements().size(), count);
}

}  // namespace

// A layout file holds at most 2000 elements in one list, and one with more
// is read as damaged: the designers place, clone and paste no further than
// that, say why, and leave the layout as it was.
TEST(PanelKinds, NoLayoutGrowsBeyondWhatItsFileHolds) {
  designtest::AtPpi at(96);
  QTemporaryDir home;
  platform::setHomeFolder(home.path().toStdString() + "/");
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  const std::string path = home.filePath(QStringLiteral("full.L")).toStdString();
  const std::string full =
      "This layout already holds 2000 elements, the most one layout can hold; nothing was added. Delete some before "
      "adding others.";
  TGLabelPanel panel;
  panel.resize(400, 200);
  // LabelChangedEvent is counted to show that a refused placement, clone or paste reports no
  // change.
  int changes = 0;
  panel.LabelChangedEvent = [&](TGBasePanel*) { ++changes; };
  panel.SetPanelState(TGLabelPanel::psRectangle);
  fillTo(panel, 1999, path);

  // The 2000th is placed; the next is refused, by a drag or a click alike.
  prompts.clear();
  // 1999 elements plus this one make 2000, the limit, so it is placed with no prompt.
  panel.CreateElementInRect(QRect(100, 100, 40, 20));
  EXPECT_EQ(panel.elements().size(), 2000u);
  EXPECT_TRUE(prompts.texts().empty());
  changes = 0;
  dragOut(&panel, {50, 50}, {120, 90});
  click(&panel, {60, 60});
  EXPECT_EQ(panel.elements().size(), 2000u);
  // The drag and the click are refused alike, each with a beep and the full message.
  EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"<beep>", full, "<beep>", full}));
  EXPECT_EQ(changes, 0);

  // "Clone" makes nothing.
  prompts.clear();
  panel.elements().back()->Clone();
  EXPECT_EQ(panel.elements().size(), 2000u);
  EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"<beep>", full}));
  EXPECT_EQ(changes, 0);

  // Two copied with one place free: the paste is refused whole. (The element
  // placed last is the one selected: the two are chosen instead.)
  panel.clearSelection();
  panel.select(panel.elements()[0]);
  panel.select(panel.elements()[1]);
  panel.SelectionClipboardOp(ClipboardOperation::Copy);
  panel.clearSelection();
  panel.select(panel.elements().back());
  panel.SelectionClipboardOp(ClipboardOperation::Delete);
  ASSERT_EQ(panel.elements().size(), 1999u);
  prompts.clear();
  changes = 0;
  panel.SelectionClipboardOp(ClipboardOperation::Paste);
  EXPECT_EQ(panel.elements().size(), 1999u);
  // The paste is refused as a whole, and the message gives both counts: 2 to paste and 1999
  // already held.
  EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"<beep>", "The 2 elements on the clipboard do not fit: this "
                                                                  "layout holds 1999 of the most 2000 one layout "
                                                                  "can hold; nothing was pasted."}));
  EXPECT_EQ(changes, 0);

  // A report band is named as one.
  TReportPanel band;
  band.resize(700, 100);
  band.SetPanelState(TReportPanel::psRectangle);
  fillTo(band, 2000, home.filePath(QStringLiteral("full.R")).toStdString());
  prompts.clear();
  band.CreateElementInRect(QRect(100, 10, 40, 20));
  EXPECT_EQ(band.elements().size(), 2000u);
  ASSERT_EQ(prompts.texts().size(), 2u);
  // rfind with a position of 0 only matches at the start, so this checks that the second prompt
  // begins by naming a report band. The first prompt is the beep.
  EXPECT_EQ(prompts.texts()[1].rfind("This report band already holds 2000 elements", 0), 0u) << prompts.texts()[1];
  platform::setHomeFolder("");
}
