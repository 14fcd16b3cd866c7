// A layout document reads and writes every layout of the fuzz corpus (and
// the every-kind fixture) byte for byte as a design panel does, and fails
// on the same damaged streams with the same message.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>

#include "at_ppi.h"
#include "design/element_classes.h"
#include "design/layout_document.h"
#include "design/panel_kinds.h"

using namespace design;

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What reading `path` and writing it again gives: the bytes, or the reading error.
template <class Layout>
std::string rewritten(Layout& layout, const std::string& path, const std::string& out) {
  try {
    layout.LoadFromFile(path);
    layout.SaveToFile(out);
    return contents(out);
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}

}  // namespace

TEST(DocumentAndPanel, TheCorpusIsWrittenAsThePanelWritesIt) {
  designtest::AtPpi at(96);
  RegisterElementClasses();
  QTemporaryDir dir;
  const QDir corpus(QStringLiteral(QV_FUZZ_CORPUS "/layout"));
  const QStringList files = corpus.entryList(QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  int written = 0;
  for (const QString& file : files) {
    const std::string path = corpus.filePath(file).toStdString();
    TGLabelPanel panel;
    panel.SetPrinting(true);
    LayoutDocument layout;
    const std::string byPanel = rewritten(panel, path, dir.filePath("panel").toStdString());
    const std::string byDocument = rewritten(layout, path, dir.filePath("document").toStdString());
    EXPECT_EQ(byDocument, byPanel) << file.toStdString();
    if (byPanel.rfind("error: ", 0) != 0) ++written;
  }
  EXPECT_GE(written, 1);
}

// The design panel shows and edits a document rather than keeping elements,
// sheet and file of its own: what it reads, adds, orders, frees and draws
// on is its document's, and what the document writes is what the panel saves.
TEST(DocumentAndPanel, ThePanelShowsAndEditsItsDocument) {
  designtest::AtPpi at(96);
  RegisterElementClasses();
  QTemporaryDir dir;
  const QDir corpus(QStringLiteral(QV_FUZZ_CORPUS "/layout"));
  std::string path;
  for (const QString& file : corpus.entryList(QDir::Files)) {
    LayoutDocument probe;
    try {
      probe.LoadFromFile(corpus.filePath(file).toStdString());
    } catch (const std::exception&) {
      continue;
    }
    if (probe.elements().size() >= 2) {
      path = corpus.filePath(file).toStdString();
      break;
    }
  }
  ASSERT_FALSE(path.empty());

  TGLabelPanel panel;
  panel.SetSheetSize(QSize(300, 100));
  panel.LoadFromFile(path);
  LayoutDocument& document = panel.Document();
  ASSERT_GE(document.elements().size(), 2u);
  EXPECT_EQ(document.elements(), panel.elements());
  EXPECT_EQ(document.SheetSize(), QSize(300, 100));
  EXPECT_EQ(document.LayoutFileName(), panel.LayoutFileName());
  for (TGGraphicControl* e : document.elements()) EXPECT_EQ(e->Panel(), &panel) << "elements stand on the panel";

  TGGraphicControl* bottom = document.elements().front();
  panel.BringToFront(bottom);
  EXPECT_EQ(document.elements().back(), bottom);
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  panel.SetPicture(picture);
  panel.SetShape(LabelShape::Ellipse);
  EXPECT_EQ(document.Picture(), picture);
  EXPECT_EQ(document.Shape(), LabelShape::Ellipse);

  const std::string saved = dir.filePath("saved").toStdString();
  panel.SaveToFile(saved);
  EXPECT_EQ(contents(saved), document.Bytes());
  const std::size_t before = document.elements().size();
  panel.remove(bottom);
  EXPECT_EQ(document.elements().size(), before - 1);
}
