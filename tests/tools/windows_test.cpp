// The import and export windows driven through the main window's File menu,
// with the modal runner answering for the user and the prompts recorded.
#include <QApplication>
#include <QFileDialog>

#include <filesystem>

#include "../data/data_test_support.h"
#include "tools_test_support.h"
#include "tools/dbf_import.h"
#include "tools/import_targets.h"
#include "app/address_main.h"
#include "platform/modal.h"
#include "tools/ascii_import_window.h"
#include "tools/ascii_match_window.h"
#include "tools/copy_out_window.h"
#include "tools/dbf_import_window.h"
#include "tools/dbf_match_window.h"
#include "tools/import_older_window.h"
#include "xbase/table.h"

namespace {

using Values = std::vector<std::string>;

class ImportWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<app::TAddressMain>();
    window_->FormActivate();
    window_->AddButtonClick();
    window_->TableQVW().setText("LNAME", "Zorn");
    window_->TableQVW().setText("ZIP", "99999");
    window_->SaveButtonClick();
    home_.prompts.clear();
  }
  void TearDown() override { platform::clearModalHandlers(); }

  // The file dialog returns `path` (or is cancelled when empty).
  void chooseFile(const QString& path) {
    platform::setModalHandler("QFileDialog", [path](QDialog& d) {
      if (path.isEmpty()) return int(QDialog::Rejected);
      static_cast<QFileDialog&>(d).selectFile(path);
      return int(QDialog::Accepted);
    });
  }
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = home_.dir.file(name);
    qvtest::writeFile(path, bytes);
    return path;
  }
  std::vector<std::string> lastNames() {
    std::vector<std::string> out;
    data::DataSet& t = window_->TableQVW();
    for (bool ok = t.first(); ok && !t.eof(); ok = t.next()) out.push_back(t.text("LNAME"));
    return out;
  }

  qvtest::TestHome home_;
  std::unique_ptr<app::TAddressMain> window_;
};

TEST_F(ImportWindows, AsciiImportThroughTheFileMenu) {
  const std::string file = write("list.csv", "Baker,Boston\r\nAdams,Salem\r\nCole,Lynn\r\n");
  bool matchSeen = false;
  platform::setModalHandler("tools::TAsciiMatch", [&](QDialog& d) {
    auto& m = static_cast<tools::TAsciiMatch&>(d);
    matchSeen = true;
    EXPECT_EQ(m.windowTitle(), "ASCII File Import Match Fields");
    EXPECT_EQ(m.MatchGrid->horizontalHeaderItem(1)->text(), "Import from Field (in list.csv)");
    EXPECT_EQ(m.SampleGrid->item(1, 0)->text(), "Adams");
    EXPECT_EQ(m.MatchGrid->item(0, 0)->text(), "Last Name");
    m.chooseSource(8, "Field 1");  // City, then moved to Last Name: a column fills one field
    m.chooseSource(0, "Field 1");
    EXPECT_EQ(m.MatchGrid->item(8, 1)->text(), "");
    m.chooseSource(8, "Field 2");
    m.accept();
    return int(QDialog::Accepted);
  });
  platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TAsciiImport&>(d);
    EXPECT_EQ(w.windowTitle(), "ASCII File Import");
    EXPECT_FALSE(w.MatchButton->isEnabled());
    chooseFile(QString::fromStdString(file));
    w.SelectButtonClick();
    EXPECT_EQ(w.ColumnCountLabel->text(), "2");
    EXPECT_TRUE(w.MatchButton->isEnabled());
    EXPECT_FALSE(w.ImportButton->isEnabled());
    w.MatchButtonClick();
    EXPECT_TRUE(w.ImportButton->isEnabled());
    w.ImportButtonClick();
    return w.result();
  });
  window_->actions.at("Import from ASCII File")->trigger();
  EXPECT_TRUE(matchSeen);
  EXPECT_EQ(home_.prompts.texts(), (Values{"Import complete. Imported 3 records."}));
  EXPECT_EQ(lastNames(), (Values{"Adams", "Baker", "Cole", "Zorn"}));
  EXPECT_EQ(window_->sortStatus(), "Sorted by Last Name");
  EXPECT_EQ(window_->filterStatus(), "4 records (no filter)");
}

TEST_F(ImportWindows, AsciiFileOfOneLineIsRefused) {
  const std::string file = write("one.txt", "Baker,Boston\r\n");
  platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TAsciiImport&>(d);
    chooseFile(QString::fromStdString(file));
    w.SelectButtonClick();
    EXPECT_FALSE(w.MatchButton->isEnabled());
    EXPECT_EQ(w.ColumnCountLabel->text(), "0");
    w.CancelButtonClick();
    return w.result();
  });
  window_->actions.at("Import from ASCII File")->trigger();
  EXPECT_EQ(home_.prompts.texts(), (Values{"Unable to import from this file"}));
  EXPECT_EQ(lastNames(), (Values{"Zorn"}));
}

TEST_F(ImportWindows, DbfImportGuessesAndRefusesTheOpenFile) {
  const std::string source = home_.dir.file("src.dbf");
  xbase::Table::create(source, xbase::parseFieldList("LNAME:C:20,FNAME:C:20,CITY:C:20,STATE:C:2,ZIP:C:10"));
  {
    auto t = xbase::Table::open(source);
    for (const char* n : {"Baker", "Adams"}) {
      xbase::Record r = t->blankRecord();
      r.setText("LNAME", n);
      r.setText("ZIP", "12345");
      t->append(r);
    }
  }
  const QString open = window_->currentFile();
  platform::setModalHandler("tools::TDBFMatch", [&](QDialog& d) {
    auto& m = static_cast<tools::TDBFMatch&>(d);
    EXPECT_EQ(m.windowTitle(), "DBF File Import Match Fields");
    EXPECT_EQ(m.MatchGrid->item(0, 1)->text(), "LNAME");
    EXPECT_EQ(m.MatchGrid->item(10, 1)->text(), "ZIP");
    EXPECT_EQ(m.Browser->rowCount(), 2);
    m.accept();
    return int(QDialog::Accepted);
  });
  platform::setModalHandler("tools::TDBFImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TDBFImport&>(d);
    w.selectFile(open);  // held exclusively by the dialog's own table
    EXPECT_FALSE(w.MatchButton->isEnabled());
    w.selectFile(QString::fromStdString(source));
    w.MatchButtonClick();
    EXPECT_TRUE(w.ImportButton->isEnabled());
    w.ImportButtonClick();
    return w.result();
  });
  window_->actions.at("Import from DBF File")->trigger();
  EXPECT_EQ(home_.prompts.texts(), (Values{"Unable to open the file " + open.toStdString(),
                                           "Import complete. Imported 2 records."}));
  EXPECT_EQ(lastNames(), (Values{"Adams", "Baker", "Zorn"}));
}

TEST_F(ImportWindows, ImportOlderRefusesItselfAndOtherLayouts) {
  const std::string open = window_->currentFile().toStdString();
  const std::string other = home_.dir.file("other.dbf");
  xbase::Table::create(other, xbase::parseFieldList("LNAME:C:20"));
  {
    auto t = xbase::Table::open(other);
    xbase::Record r = t->blankRecord();
    t->append(r);
  }
  platform::setModalHandler("tools::TImportOlder", [&](QDialog& d) {
    auto& w = static_cast<tools::TImportOlder&>(d);
    EXPECT_EQ(w.windowTitle(), "Import Quillvane 2.x DBF");
    w.selectFile(QString::fromStdString(open).toLower());
    w.selectFile(QString::fromStdString(other));
    EXPECT_FALSE(w.ImportButton->isEnabled());
    w.CancelButtonClick();
    return w.result();
  });
  window_->actions.at("Import from Quillvane 2.x DBF")->trigger();
  EXPECT_EQ(home_.prompts.texts(), (Values{"Cannot import a file to itself",
                                           other + " does not appear to be a Quillvane 2.x DBF"}));
}

TEST_F(ImportWindows, ExportChecksTheNameThenCopies) {
  const std::string current = window_->currentFile().toStdString();
  const std::string existing = write("old.txt", "old");
  platform::setModalHandler("tools::TCopyOut", [&](QDialog& d) {
    auto& w = static_cast<tools::TCopyOut&>(d);
    EXPECT_EQ(w.windowTitle(), "Copy Records Out");
    EXPECT_TRUE(w.DbfOption->isChecked());
    w.copyTo(QString::fromStdString(home_.dir.file("list.txt")));  // not .DBF
    w.copyTo(QString::fromStdString(current));
    w.AsciiOption->setChecked(true);
    home_.prompts.answer(false);
    w.copyTo(QString::fromStdString(existing));  // No: nothing copied
    home_.prompts.answer(true);
    w.copyTo(QString::fromStdString(existing));
    return w.result();
  });
  window_->actions.at("Export ")->trigger();
  EXPECT_EQ(home_.prompts.texts(),
            (Values{"Must have a .DBF extension", "Cannot copy a file to itself!",
                    existing + " already exists.\r\nDo you want to overwrite it?",
                    existing + " already exists.\r\nDo you want to overwrite it?"}));
  EXPECT_EQ(home_.prompts.shown()[2].caption, "Warning!");
  EXPECT_EQ(qvtest::readFile(existing),
            R"("","","","Zorn","","","","","","","99999","","","","","","","","","")" "\r\n");
  EXPECT_EQ(window_->TableQVW().text("LNAME"), "Zorn");
}

TEST_F(ImportWindows, VCardsOutThroughExportAndInThroughTheAsciiImport) {
  const std::string vcf = home_.dir.file("cards.vcf");
  platform::setModalHandler("tools::TCopyOut", [&](QDialog& d) {
    auto& w = static_cast<tools::TCopyOut&>(d);
    w.VCardOption->setChecked(true);
    w.copyTo(QString::fromStdString(vcf));
    EXPECT_EQ(w.counts().copied, 1u);
    return w.result();
  });
  window_->actions.at("Export ")->trigger();
  ASSERT_NE(qvtest::readFile(vcf).find("N:Zorn;;;;"), std::string::npos);

  platform::setModalHandler("tools::TAsciiMatch", [&](QDialog& d) {
    auto& m = static_cast<tools::TAsciiMatch&>(d);
    // The card's properties come proposed: "Last Name" fills Last Name.
    EXPECT_EQ(m.MatchGrid->item(0, 1)->text(), "Last Name");
    m.accept();
    return int(QDialog::Accepted);
  });
  platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TAsciiImport&>(d);
    w.selectFile(QString::fromStdString(vcf));
    EXPECT_FALSE(w.HeaderBox->isEnabled());  // a vCard has no heading line to choose
    w.MatchButtonClick();
    w.ImportButtonClick();
    return w.result();
  });
  window_->actions.at("Import from ASCII File")->trigger();
  EXPECT_EQ(home_.prompts.texts(), (Values{"Import complete. Imported 1 records."}));
  EXPECT_EQ(lastNames(), (Values{"Zorn", "Zorn"}));
  window_->TableQVW().first();
  window_->TableQVW().next();
  EXPECT_EQ(window_->TableQVW().text("ZIP"), "99999");
}

}  // namespace

// Fields no match can take (a Visual FoxPro integer) still show their values
// in the browser, so the user can tell the records apart.
TEST(DbfMatchBrowser, ShowsFieldsThatCannotBeMatched) {
  const std::string fixture = qvtest::sharedFixture("realworld-xbase/vfp-contacts/contacts.dbf");
  if (fixture.empty()) GTEST_SKIP() << "../shared/fixtures is not there";
  qvtest::AddressHome home;
  const std::string copy = home.dir.file("contacts.dbf");
  std::filesystem::copy_file(fixture, copy);
  std::filesystem::copy_file(std::filesystem::path(fixture).replace_extension(".FPT"), home.dir.file("contacts.FPT"));
  auto source = xbase::Table::open(copy, xbase::OpenMode::SharedReadOnly);
  const int id = source->fieldIndex("CONTACT_ID");
  ASSERT_GE(id, 0);
  auto address = home.open();
  const auto targets = tools::dbfTargets(*address);
  tools::TDBFMatch match(*source, targets, tools::guessDbfMatch(*source, targets), QStringLiteral("contacts.dbf"));
  ASSERT_GT(match.Browser->rowCount(), 0);
  EXPECT_EQ(match.Browser->item(0, id)->text().trimmed().toStdString(), source->read(1).text(id));
  EXPECT_FALSE(match.Browser->item(0, id)->text().trimmed().isEmpty());
}
