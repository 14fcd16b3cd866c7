// Layout files through the class registry: the empty panel, a round trip
// with renaming, pasting, reading errors and what stays after them, report
// layouts with their settings list, and cloning.
#include <gtest/gtest.h>

#include <filesystem>
#include <QAction>
#include <fstream>

#include "design/element_menus.h"
#include "../xbase/test_support.h"
#include "design/element_registry.h"
#include "design/label_object_filer.h"
#include "fake_panel.h"

using design::LayoutError;
using design::TGGraphicControl;
using design::TGLabelObjectFiler;
using designtest::FakePanel;

namespace {

// The smallest element kind: the base's properties and a caption.
class CaptionElement : public TGGraphicControl {
 public:
  using TGGraphicControl::TGGraphicControl;
  // Must match the name registered in SetUp, since reading looks up classes by this name.
  QString ClassName() const override { return QStringLiteral("TCaptionElement"); }
  void WriteProperties(design::LayoutWriter& w) const override {
    TGGraphicControl::WriteProperties(w);
    // The caption is written after the base properties, and only when it is not empty.
    if (!caption.empty()) w.string("Caption", caption);
  }
  bool ReadProperty(const design::StoredProperty& p) override {
    // Any other name goes to the base class, so Left and the other base properties read as they do
    // for every element.
    if (p.name != "Caption") return TGGraphicControl::ReadProperty(p);
    caption = design::stringOf(p.value);
    return true;
  }
  std::string caption;
};

class FilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered before each test so the layout reader can create TCaptionElement by name.
    design::RegisterElementClass(QStringLiteral("TCaptionElement"),
                                 [](QObject* owner) { return new CaptionElement(owner); });
  }
  // Builds an element the way a panel holds it: owned by panel.owner, named, placed, given its
  // menu, and appended to zOrder, the order in which files are written.
  CaptionElement* add(FakePanel& panel, const QString& name, QRect r, std::string caption) {
    auto* e = new CaptionElement(&panel.owner);
    e->SetName(name);
    e->SetPanel(&panel);
    e->SetBounds(r.x(), r.y(), r.width(), r.height());
    e->caption = std::move(caption);
    design::BuildMenu(e);
    panel.zOrder.push_back(e);
    return e;
  }
  std::string path(const char* name) { return dir.file(name); }
  // Reads the whole file in binary mode; a missing file reads as empty.
  std::string fileBytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void writeBytes(const std::string& p, const std::string& bytes) {
    // Writes raw bytes, so a test can hand the reader any content it likes.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  qvtest::TempDir dir;
};

}  // namespace

TEST_F(FilerTest, RoundTripRenamesIntoTheOwner) {
  FakePanel empty;
  // A panel with no elements still writes a file: the two bytes of an empty list.
  TGLabelObjectFiler::SaveLayout(empty, path("empty.L"));
  EXPECT_EQ(fileBytes(path("empty.L")), std::string("\x01\x00", 2));

  FakePanel source;
  // The Locked and Unselectable flags, a negative left, a top of 40000 and a 300-character caption
  // test values beyond small ranges.
  add(source, "Component1", {10, 20, 142, 33}, "Hi")->SetLocked(true);
  add(source, "Component2", {-5, 40000, 128, 1}, std::string(300, 'x'))->SetUnselectable(true);
  TGLabelObjectFiler::SaveLayout(source, path("BIN00001.L"));

  FakePanel target;
  // Component0 is already taken in the target owner. The stored names Component1 and Component2
  // are free, so they stay.
  QObject taken(&target.owner);
  taken.setObjectName("Component0");
  TGLabelObjectFiler::LoadLayout(&target.owner, target, path("BIN00001.L"));
  ASSERT_EQ(target.zOrder.size(), 2u);
  EXPECT_EQ(target.zOrder[0]->Name(), "Component1");
  EXPECT_EQ(target.zOrder[1]->Name(), "Component2");
  EXPECT_TRUE(target.zOrder[0]->Locked());
  // Loaded elements get a menu, and its Locked entry follows the element's flag.
  EXPECT_NE(design::MenuOf(target.zOrder[0]), nullptr);
  EXPECT_TRUE(design::LockedEntryOf(target.zOrder[0])->isChecked());
  // changes counts edits; loading must not mark the panel as changed.
  EXPECT_EQ(target.changes, 0) << "reading is no edit";
  TGLabelObjectFiler::SaveLayout(target, path("again.L"));
  // Saving what was loaded gives the same bytes, so the round trip loses and alters nothing.
  EXPECT_EQ(fileBytes(path("again.L")), fileBytes(path("BIN00001.L")));

  FakePanel none;
  // A missing file loads nothing and throws nothing.
  TGLabelObjectFiler::LoadLayout(&none.owner, none, path("missing.L"));
  EXPECT_TRUE(none.zOrder.empty());
}

TEST_F(FilerTest, PastingTwiceOffsetsEachCopyFromTheOriginal) {
  FakePanel panel;
  add(panel, "Special1", {10, 20, 30, 40}, "a");
  // With nothing selected, no file is written at all.
  TGLabelObjectFiler::SaveSelection(panel, path("clip.L"));
  EXPECT_FALSE(std::filesystem::exists(path("clip.L"))) << "nothing selected, nothing written";
  panel.select(panel.zOrder[0]);
  TGLabelObjectFiler::SaveSelection(panel, path("clip.L"));
  // Both pastes read the same file. Each copy lands 15 pixels right and down from the original, so
  // (10, 20) becomes (25, 35), not offset again from the previous copy.
  TGLabelObjectFiler::PasteLayout(&panel.owner, panel, path("clip.L"));
  TGLabelObjectFiler::PasteLayout(&panel.owner, panel, path("clip.L"));
  ASSERT_EQ(panel.zOrder.size(), 3u);
  EXPECT_EQ(panel.zOrder[1]->BoundsRect(), QRect(25, 35, 30, 40));
  EXPECT_EQ(panel.zOrder[2]->BoundsRect(), QRect(25, 35, 30, 40));
  // Pasted elements take the first free Component names, 0 and then 1, since Special1 is the only
  // name in use.
  EXPECT_EQ(panel.zOrder[1]->Name(), "Component0");
  EXPECT_EQ(panel.zOrder[2]->Name(), "Component1");

  // A clone keeps the original's position and caption, with no offset.
  TGGraphicControl* copy = TGLabelObjectFiler::CloneElement(*panel.zOrder[0], &panel.owner, panel);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->BoundsRect(), QRect(10, 20, 30, 40));
  EXPECT_EQ(static_cast<CaptionElement*>(copy)->caption, "a");
}

TEST_F(FilerTest, ReadingErrorsKeepWhatCameBefore) {
  FakePanel source;
  add(source, "A", {1, 2, 3, 4}, "first");
  // good is the list of one element. The empty list is one byte before and one after, as the first
  // test shows, so dropping the first and last byte leaves only the element. withSecond wraps it
  // again with a second element after it.
  const std::string good = TGLabelObjectFiler::ElementList(source.zOrder);
  const std::string oneElement = good.substr(1, good.size() - 2);
  auto withSecond = [&](const std::string& second) { return "\x01" + oneElement + second + std::string(1, '\0'); };
  // Builds a second element's bytes for the given class and properties.
  auto element = [](const std::string& cls, const std::string& props) {
    return "TPF0" + std::string(1, char(cls.size())) + cls + "\x01" "B" + props + std::string(2, '\0');
  };
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"unknown class", withSecond(element("TNope", "")), "Class TNope not found"},
      {"unknown property", withSecond(element("TCaptionElement", "\x06" "Colour" "\x02\x01")),
       "Error reading Component1.Colour: Property does not exist"},
      // Names of bytes outside any text come out as text: the code page's
      // letters, "?" for what does not print.
      {"unknown class of stray bytes", withSecond(element("TN\xffpe\x01", "")), "Class TN\xc3\xbfpe? not found"},
      {"unknown property of stray bytes",
       withSecond(element("TCaptionElement", "\x0c" "U\xff\xff" "electable" "\x02\x01")),
       "Error reading Component1.U\xc3\xbf\xc3\xbf" "electable: Property does not exist"},
      {"wrong kind", withSecond(element("TCaptionElement", "\x04" "Left" "\x06\x01x")), "Invalid property value"},
      {"wrong signature", withSecond("TPF1"), "Invalid stream format"},
  };
  // Each error gives its message. The first element, read before the error, stays on the panel
  // with its caption and menu, and the failing second one is not kept. That second element is
  // reported as Component1 because the first took Component0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(path("bad.L"), c.bytes);
    FakePanel panel;
    try {
      TGLabelObjectFiler::LoadLayout(&panel.owner, panel, path("bad.L"));
      ADD_FAILURE() << "read without an error";
    } catch (const LayoutError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    ASSERT_EQ(panel.zOrder.size(), 1u);
    EXPECT_EQ(static_cast<CaptionElement*>(panel.zOrder[0])->caption, "first");
    EXPECT_NE(design::MenuOf(panel.zOrder[0]), nullptr);
  }
}

TEST_F(FilerTest, ReportLayoutsHoldThreeBandsAndTheSettings) {
  FakePanel header, detail, footer;
  add(header, "H", {0, 0, 10, 10}, "title");
  add(footer, "F", {0, 5, 10, 10}, "end");
  // The settings callback writes its values after the bands, and LoadReportLayout hands them back
  // in the same order.
  TGLabelObjectFiler::SaveReportLayout(header, detail, footer,
                                       [](design::LayoutWriter& w) {
                                         w.integerValue(300);
                                         w.booleanValue(true);
                                         w.stringValue("Report");
                                       },
                                       path("BIN00001.R"));
  FakePanel h2, d2, f2;
  std::vector<design::Value> settings;
  TGLabelObjectFiler::LoadReportLayout(&h2.owner, h2, d2, f2, [&](const auto& v) { settings = v; },
                                       path("BIN00001.R"));
  ASSERT_EQ(h2.zOrder.size(), 1u);
  // An empty detail band comes back empty.
  EXPECT_TRUE(d2.zOrder.empty());
  ASSERT_EQ(f2.zOrder.size(), 1u);
  EXPECT_EQ(static_cast<CaptionElement*>(f2.zOrder[0])->caption, "end");
  // The values come back typed: the integer as int64_t, then a bool and a string.
  EXPECT_EQ(settings, (std::vector<design::Value>{int64_t(300), true, std::string("Report")}));
}

// Layouts saved by the original program may name event handlers; there are
// none here, so the events are read and left empty.
TEST_F(FilerTest, EventPropertiesAreReadAndLeftEmpty) {
  // Builds one element with Left 7, the given event properties, and the caption ok, so the test
  // can see reading carry on past the events.
  auto element = [](const std::string& props) {
    return "\x01TPF0" + std::string(1, char(15)) + "TCaptionElement" + "\x01" "B" + "\x04" "Left" "\x02\x07" + props +
           "\x07" "Caption" "\x06\x02" "ok" + std::string(3, '\0');
  };
  // Four events, two holding names and two without. All must be read and then dropped.
  const std::string events = std::string("\x07" "OnClick" "\x07\x0C" "LabelClicked") +
                             "\x0B" "OnMouseDown" "\x0D" + "\x09" "OnMouseUp" "\x07\x02" "Up" +
                             "\x0A" "OnDblClick" "\x0D";
  writeBytes(path("events.L"), element(events));
  FakePanel panel;
  TGLabelObjectFiler::LoadLayout(&panel.owner, panel, path("events.L"));
  ASSERT_EQ(panel.zOrder.size(), 1u);
  EXPECT_EQ(panel.zOrder[0]->Left(), 7);
  EXPECT_EQ(static_cast<CaptionElement*>(panel.zOrder[0])->caption, "ok");

  // An event holding anything but a name or nil is still a bad value.
  writeBytes(path("bad.L"), element(std::string("\x07" "OnClick" "\x02\x05")));
  FakePanel other;
  try {
    TGLabelObjectFiler::LoadLayout(&other.owner, other, path("bad.L"));
    ADD_FAILURE() << "read without an error";
  } catch (const LayoutError& e) {
    EXPECT_STREQ(e.what(), "Invalid property value");
  }
}

// Reading stays linear in the elements: thousands of them name themselves
// without searching from Component0 each time.
TEST_F(FilerTest, ManyElementsTakeTheNextFreeNames) {
  FakePanel source;
  // 1200 elements named E0 to E1199, spread over a grid.
  for (int i = 0; i < 1200; ++i) add(source, QStringLiteral("E%1").arg(i), {i % 50, i / 50, 5, 5}, "x");
  TGLabelObjectFiler::SaveLayout(source, path("many.L"));
  FakePanel panel;
  // An unnamed child and one named Component1: the first holds no name, and the second pushes the
  // second loaded element on to Component2.
  new QObject(&panel.owner);  // an unnamed child takes no name
  auto* named = new QObject(&panel.owner);
  named->setObjectName(QStringLiteral("Component1"));
  TGLabelObjectFiler::LoadLayout(&panel.owner, panel, path("many.L"));
  ASSERT_EQ(panel.zOrder.size(), 1200u);
  // Names are handed out in order, skipping taken ones. With Component1 skipped, element 999 gets
  // Component1000, and from element 1000 on the stored names are kept.
  EXPECT_EQ(panel.zOrder[0]->Name(), QStringLiteral("Component0"));
  EXPECT_EQ(panel.zOrder[1]->Name(), QStringLiteral("Component2"));
  EXPECT_EQ(panel.zOrder[999]->Name(), QStringLiteral("Component1000"));
  EXPECT_EQ(panel.zOrder[1000]->Name(), QStringLiteral("E1000"));  // past Component1000 the stored name stays
}

// Layout files are written through a fresh temporary ("BIN00002.L.new"): a
// link planted there, or a hard link to someone's file, is never written
// through; a layout file that is itself a link is replaced. Reading takes
// only a regular file.
TEST_F(FilerTest, NoPlantedLinkIsWrittenThroughAndOnlyRegularFilesRead) {
  FakePanel source;
  add(source, "Component1", {10, 20, 142, 33}, "Hi");
  const std::string victim = path("victim");
  writeBytes(victim, "the victim's own data");
  // A symlink to victim sits at the temporary name.
  std::filesystem::create_symlink(victim, path("BIN00002.L.new"));
  TGLabelObjectFiler::SaveLayout(source, path("BIN00002.L"));
  // A hard link to victim sits at the temporary name.
  std::filesystem::create_hard_link(victim, path("BIN00003.L.new"));
  TGLabelObjectFiler::SaveLayout(source, path("BIN00003.L"));
  // Here the layout name itself is a symlink to victim.
  std::filesystem::create_symlink(victim, path("BIN00004.L"));
  TGLabelObjectFiler::SaveLayout(source, path("BIN00004.L"));
  // None of the three saves changed victim's bytes.
  EXPECT_EQ(fileBytes(victim), "the victim's own data");
  for (const char* name : {"BIN00002.L", "BIN00003.L", "BIN00004.L"}) {
    // Each layout ends up as a regular file with no temporary left behind, and it loads its one
    // element.
    EXPECT_FALSE(std::filesystem::is_symlink(path(name))) << name;
    EXPECT_FALSE(std::filesystem::exists(path(name) + std::string(".new"))) << name;
    FakePanel back;
    TGLabelObjectFiler::LoadLayout(&back.owner, back, path(name));
    EXPECT_EQ(back.zOrder.size(), 1u) << name;
  }

  FakePanel none;
  // A directory named like a layout is refused with a message that names it.
  std::filesystem::create_directory(path("folder.L"));
  try {
    TGLabelObjectFiler::LoadLayout(&none.owner, none, path("folder.L"));
    ADD_FAILURE() << "a folder read as a layout";
  } catch (const LayoutError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + path("folder.L") + ": is a folder, not a file");
  }
  // /dev/zero is a character device, not a regular file, so it is refused rather than read without
  // end.
  EXPECT_THROW(TGLabelObjectFiler::LoadLayout(&none.owner, none, "/dev/zero"), LayoutError);
  writeBytes(path("huge.L"), "");
  // resize_file makes the file one byte past the limit without writing any content, and reading
  // refuses it by its size.
  std::filesystem::resize_file(path("huge.L"), design::kMaxLayoutFileBytes + 1);
  EXPECT_THROW(TGLabelObjectFiler::LoadLayout(&none.owner, none, path("huge.L")), LayoutError);
  // None of the refused reads added an element.
  EXPECT_TRUE(none.zOrder.empty());
}
