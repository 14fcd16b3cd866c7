// Pictures, shapes, lines and the ruler: sizes on screen, what prints and
// how large, their menus, and loading pictures through the image browser.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

#include "design/element_forms.h"
#include "design/element_menus.h"
#include "answer_form.h"
#include "at_ppi.h"
#include "design/elements/image_element.h"
#include "design/elements/ruler.h"
#include "design/elements/shape_elements.h"
#include "design/forms/image_browser.h"
#include "design/label_object_filer.h"
#include "design/layout_picture.h"
#include "design/element_classes.h"
#include "every_kind.h"
#include "fake_panel.h"
#include "platform/prompts.h"
#include "printed_ops.h"

using namespace design;
using designtest::Answer;
using designtest::AtPpi;
using designtest::FakePanel;

namespace {

// Paints the element onto a mid-grey image, so pixels it leaves untouched stay grey and stand
// apart from its black and white.
QImage painted(TGGraphicControl& e, QSize size) {
  QImage screen(size, QImage::Format_RGB32);
  screen.fill(qRgb(128, 128, 128));
  QPainter painter(&screen);
  e.Paint(painter);
  return screen;
}

// True only when a menu entry with this title carries a submenu; a plain action with the same text
// does not count.
bool hasSubmenu(const TGGraphicControl& e, const QString& title) {
  for (QAction* a : design::MenuOf(&e)->actions())
    if (a->menu() && a->text() == title) return true;
  return false;
}

}  // namespace

TEST(Picture, EmptyAndLoaded) {
  AtPpi at(96);
  FakePanel panel;
  auto* image = panel.place<TGImage>();
  // An empty picture element draws a black frame around a white box and prints no image op at all.
  image->SetBounds(0, 0, 105, 105);
  const QImage empty = painted(*image, {120, 120});
  EXPECT_EQ(empty.pixel(0, 0), qRgb(0, 0, 0));      // frame
  EXPECT_EQ(empty.pixel(50, 50), qRgb(255, 255, 255));  // white box
  EXPECT_EQ(empty.pixel(110, 110), qRgb(128, 128, 128));  // nothing outside it
  EXPECT_TRUE(designtest::opsOf<print::op::Image>(designtest::printedOps([&](print::Canvas& c) {
                image->PrintOn(c, 0, 0);
              })).empty());

  QTemporaryDir dir;
  // A blue 200 by 100 picture with a red 10 by 10 top-left corner shows whether a crop keeps the
  // top-left part.
  QImage big(200, 100, QImage::Format_RGB32);
  big.fill(qRgb(0, 0, 255));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) big.setPixel(x, y, qRgb(255, 0, 0));
  const QString bmp = dir.filePath("big.bmp");
  ASSERT_TRUE(big.save(bmp, "BMP"));
  // The file starts with "BM" and has a picture's suffix, but holds no readable picture; the
  // failing load at the end uses it.
  const QString junk = dir.filePath("junk.bmp");
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM this is not a picture");
  }

  // Scripted prompts collect messages instead of showing them, so the error text can be checked
  // afterwards.
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  {
    // The Answer fills in the browser when it opens. It picks the file and ticks AutoSize, and
    // Stretch starts unticked.
    Answer<TGImageBrowser> answer([&](TGImageBrowser& f) {
      f.SelectFile(bmp);
      f.AutoSizeBox->setChecked(true);
      EXPECT_FALSE(f.StretchBox->isChecked());
    });
    design::LoadImageFromDisk(*image);
  }
  // AutoSize sizes the element to the picture's 200 by 100 pixels. Turning Stretch on then clears
  // AutoSize but keeps that size.
  EXPECT_EQ(image->BoundsRect().size(), QSize(200, 100));
  EXPECT_TRUE(image->AutoSize());
  image->SetStretch(true);
  EXPECT_FALSE(image->AutoSize());
  EXPECT_EQ(image->BoundsRect().size(), QSize(200, 100));

  // Not stretched and smaller than the picture: the screen shows its top-left part.
  image->SetStretch(false);
  image->SetBounds(0, 0, 20, 20);
  const QImage part = painted(*image, {40, 40});
  // (5, 5) lies in the red corner and (15, 15) lies past it, which shows the picture drawn
  // unscaled from its top-left corner.
  EXPECT_EQ(part.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(part.pixel(15, 15), qRgb(0, 0, 255));
  // ... and the printout squeezes the whole picture into the element.
  const auto printed = designtest::opsOf<print::op::Image>(designtest::printedOps([&](print::Canvas& c) {
    image->PrintOn(c, 1, 1);
  }));
  ASSERT_EQ(printed.size(), 1u);
  // The printed rectangle is in inches: 20 pixels / 96 PPI, placed from the origin (1, 1). The
  // whole 200 by 100 image is handed over.
  EXPECT_EQ(printed[0].r, QRectF(1, 1, 20 / 96.0, 20 / 96.0));
  EXPECT_EQ(printed[0].image->size(), QSize(200, 100));
  // Zoomed: stretched whatever Stretch says.
  image->SetAutoSize(true);
  image->SetScale(0.5f);
  const QSize zoomed = image->BoundsRect().size();
  painted(*image, {200, 200});
  // Painting while zoomed must not let AutoSize resize the element again, so the size stays the
  // same across the paint.
  EXPECT_EQ(image->BoundsRect().size(), zoomed);

  // A failed load shows exactly one error prompt and leaves the picture empty.
  EXPECT_FALSE(image->LoadFile(junk));
  EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Error loading file!"});
  EXPECT_TRUE(image->Picture().empty());
}

// A picture file is read only when it is a regular file of a picture's size:
// a device is not read at all, a good picture padded past the cap is refused
// unread.
TEST(Picture, OnlyRegularFilesOfAPicturesSizeAreRead) {
  QTemporaryDir dir;
  QImage small(4, 4, QImage::Format_RGB32);
  small.fill(qRgb(0, 0, 255));
  const QString png = dir.filePath("small.png");
  ASSERT_TRUE(small.save(png, "PNG"));
  // A 4 by 4 PNG is accepted, which sets the baseline for the padded copy below.
  ASSERT_TRUE(LayoutPicture::fromFile(png).has_value());
  const QString padded = dir.filePath("padded.png");
  ASSERT_TRUE(QFile::copy(png, padded));
  {
    QFile f(padded);
    // 65 << 20 bytes is 65 MiB. The padded file begins with the same valid PNG, so it is refused
    // on its size alone.
    ASSERT_TRUE(f.resize(65 << 20));  // sparse: takes no room
  }
  EXPECT_FALSE(LayoutPicture::fromFile(padded).has_value());
  // /dev/zero is a character device and a directory is not a regular file, so both are refused.
  EXPECT_FALSE(LayoutPicture::fromFile(QStringLiteral("/dev/zero")).has_value());
  EXPECT_FALSE(LayoutPicture::fromFile(dir.path()).has_value());
}

// A drawing (SVG) loads only when it draws from itself: one that names a
// picture, a style sheet or an entity elsewhere is refused with a message
// and nothing it names is opened (a FIFO named there would hang the load).
TEST(Picture, ADrawingThatNamesOtherFilesIsRefused) {
  QTemporaryDir dir;
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  const QString png = dir.filePath("private.png");
  ASSERT_TRUE(red.save(png, "PNG"));
  const QString fifo = dir.filePath("fifo");
  // A named pipe with no writer would block anyone opening it for reading. The drawing naming it
  // must therefore be refused before anything it names is opened.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // A shared opening tag with the SVG and xlink namespaces; each case appends its own body and
  // closing tag.
  const QString open = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                       "width='40' height='40'>";
  const struct {
    const char* what;
    QString svg;
    bool loads;
  } cases[] = {
      {"own shapes", open + "<rect width='40' height='40' fill='#00c000'/></svg>", true},
      {"an inner reference", open + "<defs><rect id='r' width='9' height='9'/></defs><use xlink:href='#r'/></svg>",
       true},
      {"a picture carried in it",
       open + "<image width='4' height='4' xlink:href='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=='/></svg>", true},
      {"a picture file", open + "<image width='40' height='40' xlink:href='" + png + "'/></svg>", false},
      {"a file URL", open + "<image width='40' height='40' xlink:href='file://" + png + "'/></svg>", false},
      {"a FIFO", open + "<image width='40' height='40' xlink:href='" + fifo + "'/></svg>", false},
      {"a plain href", open + "<image width='40' height='40' href='" + png + "'/></svg>", false},
      {"a fill from elsewhere", open + "<rect width='9' height='9' fill='url(other.svg#g)'/></svg>", false},
      {"a style sheet", open + "<style>@import url(/etc/x.css);</style></svg>", false},
      {"an external entity", "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY x SYSTEM '" + png + "'>]>" + open +
                                 "<text>&x;</text></svg>",
       false},
  };
  // Every case rewrites the same drawing.svg, removed first so nothing from the previous case
  // lingers.
  for (const auto& c : cases) {
    const QString path = dir.filePath(QStringLiteral("drawing.svg"));
    QFile::remove(path);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.svg.toUtf8());
    }
    std::string why;
    // On refusal fromFile fills why, and every refusal message must contain "outside itself".
    const auto picture = LayoutPicture::fromFile(path, &why);
    EXPECT_EQ(picture.has_value(), c.loads) << c.what;
    if (!c.loads) {
      EXPECT_NE(why.find("outside itself"), std::string::npos) << c.what << ": " << why;
    }
  }
}

TEST(Shape, ScreenAndPrintedSizes) {
  FakePanel panel;
  auto* shape = panel.place<TGLabelShapes>();
  // A newly placed shape is 25 by 25, and a plain shape has no rounding submenu.
  EXPECT_EQ(shape->BoundsRect().size(), QSize(25, 25));
  EXPECT_FALSE(hasSubmenu(*shape, "Degree of Rounding"));
  shape->SetShape(ShapeType::RoundRect);
  shape->SetBounds(0, 0, 100, 40);
  ElementPen pen;
  pen.width = 10;
  shape->SetPen(pen);
  // A 10-pixel pen prints as its negated width in hundredths of an inch: 10 / 96 is about 0.104,
  // giving 10, and 10 / 120 is about 0.083, giving 8.
  for (auto [ppi, hundredths] : {std::pair{96, 10}, {120, 8}}) {
    AtPpi at(ppi);
    const print::Page page = designtest::printedOps([&](print::Canvas& c) { shape->PrintOn(c, 0, 0); });
    const auto pens = designtest::opsOf<print::op::Pen>(page);
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens.back().pen.width, -hundredths) << ppi;
    if (ppi == 96) {
      const auto rounded = designtest::opsOf<print::op::RoundRect>(page);
      ASSERT_EQ(rounded.size(), 1u);
      EXPECT_NEAR(rounded[0].rx * 2, 0.2604, 1e-4);  // 25 % of 100 / 96 inch
    }
  }
  // A transparent shape prints with a clear brush.
  shape->SetTransparent(true);
  const auto brushes = designtest::opsOf<print::op::Brush>(designtest::printedOps([&](print::Canvas& c) {
    shape->PrintOn(c, 0, 0);
  }));
  ASSERT_FALSE(brushes.empty());
  EXPECT_TRUE(brushes.back().brush.clear);

  // A rounded rectangle read from a layout has the rounding entries too.
  RegisterElementClasses();
  QObject owner;
  FakePanel other;
  LayoutReader reader(TGLabelObjectFiler::ElementList({shape}));
  const auto read = TGLabelObjectFiler::ReadElements(reader, &owner, other);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(hasSubmenu(*read[0], "Degree of Rounding"));

  // Circles and ellipses fill the element's rectangle whatever its proportions.
  auto* circle = panel.place<TGLabelShapes>();
  // An 80 by 40 circle prints as one ellipse of 80/96 by 40/96 inch, filling the whole rectangle
  // rather than a circle on its shorter side.
  circle->SetShape(ShapeType::Circle);
  circle->SetBounds(0, 0, 80, 40);
  const auto ellipses = designtest::opsOf<print::op::Ellipse>(designtest::printedOps([&](print::Canvas& c) {
    AtPpi at(96);
    circle->PrintOn(c, 0, 0);
  }));
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ(ellipses[0].r.size(), QSizeF(80 / 96.0, 40 / 96.0));
}

TEST(Line, PrintedWidthAndStretching) {
  FakePanel panel;
  // StretchToEdges measures against the panel, so the panel is given a known 500 by 300 size.
  panel.size = QSize(500, 300);
  auto* line = panel.place<TGLineShape>();
  line->SetLineStyle(LineStyle::Vertical);
  line->SetBounds(40, 50, 10, 60);
  ElementPen pen;
  pen.width = 10;
  line->SetPen(pen);
  // Unlike the shape's pen, the line's printed pen width stays -10 at both 96 and 120 PPI. The
  // line's start y is (50 + 5) pixels converted at the current PPI.
  for (int ppi : {96, 120}) {
    AtPpi at(ppi);
    const print::Page page = designtest::printedOps([&](print::Canvas& c) { line->PrintOn(c, 0, 0); });
    EXPECT_EQ(designtest::opsOf<print::op::Pen>(page).back().pen.width, -10) << ppi;
    const auto lines = designtest::opsOf<print::op::Line>(page);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].from.y(), (50 + 5) / double(ppi));
  }
  // A vertical line stretched to the edges spans the panel's full 300 height and keeps its left
  // and width.
  line->StretchToEdges();
  EXPECT_EQ(line->BoundsRect(), QRect(40, 0, 10, 300));
  line->SetLineStyle(LineStyle::AngleSlopingUp);
  line->SetBounds(5, 6, 7, 8);
  // A sloping line is left unchanged by StretchToEdges.
  line->StretchToEdges();
  EXPECT_EQ(line->BoundsRect(), QRect(5, 6, 7, 8));
}

TEST(Ruler, Ticks) {
  // Ticks come every sixteenth of an inch: 96 / 16 = 6 pixels at 96 PPI. The second argument is
  // the number on the first tick, so 1.0 labels x 0 as 1; with 0, tick 0 reads 0 and tick 16 reads
  // 1.
  const auto ticks = RulerTicks(96, 1.0, 400, 32);
  EXPECT_EQ(ticks[1].x, 6);
  std::vector<std::pair<int, int>> numbered;
  for (const RulerTick& t : ticks)
    if (t.inch) numbered.push_back({t.x, t.inch});
  EXPECT_EQ(numbered, (std::vector<std::pair<int, int>>{{0, 1}, {96, 2}, {192, 3}, {288, 4}, {384, 5}}));
  EXPECT_EQ(ticks[0].bottom, 32);  // a whole inch runs the full height
  EXPECT_EQ(ticks[8].bottom, 16);  // a half inch
  EXPECT_EQ(ticks[1].bottom, 8);   // a sixteenth
  const auto fromZero = RulerTicks(96, 0, 400, 32);
  EXPECT_EQ(fromZero[0].inch, 0);
  EXPECT_EQ(fromZero[0].bottom, 32);
  EXPECT_EQ(fromZero[16].inch, 1);

  THRuler ruler;
  // A new ruler is 768 by 33 and yellow.
  EXPECT_EQ(ruler.size(), QSize(768, 33));
  EXPECT_EQ(ruler.Color(), clYellow);
}

TEST(Picture, TheBrowserListsPngJpegAndSvgAtOnceAndTakesATypedPath) {
  AtPpi at(96);
  QTemporaryDir dir;
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(qRgb(0, 128, 0));
  ASSERT_TRUE(logo.save(dir.filePath("logo.png"), "PNG"));
  ASSERT_TRUE(logo.save(dir.filePath("photo.JPG"), "JPEG"));
  ASSERT_TRUE(logo.save(dir.filePath("old.bmp"), "BMP"));
  {
    QFile svg(dir.filePath("badge.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='24' height='12'>"
              "<rect width='24' height='12' fill='#c00000'/></svg>");
  }
  {
    QFile notes(dir.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
  }
  // The current directory is saved first and restored after the browser closes, so it cannot leak
  // into later tests.
  const QString remembered = QDir::currentPath();
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  {
    TGImageBrowser browser(true, false);
    browser.ShowFolder(dir.path());
    // Listed as the folder opens, without waiting or a click.
    QStringList listed;
    for (int i = 0; i < browser.FileList->count(); ++i) listed << browser.FileList->item(i)->text();
    // Listing is sorted by name and drops notes.txt. The BMP is listed as well, and the upper-case
    // JPG suffix still matches.
    EXPECT_EQ(listed, (QStringList{"badge.svg", "logo.png", "old.bmp", "photo.JPG"}));
    // A path typed (or pasted) into the field is taken with Enter.
    browser.PathEdit->setText(dir.filePath("badge.svg"));
    // PathEntered takes the typed path: it selects the absolute file, highlights its list entry
    // and loads a preview.
    browser.PathEntered();
    EXPECT_EQ(browser.SelectedFile(), QFileInfo(dir.filePath("badge.svg")).absoluteFilePath());
    EXPECT_EQ(browser.FileList->currentItem()->text(), "badge.svg");
    EXPECT_FALSE(browser.Preview->pixmap().isNull());
  }
  QDir::setCurrent(remembered);
  // Browsing and selecting raised no prompt at all.
  EXPECT_TRUE(prompts.texts().empty());

  // Each loads as a picture the layout keeps; a drawing is made large enough to print sharp.
  FakePanel panel;
  auto* image = panel.place<TGImage>();
  for (const char* name : {"logo.png", "photo.JPG"}) {
    ASSERT_TRUE(image->LoadFile(dir.filePath(name))) << name;
    EXPECT_EQ(image->Picture().kind, LayoutPicture::Kind::Bitmap) << name;
    EXPECT_EQ(image->Picture().size(), QSize(40, 20)) << name;
  }
  ASSERT_TRUE(image->LoadFile(dir.filePath("badge.svg")));
  // The 24 by 12 drawing is rendered at 300 by 150, 12.5 times its size, and its centre keeps the
  // fill colour. stored() is not empty, so the layout has data to keep.
  EXPECT_EQ(image->Picture().size(), QSize(300, 150));
  EXPECT_EQ(QColor(image->Picture().image.pixel(150, 75)), QColor(0xc0, 0, 0));
  EXPECT_FALSE(image->Picture().stored().empty());

  // A drawing or a PNG with a see-through background (most logos) keeps it
  // paper white, on screen and as the layout keeps it, not black.
  {
    QFile svg(dir.filePath("round.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
              "<circle cx='10' cy='10' r='5' fill='#0000c0'/></svg>");
  }
  QImage clear(20, 20, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  clear.setPixelColor(10, 10, QColor(0, 0, 0xc0));
  ASSERT_TRUE(clear.save(dir.filePath("clear.png")));
  // For both the transparent SVG and the PNG, the corners must come out white and the centre blue.
  // This holds for the image shown and for the BMP kept in data.
  for (const char* name : {"round.svg", "clear.png"}) {
    ASSERT_TRUE(image->LoadFile(dir.filePath(name))) << name;
    const QImage shown = image->Picture().image;
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(Qt::white)) << name;
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(0, 0, 0xc0)) << name;
    const std::string stored = image->Picture().data.substr(4);  // the kept bitmap, after its length
    const QImage kept = QImage::fromData(reinterpret_cast<const uchar*>(stored.data()), int(stored.size()), "BMP");
    ASSERT_FALSE(kept.isNull()) << name;
    EXPECT_EQ(QColor(kept.pixel(0, 0)), QColor(Qt::white)) << name;
  }
}
