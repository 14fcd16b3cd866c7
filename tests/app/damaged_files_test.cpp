// The main window on files damaged outside the program: a failure the engine
// reports becomes the error box, the window stays on the record it showed and
// keeps working, and a file whose index no
// longer matches its records is not written until the index is rebuilt.
#include <QApplication>
#include <QKeyEvent>

#include "../data/data_test_support.h"
#include "app/address_main.h"
#include "data/address_file.h"
#include "platform/modal.h"
#include "xbase/index_set.h"

using app::TAddressMain;

namespace {

void type(QWidget* w, const QString& text) {
  w->setFocus();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, k, m);
  QApplication::sendEvent(w, &press);
}

class DamagedFiles : public ::testing::Test {
 protected:
  void TearDown() override { platform::clearModalHandlers(); }

  // add0001.DBF with Adams, Baker and Cole (each with a memo), closed.
  std::string makeFile() {
    const std::string path = home_.data("add0001.DBF");
    EXPECT_TRUE(data::createAddressFile(path, data::defaultFieldWidths()));
    auto t = xbase::Table::open(path);
    for (const char* name : {"Adams", "Baker", "Cole"}) {
      xbase::Record r = t->blankRecord();
      r.setText(t->fieldIndex("LNAME"), name);
      r.setText(t->fieldIndex("ISDEL"), "F");
      r.setText(t->fieldIndex("MEMO"), std::string("memo of ") + name);
      t->append(r);
    }
    return path;
  }
  void start() {
    window_ = std::make_unique<TAddressMain>();
    window_->FormActivate();
  }
  QString last() { return window_->edits["LNAME"]->text(); }
  std::vector<std::string> kinds() {
    std::vector<std::string> out;
    for (const auto& s : home_.prompts.shown()) out.push_back(s.kind);
    return out;
  }

  qvtest::TestHome home_;
  std::unique_ptr<TAddressMain> window_;
};

TEST_F(DamagedFiles, AMemoCutShortGivesTheErrorBoxAndTheWindowGoesOn) {
  const std::string path = makeFile();
  const std::string fpt = home_.data("add0001.FPT");
  std::string memo = qvtest::readFile(fpt);
  qvtest::writeFile(fpt, memo.substr(0, memo.size() - 64));  // Cole's memo is gone
  start();
  ASSERT_EQ(last(), "Adams");
  window_->actions.at("Last")->trigger();  // onto Cole: his memo cannot be read
  ASSERT_EQ(kinds(), std::vector<std::string>{"error"});
  EXPECT_NE(home_.prompts.shown()[0].text.find("add0001.FPT"), std::string::npos);
  EXPECT_EQ(last(), "Adams");  // the record shown before stays current
  EXPECT_EQ(window_->MemoEdit->toPlainText(), "memo of Adams");
  EXPECT_TRUE(window_->NextButton->isEnabled());

  // Page Down reaches Baker; from there Next meets Cole again: a box, and Baker stays.
  key(window_->NextButton, Qt::Key_PageDown);
  EXPECT_EQ(last(), "Baker");
  key(window_->edits["CITY"], Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(kinds(), (std::vector<std::string>{"error", "error"}));
  EXPECT_EQ(last(), "Baker");

  // An edit on a good record still saves.
  window_->EditButtonClick();
  type(window_->edits["CITY"], "Boston");
  key(window_->edits["CITY"], Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(window_->editing());
  window_->close();
  auto t = xbase::Table::open(path);
  EXPECT_EQ(t->read(2).text("CITY"), "Boston");
}

TEST_F(DamagedFiles, AFileWhoseFirstRecordCannotBeReadStillOpens) {
  const std::string path = makeFile();
  const std::string fpt = home_.data("add0001.FPT");
  qvtest::writeFile(fpt, qvtest::readFile(fpt).substr(0, 512));  // every memo is gone
  start();
  ASSERT_EQ(kinds(), std::vector<std::string>{"error"});
  EXPECT_TRUE(window_->TableQVW().active());
  EXPECT_EQ(window_->windowTitle(), "Quillvane - " + QString::fromStdString(path));
  EXPECT_EQ(window_->currentFile().toStdString(), path);
  EXPECT_EQ(window_->sortStatus(), "Sorted by Last Name");
  EXPECT_FALSE(window_->FileMenu->actions().isEmpty());
  window_->actions.at("Next")->trigger();
  EXPECT_EQ(kinds(), (std::vector<std::string>{"error", "error"}));
}

TEST_F(DamagedFiles, ATableThatLostRecordsIsRebuiltBeforeItIsWritten) {
  const std::string path = makeFile();
  std::string bytes = qvtest::readFile(path);
  qvtest::writeFile(path, bytes.substr(0, bytes.size() - 100));  // Cole cut short; the header still counts him
  platform::setModalHandler("app::TQVReindex", [](QDialog& d) {
    d.show();
    for (int i = 0; i < 2000 && d.isVisible(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return d.result();
  });

  // Declined: the file is not opened, so nothing is written through the stale index.
  start();
  ASSERT_FALSE(home_.prompts.shown().empty());
  EXPECT_EQ(home_.prompts.shown().front(),
            (platform::ScriptedPrompts::Shown{"ask", "Warning", "The index file for " + path +
                                                                    "\r\nis missing or invalid. Rebuild now?"}));
  EXPECT_FALSE(window_->TableQVW().active());

  // Accepted: rebuilt, then adding a record indexes it once.
  home_.prompts.clear();
  home_.prompts.answer(true);
  ASSERT_TRUE(window_->OpenQVWDBF(QString::fromStdString(path)));
  ASSERT_TRUE(window_->TableQVW().active());
  EXPECT_EQ(window_->filterStatus(), "2 records (no filter)");
  window_->AddButtonClick();
  type(window_->edits["LNAME"], "Dunn");
  window_->SaveButtonClick();
  EXPECT_EQ(window_->filterStatus(), "3 records (no filter)");
  window_->close();
  auto t = xbase::Table::open(path);
  EXPECT_FALSE(t->indexOutOfStep());
  xbase::Environment env;
  xbase::Cursor c(*t, env);
  c.setOrder("LNAME");
  std::vector<uint32_t> seen;
  for (bool ok = c.first(); ok; ok = c.next()) seen.push_back(c.recno());
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3}));
}

}  // namespace
