// The main window on files damaged outside the program: a failure the engine
// reports becomes the error box, the window stays on the record it showed and
// keeps working, and a file whose index no
// longer matches its records is not written until the index is rebuilt.
#include <QApplication>
#include <filesystem>
#include <QKeyEvent>

#include "../data/data_test_support.h"
#include "app/address_main.h"
#include "data/address_file.h"
#include "platform/modal.h"
#include "xbase/byte_order.h"
#include "xbase/index_check.h"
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

  void rebuiltBeforeWritten(const std::string& path);
  // Writes the table of three records `dbf` back with only the first two,
  // header and file agreeing.
  static void cutToTwoRecords(const std::string& path, std::string dbf) {
    const uint32_t length = xbase::getLE16(dbf.data() + 10);
    xbase::putLE32(dbf.data() + 4, 2);
    dbf.resize(dbf.size() - 1 - length);
    qvtest::writeFile(path, dbf + '\x1a');
  }

  qvtest::TestHome home_;
  std::unique_ptr<TAddressMain> window_;
};

TEST_F(DamagedFiles, ADamagedMemoCostsOnlyThatMemo) {
  const std::string path = makeFile();
  const std::string fpt = home_.data("add0001.FPT");
  // Baker's memo block claims to run far past the end of the file.
  std::string memo = qvtest::readFile(fpt);
  const std::size_t text = memo.find("memo of Baker");
  ASSERT_NE(text, std::string::npos);
  xbase::putBE32(memo.data() + text - 4, 0x7FFFFFF0);
  qvtest::writeFile(fpt, memo);
  start();
  ASSERT_EQ(last(), "Adams");
  ASSERT_TRUE(kinds().empty());

  // Onto Baker: one box, and his record is shown without the memo.
  window_->Notebook->setCurrentIndex(1);
  key(window_->MemoEdit, Qt::Key_PageDown);
  ASSERT_EQ(kinds(), std::vector<std::string>{"error"});
  EXPECT_NE(home_.prompts.shown()[0].text.find("add0001.FPT"), std::string::npos);
  EXPECT_EQ(last(), "Baker");
  EXPECT_EQ(window_->edits["STREET"]->text(), "");
  EXPECT_EQ(window_->MemoEdit->toPlainText(), "");
  EXPECT_FALSE(window_->MemoEdit->placeholderText().isEmpty());

  // The records behind him are reached, and each move onto him says it once.
  key(window_->MemoEdit, Qt::Key_PageDown);
  EXPECT_EQ(last(), "Cole");
  EXPECT_EQ(window_->MemoEdit->toPlainText(), "memo of Cole");
  EXPECT_TRUE(window_->MemoEdit->placeholderText().isEmpty());
  window_->actions.at("Previous")->trigger();
  EXPECT_EQ(last(), "Baker");
  window_->actions.at("Last")->trigger();
  EXPECT_EQ(last(), "Cole");
  EXPECT_EQ(kinds(), (std::vector<std::string>{"error", "error"}));

  // An edit of his other fields leaves the damaged memo as it is.
  window_->actions.at("Previous")->trigger();
  window_->EditButtonClick();
  type(window_->edits["CITY"], "Boston");
  window_->SaveButtonClick();
  EXPECT_FALSE(window_->editing());
  EXPECT_EQ(qvtest::readFile(fpt), memo);

  // A memo the user writes replaces it.
  window_->EditButtonClick();
  window_->MemoEdit->setPlainText("a new memo");
  window_->SaveButtonClick();
  EXPECT_FALSE(window_->editing());
  EXPECT_EQ(kinds().size(), 3u);
  window_->close();
  auto t = xbase::Table::open(path);
  EXPECT_EQ(t->read(2).text("CITY"), "Boston");
  EXPECT_EQ(t->read(2).text("MEMO"), "a new memo");
  EXPECT_EQ(t->read(3).text("MEMO"), "memo of Cole");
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

// Opens the file spoiled as `spoil` leaves it: the rebuild question comes,
// No leaves it closed, Yes rebuilds it, and a record added then is indexed
// once (records 1, 2 and the new 3 in LNAME order, the check clean).
void DamagedFiles::rebuiltBeforeWritten(const std::string& path) {
  platform::setModalHandler("maintenance::TQVReindex", [](QDialog& d) {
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
  EXPECT_EQ(xbase::checkIndexes(*t), std::vector<std::string>{});
  xbase::Environment env;
  xbase::Cursor c(*t, env);
  c.setOrder("LNAME");
  std::vector<uint32_t> seen;
  for (bool ok = c.first(); ok; ok = c.next()) seen.push_back(c.recno());
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3}));
}

// A memo in DATA that is a link out of the home (a home unpacked from an
// archive) is not opened, so no memo the window writes lands in that file.
TEST_F(DamagedFiles, AnAddressFileWhoseMemoLeadsOutOfTheHomeIsNotOpened) {
  const std::string path = makeFile();
  qvtest::TempDir elsewhere;
  const std::string thesis = elsewhere.file("thesis.txt"), words(5000, 'w');
  qvtest::writeFile(thesis, words);
  std::filesystem::remove(home_.data("add0001.FPT"));
  std::filesystem::create_symlink(thesis, home_.data("add0001.FPT"));
  start();
  home_.prompts.clear();
  EXPECT_FALSE(window_->OpenQVWDBF(QString::fromStdString(path)));
  EXPECT_FALSE(window_->TableQVW().active());
  ASSERT_EQ(home_.prompts.texts().size(), 1u);
  EXPECT_EQ(home_.prompts.texts()[0].rfind("Unable to open " + path + "\r\n\r\n" + home_.data("add0001.FPT"), 0), 0u)
      << home_.prompts.texts()[0];
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Quillvane"));
  window_->close();
  EXPECT_EQ(qvtest::readFile(thesis), words);
}

TEST_F(DamagedFiles, ATableThatLostRecordsIsRebuiltBeforeItIsWritten) {
  const std::string path = makeFile();
  std::string bytes = qvtest::readFile(path);
  qvtest::writeFile(path, bytes.substr(0, bytes.size() - 100));  // Cole cut short; the header still counts him
  rebuiltBeforeWritten(path);
}

TEST_F(DamagedFiles, ATableBehindItsIndexIsRebuiltBeforeItIsWritten) {
  // The header and the file agree on two records; the index still lists Cole.
  const std::string path = makeFile();
  cutToTwoRecords(path, qvtest::readFile(path));
  rebuiltBeforeWritten(path);
}

TEST_F(DamagedFiles, AnIndexFromALargerCopyIsRebuiltBeforeItIsWritten) {
  // The index of a copy that has two more records, put beside the table
  // cut back to two (as a restore from an older backup leaves it).
  const std::string path = makeFile();
  const std::string cdx = home_.data("add0001.CDX");
  const std::string dbf = qvtest::readFile(path);
  {
    auto t = xbase::Table::open(path);
    xbase::Record r = t->blankRecord();
    r.setText(t->fieldIndex("LNAME"), "Dunn");
    t->append(r);
  }
  const std::string larger = qvtest::readFile(cdx);
  cutToTwoRecords(path, dbf);
  qvtest::writeFile(cdx, larger);
  rebuiltBeforeWritten(path);
}

}  // namespace
