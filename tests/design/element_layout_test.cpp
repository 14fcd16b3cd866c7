// Element kinds in layout files: the stored bytes of a free text, every kind
// written, read back and written again byte for byte (and read by the
// layout tool), fonts across resolutions, and untrusted picture data.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <fstream>

#include "at_ppi.h"
#include "design/element_classes.h"
#include "design/element_list_panel.h"
#include "design/label_object_filer.h"
#include "design/layout_picture.h"
#include "every_kind.h"
#include "platform/home.h"
#include "fake_panel.h"

using namespace design;
using designtest::AtPpi;

namespace {

// Makes a short string: one length byte, then the text, so s("Top") gives "\x03Top"; the length is
// a single byte, so the names and texts built here stay short.
std::string s(const std::string& text) { return std::string(1, char(text.size())) + text; }
// A property record is its name as a short string followed directly by the value bytes, and those
// bytes begin with their own type byte, as in "\x02\x0A".
std::string prop(const std::string& name, const std::string& value) { return s(name) + value; }

// Registers the element classes first so that the reader can make each class a stream names. The
// elements come back in stream order, made under owner and placed on panel.
std::vector<TGGraphicControl*> readBack(const std::string& bytes, QObject* owner, ElementPanel& panel) {
  RegisterElementClasses();
  LayoutReader reader(bytes);
  return TGLabelObjectFiler::ReadElements(reader, owner, panel);
}

// The temporary stream is flushed and closed at the end of this statement, so the file is complete
// before the layout tool opens it.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the layout tool built into QVLAYOUT and waits up to two minutes. It returns the exit code
// and the error output followed by standard output, so a message can be searched for whichever
// stream carries it.
std::pair<int, QString> runTool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(QVLAYOUT), args);
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput())};
}

}  // namespace

// A free text with known bounds and caption must be written as exactly this stream.
TEST(ElementLayout, FreeTextIsStoredAsTheExampleBytes) {
  // At 96 PPI the default 10-point font is stored as height -13, the "\xF3" byte below.
  AtPpi at(96);
  QObject owner;
  auto* text = new TGPLabel(&owner);
  text->SetName(QStringLiteral("Special1"));
  text->SetBounds(10, 20, 142, 33);
  text->SetCaption(QStringLiteral("Hi"));
  // List marker, signature, class and name, then each property in written order. Left 10 and Top
  // 20 are one byte each ("\x0A", "\x14"), while Width 142 takes another type byte and two bytes,
  // low first ("\x8E\x00"). The last three zero bytes close the property list, the element and the
  // list.
  const std::string expected = std::string("\x01TPF0", 5) + s("TGPLabel") + s("Special1") +
                               prop("Left", "\x02\x0A") + prop("Top", "\x02\x14") +
                               prop("Width", std::string("\x03\x8E\x00", 3)) + prop("Height", "\x02\x21") +
                               prop("Locked", "\x08") + prop("Unselectable", "\x08") + prop("Caption", "\x06\x02Hi") +
                               prop("Font.Color", "\x07" + s("clBlack")) + prop("Font.Height", "\x02\xF3") +
                               prop("Font.Name", "\x06\x05" "Arial") + prop("Font.Style", std::string("\x0B\x00", 2)) +
                               prop("Transparent", "\x09") + prop("BackColor", "\x07" + s("clWhite")) +
                               std::string("\x00\x00\x00", 3);
  // ElementList writes the whole list, leading "\x01" marker included.
  EXPECT_EQ(TGLabelObjectFiler::ElementList({text}), expected);
}

// The every-kind fixture written, read into fresh objects, and written again must give the same
// bytes, and the layout tool must accept the file.
TEST(ElementLayout, EveryKindRoundTripsByteForByte) {
  AtPpi at(96);
  // A fixed clock makes both writes and the tool's render see the same time. It is reset at the
  // end.
  platform::setNow([] { return platform::DateTime{2026, 3, 4, 5, 6, 7}; });
  QObject originalOwner;
  designtest::FakePanel original;
  const auto all = designtest::everyKind(&originalOwner, &original);
  const std::string first = TGLabelObjectFiler::ElementList(all);

  QObject owner;
  designtest::FakePanel panel;
  // A new owner and panel, so the elements read share nothing with the originals.
  const auto read = readBack(first, &owner, panel);
  ASSERT_EQ(read.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(read[i]->ClassName(), all[i]->ClassName());
    // Class and bounds are compared index by index, so reading must keep the written order.
    EXPECT_EQ(read[i]->BoundsRect(), all[i]->BoundsRect()) << all[i]->ClassName().toStdString();
  }
  // A panel clears the record values before it saves.
  for (TGGraphicControl* e : read) e->ClearData();
  EXPECT_EQ(TGLabelObjectFiler::ElementList(read), first);

  // A few values that must come back as they were set, not just as bytes.
  auto* text = static_cast<TGPLabel*>(read[0]);
  EXPECT_EQ(text->Caption(), QStringLiteral("Hello \u00e9t\u00e9"));
  EXPECT_EQ(text->Font().size(), 12);
  EXPECT_TRUE(text->Font().bold && text->Font().italic);
  // The stored colour has red in the low byte: red 1, green 2, blue 3 read as 0x030201.
  EXPECT_EQ(text->ColorHighlight(), 0x030201u);
  EXPECT_EQ(static_cast<TGPLabel*>(read[1])->Angle(), 90);
  EXPECT_EQ(static_cast<TGMultiLineLabel*>(read[7])->Items()[1].size(), 256);
  EXPECT_EQ(static_cast<TGImage*>(read[10])->Picture().image.pixel(2, 1), designtest::smallPicture().pixel(2, 1));
  EXPECT_EQ(static_cast<TGLabelShapes*>(read[11])->Pen().mode, 14);

  // The layout tool reads the file as the program does, and prints it.
  QTemporaryDir dir;
  // The name ending marks a label layout, as .E and .R mark the envelope and report files in the
  // tests below.
  const std::string path = dir.filePath("BIN00001.L").toStdString();
  writeFile(path, first);
  auto [checkCode, checkOut] = runTool({"check", QString::fromStdString(path)});
  EXPECT_EQ(checkCode, 0) << checkOut.toStdString();
  // Render needs a record, so one field value is supplied on the command line.
  auto [renderCode, renderOut] =
      runTool({"render", QString::fromStdString(path), dir.filePath("out.pdf"), "--record", "LNAME=Cole"});
  EXPECT_EQ(renderCode, 0) << renderOut.toStdString();
  EXPECT_TRUE(QFile::exists(dir.filePath("out.pdf")));
  platform::setNow(nullptr);
}

// A height stored in pixels is turned back into points at the resolution in force when reading.
TEST(ElementLayout, FontHeightFollowsTheReadingResolution) {
  std::string bytes;
  {
    // The inner block ends this AtPpi before the one at 120 PPI starts.
    AtPpi at(96);
    QObject owner;
    auto* text = new TGPLabel(&owner);
    EXPECT_EQ(text->Font().height, -13);  // 10 points at 96 PPI
    bytes = TGLabelObjectFiler::ElementList({text});
  }
  AtPpi at(120);
  QObject owner;
  designtest::FakePanel panel;
  const auto read = readBack(bytes, &owner, panel);
  ASSERT_EQ(read.size(), 1u);
  // 13 * 72 / 120 is 7.8, which rounds to 8.
  EXPECT_EQ(static_cast<TGPLabel*>(read[0])->Font().size(), 8);  // Round(13 * 72 / 120)
  EXPECT_EQ(read[0]->Width(), 142);                                 // pixels stay pixels
}

TEST(ElementLayout, ReadingErrorsOfTheKinds) {
  // A binary value: type byte 0x0A, a four-byte length with the low byte first, then the data.
  // Five data bytes give 0A 05 00 00 00.
  auto binary = [](const std::string& data) {
    std::string out = "\x0A";
    const uint32_t n = uint32_t(data.size());
    for (int i = 0; i < 4; ++i) out.push_back(char((n >> (8 * i)) & 0xFF));
    return out + data;
  };
  // A graphic inside Picture.Data: the class name as a short string ("\x07TBitmap" is
  // s("TBitmap")), a four-byte length, then the BMP bytes.
  auto bitmap = [](const std::string& bmp) {
    std::string count;
    const uint32_t n = uint32_t(bmp.size());
    for (int i = 0; i < 4; ++i) count.push_back(char((n >> (8 * i)) & 0xFF));
    return std::string("\x07TBitmap") + count + bmp;
  };
  // A BMP header claiming 30000 x 30000 pixels over a few bytes of data.
  std::string lyingBmp = "BM" + std::string(12, '\0');
  // Pixel data starts at 54, after the 14-byte file header and the 40-byte info header.
  lyingBmp[10] = 54;
  std::string info(40, '\0');
  // The info header's own size is 40.
  info[0] = 40;
  info[4] = char(0x30), info[5] = char(0x75);  // width 30000
  info[8] = char(0x30), info[9] = char(0x75);  // height 30000
  // One plane at offset 12 and 24 bits per pixel at offset 14.
  info[12] = 1, info[14] = 24;
  // Only 16 bytes of pixels follow, far short of what the width and height claim.
  lyingBmp += info + std::string(16, '\0');
  // Each case is one element with a single faulty property and the reader's exact message. In the
  // first, the element named "A" is reported as Component0.
  const struct {
    const char* what;
    std::string element;
    std::string message;
  } cases[] = {
      {"unknown property of a kind", "TPF0" + s("TGPLabel") + s("A") + prop("Colour", "\x02\x01") + std::string(2, '\0'),
       "Error reading Component0.Colour: Property does not exist"},
      {"enumeration of another type", "TPF0" + s("TGPLabel") + s("A") + prop("Alignment", "\x07" + s("stCircle")) +
                                          std::string(2, '\0'),
       "Invalid property value"},
      {"string for a Boolean", "TPF0" + s("TGDMultiLineAddressLabel") + s("A") + prop("UseZip", "\x06\x01T") +
                                   std::string(2, '\0'),
       "Invalid property value"},
      {"bitmap whose header lies", "TPF0" + s("TGImage") + s("A") + prop("Picture.Data", binary(bitmap(lyingBmp))) +
                                       std::string(2, '\0'),
       "Bitmap image is not valid"},
      {"bitmap count past its data", "TPF0" + s("TGImage") + s("A") +
                                         prop("Picture.Data", binary(std::string("\x07TBitmap\xff\xff\xff\x7f", 12))) +
                                         std::string(2, '\0'),
       "Bitmap image is not valid"},
      {"unknown graphic class", "TPF0" + s("TGImage") + s("A") + prop("Picture.Data", binary("\x04TJpg")) +
                                    std::string(2, '\0'),
       "Invalid property value"},
  };
  for (const auto& c : cases) {
    QObject owner;
    designtest::FakePanel panel;
    try {
      // The element is wrapped as a list: the "\x01" marker before it and one closing zero byte
      // after it.
      readBack("\x01" + c.element + std::string(1, '\0'), &owner, panel);
      ADD_FAILURE() << c.what << ": read without an error";
    } catch (const LayoutError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.what;
    }
  }
  // The BMP check refuses the lying header on its own as well.
  EXPECT_FALSE(checkBmp(lyingBmp));
}

// A layout file may come from someone else: every stored number is held to
// what the element's edit form allows, so none can make a run take memory or
// time without end (a counter of 2147483647 leading zeros). Out of range is a
// damaged layout, in a label, an envelope and a report layout alike.
TEST(ElementLayout, EveryStoredNumberStaysWithinWhatItsFormAllows) {
  // An int32 value: type byte 0x04, then four bytes with the low byte first. 100000000 gives 04 00
  // E1 F5 05, and -1 gives four 0xFF bytes, because negatives are written by their
  // two's-complement bits.
  auto int32 = [](int64_t v) {
    std::string out = "\x04";
    for (int i = 0; i < 4; ++i) out.push_back(char((uint64_t(v) >> (8 * i)) & 0xFF));
    return out;
  };
  // Lowest and highest value each property accepts.
  const struct {
    const char* kind;
    const char* property;
    int64_t low, high;
  } bounds[] = {
      {"TGCounterLabel", "LeadingZeros", 0, 9},      {"TGCounterLabel", "RepeatEach", 1, 999},
      {"TGPDLabel", "LengthOfText", 0, 254},         {"TGPLabel", "DepthHighlight", 0, 10},
      {"TGPLabel", "DepthShadow", 0, 10},            {"TGPLabel", "Angle", 0, 359},
      {"TGMultiLineLabel", "Angle", 0, 359},         {"TGLabelShapes", "RoundPerc", 0, 100},
      {"TGLabelShapes", "Pen.Width", 0, 100},        {"TGIntelligentMailBarCode", "SerialStart", 0, 999999999},
      {"TGPLabel", "Font.Size", -1000, 1000},        {"TGPLabel", "Font.Height", -2000, 2000},
      {"TGPLabel", "Left", -1000000, 1000000},       {"TGPLabel", "Top", -1000000, 1000000},
      {"TGImage", "Width", 0, 1000000},              {"TGLineShape", "Height", 0, 1000000},
  };
  auto element = [&](const char* kind, const char* property, int64_t value) {
    return "TPF0" + s(kind) + s("A") + prop(property, int32(value)) + std::string(2, '\0');
  };
  for (const auto& b : bounds) {
    // Tries one past each limit and the two int32 extremes. An extreme that falls inside the range
    // is skipped.
    for (int64_t value : {b.low - 1, b.high + 1, int64_t(INT32_MAX), int64_t(INT32_MIN)}) {
      if (value >= b.low && value <= b.high) continue;
      QObject owner;
      designtest::FakePanel panel;
      try {
        readBack("\x01" + element(b.kind, b.property, value) + std::string(1, '\0'), &owner, panel);
        ADD_FAILURE() << b.kind << "." << b.property << " = " << value << ": read without an error";
      } catch (const LayoutError& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid property value") << b.kind << "." << b.property << " = " << value;
      }
    }
    // Both limits themselves must still be read.
    for (int64_t value : {b.low, b.high}) {
      QObject owner;
      designtest::FakePanel panel;
      EXPECT_NO_THROW(readBack("\x01" + element(b.kind, b.property, value) + std::string(1, '\0'), &owner, panel))
          << b.kind << "." << b.property << " = " << value;
    }
  }
  // The layout tool says so of every kind of layout file.
  QTemporaryDir dir;
  // LeadingZeros of 100000000 is far above its limit of 9.
  const std::string counter = "\x01" + element("TGCounterLabel", "LeadingZeros", 100000000) + std::string(1, '\0');
  // A list with no elements: the marker and its closing zero.
  const std::string empty("\x01\x00", 2);
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"BIN00001.L", counter}, {"BIN00002.E", counter}, {"BIN00003.R", empty + counter + empty + empty}};
  for (const auto& f : files) {
    const std::string path = dir.filePath(QString::fromLatin1(f.name)).toStdString();
    writeFile(path, f.bytes);
    auto [code, out] = runTool({"check", QString::fromStdString(path)});
    // The tool must fail and name the cause, whatever the layout kind.
    EXPECT_NE(code, 0) << f.name << ": " << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Invalid property value"))) << f.name << ": " << out.toStdString();
  }
}

// Each element read costs an object and its menu: a file claiming more
// elements than a designer could place is damaged, refused before the memory
// goes, and the layout tool says so of every kind of layout file.
TEST(ElementLayout, AListHoldsAtMostTwoThousandElements) {
  // A list of count identical one-letter free texts, each closed by two zero bytes, and the list
  // closed by one.
  auto list = [](std::size_t count) {
    std::string out = "\x01";
    for (std::size_t i = 0; i < count; ++i) out += "TPF0" + s("TGPLabel") + s("T") + prop("Caption", "\x06" + s("x")) + std::string(2, '\0');
    return out + std::string(1, '\0');
  };
  {
    QObject owner;
    designtest::FakePanel panel;
    // Exactly the limit is read and placed on the panel.
    EXPECT_NO_THROW(readBack(list(kMostElementsInAList), &owner, panel));
    EXPECT_EQ(panel.elements().size(), kMostElementsInAList);
  }
  {
    QObject owner;
    designtest::FakePanel panel;
    try {
      // One element more is refused with the limit's message.
      readBack(list(kMostElementsInAList + 1), &owner, panel);
      ADD_FAILURE() << "read without an error";
    } catch (const LayoutError& e) {
      EXPECT_EQ(std::string(e.what()), "More than 2000 elements in one list");
    }
  }
  QTemporaryDir dir;
  // 200000 elements, so the tool has to refuse the list rather than build it.
  const std::string huge = list(200000);
  const std::string empty("\x01\x00", 2);
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"BIN00001.L", huge}, {"BIN00002.E", huge}, {"BIN00003.R", empty + empty + huge + empty}};
  for (const auto& f : files) {
    const std::string path = dir.filePath(QString::fromLatin1(f.name)).toStdString();
    writeFile(path, f.bytes);
    auto [code, out] = runTool({"check", QString::fromStdString(path)});
    EXPECT_NE(code, 0) << f.name << ": " << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("More than 2000 elements"))) << f.name << ": " << out.toStdString();
  }
}
