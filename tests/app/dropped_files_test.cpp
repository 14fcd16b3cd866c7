// Files dropped on the main window and files given to open (on the command
// line, or handed over by a second start): a DBF opens as File > Open opens
// it, a CSV or vCard file goes to the import's own window, anything else is
// refused; nothing happens to the open file while a record is being edited.
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QThread>
#include <QUrl>

#include <fstream>

#include "../data/data_test_support.h"
#include "app/address_main.h"
#include "data/address_file.h"
#include "data/address_layout.h"
#include "platform/modal.h"
#include "tools/ascii_import_window.h"

using app::TAddressMain;

namespace {

class DroppedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<TAddressMain>();
    window_->FormActivate();
    home_.prompts.clear();
  }
  void TearDown() override { platform::clearModalHandlers(); }
  // Drags `path` over the window and drops it; whether the window took it.
  bool drop(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &drop);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return drop.isAccepted();
  }
  QString file(const std::string& name, const std::string& text = "") {
    const std::string path = home_.dir.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return QString::fromStdString(path);
  }
  QString addressFile(const std::string& name) {
    const std::string path = home_.dir.file(name);
    EXPECT_TRUE(data::createAddressFile(path, data::readFieldWidths(data::Settings())));
    return QString::fromStdString(path);
  }

  qvtest::TestHome home_;
  std::unique_ptr<TAddressMain> window_;
};

}  // namespace

TEST_F(DroppedFiles, EachKindOfFileGoesWhereItBelongs) {
  const QString first = window_->currentFile();
  const QString club = addressFile("club.DBF");
  const QString lower = addressFile("choir.dbf");
  struct Case {
    QString path;
    bool taken;
    QString openAfter;  // the file open afterwards
    bool imports;       // the import window came up, with the file read
  };
  const std::vector<Case> cases = {
      {club, true, club, false},
      {lower, true, lower, false},
      {file("people.csv", "First Name,Last Name\r\nAnn,Baker\r\n"), true, lower, true},
      {file("phone.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baker;Ann\r\nEND:VCARD\r\n"), true, lower, true},
      {file("picture.png", "x"), false, lower, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    bool imported = false;
    platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
      imported = true;
      EXPECT_FALSE(static_cast<tools::TAsciiImport&>(d).columnFields().empty()) << "the file was read";
      return int(QDialog::Rejected);
    });
    EXPECT_EQ(drop(c.path), c.taken);
    EXPECT_EQ(imported, c.imports);
    EXPECT_EQ(window_->currentFile(), c.openAfter);
  }
  EXPECT_NE(window_->currentFile(), first);
  EXPECT_TRUE(home_.prompts.texts().empty());
}

TEST_F(DroppedFiles, AGivenFileHasFileOpensChecksAndWaitsForAnEditToEnd) {
  const QString before = window_->currentFile();
  window_->openGivenFile(file("notes.txt", "not addresses"));
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"Must be a DBF file"});
  EXPECT_EQ(window_->currentFile(), before);

  const QString club = addressFile("club.DBF");
  window_->AddButtonClick();
  ASSERT_TRUE(window_->editing());
  EXPECT_FALSE(drop(club)) << "no drop while editing";
  window_->openGivenFile(club);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(window_->currentFile(), before) << "the edit in progress keeps its file";
  window_->CancelButtonClick();
  QElapsedTimer waited;
  waited.start();
  while (window_->currentFile() != club && waited.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  EXPECT_EQ(window_->currentFile(), club) << "opened once the edit ended";
}
