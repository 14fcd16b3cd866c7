// Pictures and text boxes: PNG and JPEG pictures shown at the size the RTF
// gives them (scaled), other kinds and damaged data skipped without harm,
// pictures kept through a save and a load and printed; a text box's text
// kept where the box is anchored.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/rtf/running_text.h"

using namespace platform::rtf;

namespace {

// One picture as the reader placed it. Width and height are its displayed size, which the cases
// derive from twips divided by 15 (1440 twips = 96 units). The image size is the decoded
// resource's pixels, which lets a test tell the displayed size apart from the data.
struct Shown {
  double width = 0, height = 0;  // document units (1/96 inch)
  QSize image;                   // the picture's own pixels
};

// Walks every block and every fragment, keeping only image-format fragments. For each one it looks
// up the QImage that the document holds under the format's name, so a picture whose data was not
// registered shows up with the size of an empty QImage.
std::vector<Shown> picturesOf(const QTextDocument& doc) {
  std::vector<Shown> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      const QTextImageFormat img = f.toImageFormat();
      const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
      out.push_back({img.width(), img.height(), image.size()});
    }
  return out;
}

// Builds a small solid red picture (4×2 pixels unless a size is given) and returns its bytes in
// the named format. The cases feed these bytes to the reader as hex or as \bin data.
QByteArray encoded(const char* format, QSize size = QSize(4, 2)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Puts the picture between "Before" and " after", so each case can also check that no picture data
// leaks into the surrounding text.
QByteArray withPicture(const QByteArray& pict) { return "{\\rtf1\\ansi Before " + pict + " after\\par}"; }

const QString kFolder = QStringLiteral(QV_FIXTURES "/realworld-rtf");

}  // namespace

// Widths follow from goal size, scale and divide-by-15. 1440 twips gives 96 units; \picscalex50
// gives 720 twips, so 48 units; \picscaley200 on 720 gives 1440 twips, so 96 units. A 300-twip
// goal gives 20 units. The huge width is brought down to 1440×22 twips, which is 2112 units, while
// its 15-twip height stays 1 unit.
TEST(RtfPicture, PngAndJpegShownAtTheirSizeOthersSkipped) {
  const QByteArray png = encoded("PNG").toHex(), jpeg = encoded("JPG").toHex();
  struct Case {
    const char* what;
    QByteArray rtf;
    std::vector<Shown> shown;
  } cases[] = {
      {"PNG at its goal size", withPicture("{\\pict\\pngblip\\picw4\\pich2\\picwgoal1440\\pichgoal720 " + png + "}"),
       {{96, 48, {4, 2}}}},
      {"scaled", withPicture("{\\pict\\pngblip\\picscalex50\\picscaley200\\picwgoal1440\\pichgoal720\n" + png + "}"),
       {{48, 96, {4, 2}}}},
      {"JPEG without a goal: its pixels at 96 dpi", withPicture("{\\pict\\jpegblip " + jpeg + "}"), {{4, 2, {4, 2}}}},
      {"binary data", withPicture("{\\pict\\pngblip\\picwgoal300\\pichgoal150\\bin" +
                                  QByteArray::number(encoded("PNG").size()) + " " + encoded("PNG") + "}"),
       {{20, 10, {4, 2}}}},
      {"Word's picture and its metafile stand-in: once",
       withPicture("{\\*\\shppict{\\pict\\pngblip\\picwgoal1440\\pichgoal720 " + png +
                   "}}{\\nonshppict{\\pict\\wmetafile8\\picwgoal1440\\pichgoal720 0102}}"),
       {{96, 48, {4, 2}}}},
      {"a metafile is skipped", withPicture("{\\pict\\wmetafile8\\picw100\\pich100 0100090000}"), {}},
      {"an EMF is skipped", withPicture("{\\pict\\emfblip " + png + "}"), {}},
      {"garbage bytes", withPicture("{\\pict\\pngblip\\picwgoal1440\\pichgoal720 deadbeef0badf00d}"), {}},
      {"a PNG cut short", withPicture("{\\pict\\pngblip " + png.left(png.size() / 2) + "}"), {}},
      {"a huge goal is brought to a page", withPicture("{\\pict\\pngblip\\picwgoal999999999\\pichgoal15 " + png + "}"),
       {{1440 * 22 / 15.0, 1, {4, 2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTextDocument doc;
    readRtf(c.rtf, doc);
    const auto shown = picturesOf(doc);
    // An ASSERT inside the loop ends the whole test at the first case whose picture count differs,
    // so later cases are not run.
    ASSERT_EQ(shown.size(), c.shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_NEAR(shown[i].width, c.shown[i].width, 0.01);
      EXPECT_NEAR(shown[i].height, c.shown[i].height, 0.01);
      EXPECT_EQ(shown[i].image, c.shown[i].image);
    }
    // the text around it stays, and no hex digits reach it
    QString text = doc.toPlainText();
    // Each picture stands in the plain text as one object replacement character. Removing it and
    // simplifying leaves exactly the wrapper text, so any hex digits that reached the text would
    // show.
    text.remove(QChar::ObjectReplacementCharacter);
    EXPECT_EQ(text.simplified(), "Before after");
    // and the document still pages and paints
    QImage page(100, 130, QImage::Format_RGB32);
    QPainter painter(&page);
    // Paints page 0 into a rectangle much smaller than the widest picture. The case passes only if
    // paintPage returns 0 and nothing throws.
    EXPECT_EQ(paintPage(doc, painter, QRectF(5, 5, 90, 120), 0), 0);
  }
}

// Reads the RTF, writes it back with writeRtf and reads that again, so what is checked is what
// survived the round trip. The header picture (720×360 twips, so 48×24 units) must come back in
// the header's own document. The body picture (1440×720 twips, so 96×48 units, 8×4 pixels) must
// come back in the body.
TEST(RtfPicture, KeptThroughSaveAndLoadAndPrinted) {
  const QByteArray rtf = "{\\rtf1\\ansi{\\header \\pard Logo {\\pict\\pngblip\\picwgoal720\\pichgoal360 " +
                         encoded("PNG").toHex() + "}\\par}\\pard Text {\\pict\\pngblip\\picwgoal1440\\pichgoal720 " +
                         encoded("PNG", QSize(8, 4)).toHex() + "} more\\par}";
  QTextDocument doc;
  readRtf(rtf, doc);
  QTextDocument again;
  readRtf(writeRtf(doc), again);
  const auto shown = picturesOf(again);
  // Exactly one picture is expected here, because picturesOf sees only the body and the header's
  // picture lives in a separate document.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NEAR(shown[0].width, 96, 0.01);
  EXPECT_NEAR(shown[0].height, 48, 0.01);
  EXPECT_EQ(shown[0].image, QSize(8, 4));
  // runningText gives the header document for all pages. A null result means the header was lost
  // in the round trip, and the ASSERT then stops the test.
  const QTextDocument* header = runningText(again, RunningKind::Header, RunningPages::All);
  ASSERT_TRUE(header);
  const auto inHeader = picturesOf(*header);
  ASSERT_EQ(inHeader.size(), 1u);
  EXPECT_NEAR(inHeader[0].width, 48, 0.01);
  EXPECT_EQ(inHeader[0].image, QSize(4, 2));

  // the PDF holds both: the header's and the body's
  QTemporaryDir dir;
  const QString pdf = dir.filePath("pictures.pdf");
  ASSERT_TRUE(writePdf(again, pdf));
  QProcess p;
  p.start("pdfimages", {"-list", pdf});
  // Waits at most 60 seconds for pdfimages to finish.
  p.waitForFinished(60000);
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // pdfimages -list prints two heading lines and then one line per image. So four lines means the
  // PDF holds two images: the header logo and the body picture.
  EXPECT_EQ(lines.size(), 2 + 2) << lines.join('\n').toStdString();  // two heading lines
}

// The shape carries "Boxed" twice: once in its \shptxt and once in the \shprslt drawing-object
// fallback. The expectations require it to appear only once, between A and B, where the shape is
// anchored.
TEST(RtfPicture, TextBoxesKeepTheirTextOnce) {
  QTextDocument doc;
  readRtf("{\\rtf1 A {\\shp{\\*\\shpinst\\shpleft1{\\sp{\\sn a}{\\sv 1}}{\\shptxt \\pard Boxed\\par}}"
          "{\\shprslt{\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext Boxed\\par}}}} B\\par}",
          doc);
  EXPECT_EQ(doc.toPlainText().count("Boxed"), 1);
  EXPECT_TRUE(doc.toPlainText().startsWith("A Boxed"));
  EXPECT_TRUE(doc.toPlainText().endsWith("B"));
}

TEST(RtfPicture, RealFilesShowTheirPictures) {
  // Without the fixture folder's manifest the test is skipped rather than failed, so the expected
  // counts below apply only where the real files are present.
  if (!QFile::exists(kFolder + "/MANIFEST.tsv")) GTEST_SKIP() << "no real RTF files in " << kFolder.toStdString();
  struct Case {
    const char* file;
    size_t body, header;  // pictures shown
  } cases[] = {
      {"word-example-pict-fields.rtf", 2, 0},         // PNG, each with a metafile stand-in
      {"pandoc-writer-suite.rtf", 2, 0},              // JPEG
      {"abiword-corner-cases.rtf", 2, 0},             // PNG
      {"businessobjects-lithuanian-spec.rtf", 0, 1},  // a JPEG logo in the header
      {"app-generated-danish-datasheet.rtf", 0, 0},   // metafiles only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QFile f(kFolder + "/" + c.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    readRtf(f.readAll(), doc);
    EXPECT_EQ(picturesOf(doc).size(), c.body);
    size_t header = 0;
    // Adds up the pictures of every running-text document (headers and footers), kept apart from
    // the body count above.
    forEachRunningText(doc, [&](QTextDocument& d) { header += picturesOf(d).size(); });
    EXPECT_EQ(header, c.header);
  }
  // Word's text box: its text once, in the flow
  QFile f(kFolder + "/word-tika-various.rtf");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QTextDocument doc;
  readRtf(f.readAll(), doc);
  // Checks that the text box's sentence appears exactly once in the plain text, so neither copy of
  // the box's text is lost or doubled.
  EXPECT_EQ(doc.toPlainText().count("Here is a text box"), 1);
}
