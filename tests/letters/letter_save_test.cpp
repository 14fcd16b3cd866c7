// A letter whose row the disk refuses is kept: the designer opens again
// with what was typed, and the letters table goes back to browsing. A file
// size limit stands in for the full disk (the memo file cannot grow).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../labels/label_home.h"
#include "../xbase/disk_full.h"
#include "letters/letter_design.h"
#include "letters/letter_rows.h"
#include "letters/qv_letters.h"
#include "platform/modal.h"
#include "xbase/file.h"

using namespace letters;

namespace {

using qvtest::DiskFull;

class LetterSave : public ::testing::Test {
 protected:
  void SetUp() override {
    file = home.addressFile({labeltest::numbered(1)});
    bool indexValid = false;
    ASSERT_TRUE(data::openAddressFile(addresses, file, indexValid));
  }
  void TearDown() override { platform::clearModalHandlers(); }
  // The size of the letters' memo file: no file may grow past it, so the
  // memo of a letter saved cannot be written.
  uint64_t memoFileSize(TqVLetters& w) {
    return std::filesystem::file_size(xbase::companionPath(w.LetterTable().table().path(), ".fpt"));
  }

  labeltest::LabelHome home;
  std::string file;
  xbase::Environment env;
  data::DataSet addresses{env};
};

TEST_F(LetterSave, ARefusedSaveOpensTheDesignerAgainWithTheWork) {
  const QString typed = QStringLiteral("Dear friend, this letter was typed on a full disk and must not be lost.");
  struct Step {
    const char* what;
    std::function<void(TqVLetters&)> click;
    const char* description;
  };
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  const std::vector<Step> steps = {
      {"new", [](TqVLetters& l) { l.NewLetterClick(); }, "Full disk letter"},
      {"modify", [](TqVLetters& l) { l.ModifyLetterClick(); }, "Full disk letter, longer"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    auto full = std::make_unique<DiskFull>(memoFileSize(w));
    int opened = 0;
    QString seenAgain, descriptionAgain;
    platform::setModalHandler("letters::TLetterDesign", [&](QDialog& d) {
      auto& designer = static_cast<TLetterDesign&>(d);
      designer.show();
      if (++opened == 1) {
        designer.Description->setText(QString::fromLatin1(step.description));
        designer.Editor->selectAll();
        designer.Editor->insertPlainText(typed + QString::fromLatin1(step.what).repeated(200));
        // The table is browsing while the designer is open again.
      } else {
        seenAgain = designer.Editor->toPlainText();
        descriptionAgain = designer.Description->text();
        EXPECT_EQ(w.LetterTable().state(), data::DataSet::State::Browse);
        full->lift();  // room was made
      }
      designer.OkButtonClick();
      return d.result();
    });
    step.click(w);
    full.reset();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(seenAgain, typed + QString::fromLatin1(step.what).repeated(200));
    EXPECT_EQ(descriptionAgain, QString::fromLatin1(step.description));
    EXPECT_FALSE(home.prompts.shown().empty());  // the refusal was told
    EXPECT_EQ(w.LetterTable().state(), data::DataSet::State::Browse);
    EXPECT_TRUE(w.Letters().contains(QString::fromLatin1(step.description)));
    QTextDocument stored;
    LoadRichText(w.LetterTable(), stored);
    EXPECT_EQ(stored.toPlainText(), typed + QString::fromLatin1(step.what).repeated(200));
  }

  // A refused clone leaves the table browsing, the letter it copies as it was.
  {
    DiskFull full(memoFileSize(w));
    home.prompts.answer(true);
    const QStringList before = w.Letters();
    w.CloneButtonClick();
    EXPECT_EQ(w.Letters(), before);
    EXPECT_EQ(w.LetterTable().state(), data::DataSet::State::Browse);
  }
}

}  // namespace
