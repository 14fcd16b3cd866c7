// The Utilities commands in the main window: each window handed the open
// file (through the modal seam), what comes back afterwards (order,
// filter, no temporary index), and "Undo last bulk change" enabled only
// while there is a change of this file to undo.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/address_main.h"
#include "maintenance/convert_case_window.h"
#include "maintenance/delete_records_window.h"
#include "maintenance/dup_check_window.h"
#include "maintenance/search_replace.h"
#include "maintenance/search_replace_window.h"
#include "maintenance/state_zip_window.h"
#include "maintenance/undo_store.h"
#include "maintenance_test_support.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "xbase/file.h"

namespace {

class UtilitiesMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    address_ = home_.data("add0001.DBF");
    ASSERT_TRUE(data::createAddressFile(address_, data::defaultFieldWidths()));
    auto table = xbase::Table::open(address_);
    for (const char* last : {"Jones", "smith", "JONES"}) {
      xbase::Record r = table->blankRecord();
      r.setText("LNAME", last);
      r.setText("FNAME", "mary");
      r.setText("ISDEL", "F");
      table->append(r);
    }
  }
  void TearDown() override { platform::clearModalHandlers(); }
  std::vector<std::string> lastNames() { return qvtest::column(window_->TableQVW().table(), "LNAME"); }
  // Utilities > Delete Records, all of them or those the filter matches, Yes to the question.
  void deleteRecords(bool all) {
    platform::setModalHandler("maintenance::TDeleteRecords", [all](QDialog& d) {
      auto& w = static_cast<maintenance::TDeleteRecords&>(d);
      (all ? w.DeleteAll : w.DeleteFilter)->setChecked(true);
      w.DeleteNowButtonClick();
      return int(QDialog::Accepted);
    });
    home_.prompts.answer(true);
    window_->actions.at("Delete Records")->trigger();
  }
  // Utilities > Convert Case, every record to capitals, as the user answers it.
  void convertAllToUpper() {
    platform::setModalHandler("maintenance::TConvertToUpper", [](QDialog& d) {
      auto& w = static_cast<maintenance::TConvertToUpper&>(d);
      w.rbAll->setChecked(true);
      w.ConvertButtonClick();
      return int(QDialog::Accepted);
    });
    home_.prompts.answer(true);
    window_->actions.at("Convert Case")->trigger();
  }

  qvtest::TestHome home_;
  std::string address_;
  std::unique_ptr<app::TAddressMain> window_;
};

TEST_F(UtilitiesMenu, ConvertCaseThenUndo) {
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  QAction* undo = window_->actions.at("Undo last bulk change");
  EXPECT_FALSE(undo->isEnabled());
  convertAllToUpper();
  EXPECT_EQ(lastNames(), (std::vector<std::string>{"JONES", "SMITH", "JONES"}));
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(window_->sortStatus(), "Sorted by Last Name");

  home_.prompts.clear();
  home_.prompts.answer(true);
  undo->trigger();
  EXPECT_EQ(home_.prompts.texts(),
            (std::vector<std::string>{"Undo the last bulk change (Convert Case in add0001.DBF)?", "Restored 3 records"}));
  EXPECT_EQ(lastNames(), (std::vector<std::string>{"Jones", "smith", "JONES"}));
  EXPECT_FALSE(undo->isEnabled());
}

// On a file open for viewing the two checks are offered (they only look);
// the commands that write, "Clear Tags" among them, are not.
TEST_F(UtilitiesMenu, AReadOnlyFileOffersTheChecksOnly) {
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  EXPECT_TRUE(window_->actions.at("Clear Tags")->isEnabled());
  window_->TableQVW().close();
  ASSERT_TRUE(window_->TableQVW().openTableFile(address_, xbase::OpenMode::SharedReadOnly));
  window_->TableQVW().first();
  window_->SetButtons();
  for (const char* on : {"Check & Repair Duplicates", "Check & Repair State and Zip Codes", "Count Zip Codes"})
    EXPECT_TRUE(window_->actions.at(on)->isEnabled()) << on;
  for (const char* off : {"Clear Tags", "Convert Case", "Delete Records", "Search & Replace Field Values", "Standardize Addresses"})
    EXPECT_FALSE(window_->actions.at(off)->isEnabled()) << off;
  bool shown = false;
  platform::setModalHandler("maintenance::TDupCheck", [&](QDialog& d) {
    auto& w = static_cast<maintenance::TDupCheck&>(d);
    shown = true;
    EXPECT_FALSE(w.DeleteButton->isEnabled());
    return int(QDialog::Accepted);
  });
  window_->actions.at("Check & Repair Duplicates")->trigger();
  EXPECT_TRUE(shown);
  // Opened writable again, the file takes new tags.
  window_->TableQVW().close();
  ASSERT_TRUE(window_->TableQVW().openTableFile(address_));
  window_->TableQVW().first();
  window_->SetButtons();
  EXPECT_TRUE(window_->actions.at("Clear Tags")->isEnabled());
}

// A bulk change stays undoable while another file is open: back on its
// file, "Undo last bulk change" is offered again and puts the values back.
TEST_F(UtilitiesMenu, UndoOutlivesAVisitToAnotherFile) {
  const std::string other = home_.data("add0002.DBF");
  ASSERT_TRUE(data::createAddressFile(other, data::defaultFieldWidths()));
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  QAction* undo = window_->actions.at("Undo last bulk change");
  convertAllToUpper();
  ASSERT_EQ(lastNames(), (std::vector<std::string>{"JONES", "SMITH", "JONES"}));
  ASSERT_TRUE(undo->isEnabled());
  ASSERT_TRUE(window_->OpenQVWDBF(QString::fromStdString(other)));
  EXPECT_FALSE(undo->isEnabled());
  ASSERT_TRUE(window_->OpenQVWDBF(QString::fromStdString(address_)));
  ASSERT_TRUE(undo->isEnabled());
  home_.prompts.clear();
  home_.prompts.answer(true);
  undo->trigger();
  EXPECT_EQ(lastNames(), (std::vector<std::string>{"Jones", "smith", "JONES"}));
}

// A file named on the command line is the one opened at the start, even
// while a bulk change of another file waits to be undone; that change is
// still offered back on its own file.
TEST_F(UtilitiesMenu, TheFileNamedAtTheStartIsOpenedBesideAPendingUndo) {
  const std::string other = home_.data("add0002.DBF");
  ASSERT_TRUE(data::createAddressFile(other, data::defaultFieldWidths()));
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  convertAllToUpper();
  window_->close();
  window_.reset();
  window_ = std::make_unique<app::TAddressMain>();
  window_->openAtStart(QString::fromStdString(other));
  window_->FormActivate();
  EXPECT_EQ(window_->TableQVW().path(), other);
  QAction* undo = window_->actions.at("Undo last bulk change");
  EXPECT_FALSE(undo->isEnabled());
  ASSERT_TRUE(window_->OpenQVWDBF(QString::fromStdString(address_)));
  ASSERT_TRUE(undo->isEnabled());
  home_.prompts.answer(true);
  undo->trigger();
  EXPECT_EQ(lastNames(), (std::vector<std::string>{"Jones", "smith", "JONES"}));
}

// A pack made outside the window after a bulk deletion (one a killed run
// left, finished by the next open) gives the records new numbers: the kept
// deletion no longer fits the file and is not offered.
TEST_F(UtilitiesMenu, AnUndoIsNotOfferedOnceTheFileWasPackedSince) {
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  window_->filter().values.entries[0] = "jones";
  window_->ApplyFilter();
  deleteRecords(false);
  ASSERT_TRUE(window_->actions.at("Undo last bulk change")->isEnabled());
  window_->close();
  window_.reset();
  {
    auto table = xbase::Table::open(address_);
    ASSERT_TRUE(table->pack());
    ASSERT_EQ(table->recordCount(), 1u);
  }
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  EXPECT_FALSE(window_->actions.at("Undo last bulk change")->isEnabled());
  EXPECT_EQ(lastNames(), std::vector<std::string>{"smith"});
}

// A state and ZIP check that finds nothing leaves the main window on the
// record it showed: an empty list in the check is no empty file.
TEST_F(UtilitiesMenu, ACheckThatFindsNothingLeavesTheWindowOnItsRecord) {
  for (const char* ext : {".DBF", ".CDX"})
    std::filesystem::copy_file(std::string(QV_SYSDATA) + "/CSZ" + ext, platform::sysdataFolder() + "/CSZ" + ext,
                               std::filesystem::copy_options::overwrite_existing);
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  ASSERT_TRUE(window_->TableQVW().go(2));
  window_->SetButtons();
  bool checked = false;
  platform::setModalHandler("maintenance::TStateZipCheck", [&](QDialog& d) {
    auto& w = static_cast<maintenance::TStateZipCheck&>(d);
    w.PerformButtonClick();
    checked = true;
    return int(QDialog::Accepted);
  });
  window_->actions.at("Check & Repair State and Zip Codes")->trigger();
  ASSERT_TRUE(checked);
  EXPECT_EQ(window_->TableQVW().recno(), 2u);
  EXPECT_FALSE(window_->WelcomePanel->isVisibleTo(window_.get()));
  EXPECT_TRUE(window_->actions.at("Edit")->isEnabled());
}

// "Undo last bulk change" after the user edited a changed record: the edit
// stays and the message says so. A later replace that finds nothing to
// change leaves the undo in place.
TEST_F(UtilitiesMenu, UndoKeepsLaterEditsAndSurvivesAReplaceOfNothing) {
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  QAction* undo = window_->actions.at("Undo last bulk change");
  std::string search, replacement;
  platform::setModalHandler("maintenance::TSearchAndReplace", [&](QDialog& d) {
    auto& w = static_cast<maintenance::TSearchAndReplace&>(d);
    w.FieldBox->setCurrentIndex(1);  // First Name
    w.rbEqual->setChecked(true);
    w.CaseSensitive->setChecked(true);
    w.SearchEdit->setText(QString::fromStdString(search));
    w.rbWhole->setChecked(true);
    w.ReplaceEdit->setText(QString::fromStdString(replacement));
    w.ReplaceButtonClick();
    return int(QDialog::Accepted);
  });
  search = "mary";
  replacement = "Unknown";
  home_.prompts.answer(true);
  window_->actions.at("Search & Replace Field Values")->trigger();
  EXPECT_EQ(qvtest::column(window_->TableQVW().table(), "FNAME"), (std::vector<std::string>{"Unknown", "Unknown", "Unknown"}));
  ASSERT_TRUE(undo->isEnabled());
  {  // The user edits record 3 afterwards.
    auto& t = window_->TableQVW();
    t.go(3);
    t.edit();
    t.setText("FNAME", "Realname");
    ASSERT_TRUE(t.post());
  }
  search = "Nobody";
  replacement = "Someone";
  home_.prompts.answer(true);
  window_->actions.at("Search & Replace Field Values")->trigger();
  EXPECT_TRUE(undo->isEnabled());

  home_.prompts.clear();
  home_.prompts.answer(true);
  undo->trigger();
  EXPECT_EQ(home_.prompts.texts(),
            (std::vector<std::string>{"Undo the last bulk change (Search and Replace in add0001.DBF)?",
                                      "Restored 2 records; 1 record changed since the bulk change was left as it is"}));
  EXPECT_EQ(qvtest::column(window_->TableQVW().table(), "FNAME"), (std::vector<std::string>{"mary", "mary", "Realname"}));
  EXPECT_FALSE(undo->isEnabled());
}

TEST_F(UtilitiesMenu, DeleteAllRecordsEmptiesTheFileAndTheWindowGoesOn) {
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  deleteRecords(true);
  EXPECT_EQ(window_->TableQVW().table().recordCount(), 0u);
  EXPECT_EQ(home_.prompts.texts().front(), "Delete all 3 records? Only \"Undo last bulk change\" brings them back, until the next bulk change or rebuild.");
  // The file is emptied, not marked: nothing to rebuild for space.
  for (const std::string& text : home_.prompts.texts()) EXPECT_EQ(text.find("optimum space"), std::string::npos) << text;
  // The window lives on with the empty file: moving and adding still work.
  window_->SetButtons();
  window_->AddButtonClick();
  EXPECT_TRUE(window_->editing());
}

// "Delete All Records" can be undone: the file comes back byte for byte,
// and the copy kept of it goes.
TEST_F(UtilitiesMenu, DeleteAllRecordsIsUndoneByteForByte) {
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  };
  const std::string before = bytes(address_);
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  QAction* undo = window_->actions.at("Undo last bulk change");
  deleteRecords(true);
  ASSERT_EQ(window_->TableQVW().table().recordCount(), 0u);
  ASSERT_TRUE(undo->isEnabled());
  home_.prompts.clear();
  home_.prompts.answer(true);
  undo->trigger();
  EXPECT_EQ(home_.prompts.texts(),
            (std::vector<std::string>{"Undo the last bulk change (Delete Records in add0001.DBF)?", "Restored 3 records"}));
  EXPECT_EQ(lastNames(), (std::vector<std::string>{"Jones", "smith", "JONES"}));
  EXPECT_FALSE(undo->isEnabled());
  window_.reset();
  EXPECT_TRUE(bytes(address_) == before);
  for (const auto& e : std::filesystem::directory_iterator(home_.dir.path()))
    EXPECT_NE(e.path().filename().string().rfind("_UNDO", 0), 0u) << e.path();
}

// A bulk change, the file emptied by "Delete All Records" as much as a case
// conversion, stays undoable after the program is closed and started
// again: the next start opens the file, "Undo last bulk change" is offered
// (on an emptied file too, where the rest of the Utilities menu is off) and
// puts the file back byte for byte.
TEST_F(UtilitiesMenu, TheUndoOutlivesAClosedProgram) {
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  };
  const std::string cdx = xbase::companionPath(address_, ".cdx");
  const std::string before[] = {bytes(address_), bytes(cdx)};
  struct Case {
    const char* window;
    const char* action;
    uint32_t records;  // in the file after the change
  };
  const std::vector<Case> cases = {{"maintenance::TConvertToUpper", "Convert Case", 3},
                                   {"maintenance::TDeleteRecords", "Delete Records", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    platform::setModalHandler("maintenance::TConvertToUpper", [](QDialog& d) {
      auto& w = static_cast<maintenance::TConvertToUpper&>(d);
      w.rbAll->setChecked(true);
      w.ConvertButtonClick();
      return int(QDialog::Accepted);
    });
    platform::setModalHandler("maintenance::TDeleteRecords", [](QDialog& d) {
      auto& w = static_cast<maintenance::TDeleteRecords&>(d);
      w.DeleteAll->setChecked(true);
      w.DeleteNowButtonClick();
      return int(QDialog::Accepted);
    });
    window_ = std::make_unique<app::TAddressMain>();
    window_->FormActivate();
    home_.prompts.clear();
    home_.prompts.answer(true);
    window_->actions.at(c.action)->trigger();
    ASSERT_EQ(window_->TableQVW().table().recordCount(), c.records);
    ASSERT_NE(bytes(address_), before[0]);
    window_->close();
    window_.reset();

    window_ = std::make_unique<app::TAddressMain>();
    window_->FormActivate();
    QAction* undo = window_->actions.at("Undo last bulk change");
    ASSERT_TRUE(undo->isEnabled());
    EXPECT_TRUE(window_->UtilitiesMenu->isEnabled());
    home_.prompts.clear();
    home_.prompts.answer(true);
    undo->trigger();
    EXPECT_EQ(home_.prompts.texts(), (std::vector<std::string>{std::string("Undo the last bulk change (") + c.action +
                                                                   " in add0001.DBF)?",
                                                               "Restored 3 records"}));
    EXPECT_EQ(lastNames(), (std::vector<std::string>{"Jones", "smith", "JONES"}));
    window_->close();
    window_.reset();
    EXPECT_TRUE(bytes(address_) == before[0]);
    if (c.records == 0) {
      EXPECT_TRUE(bytes(cdx) == before[1]);
    }
  }
}

// A bulk change killed before it finished is told at the next start, with
// its file and time, and "Undo last bulk change" puts it back.
TEST_F(UtilitiesMenu, AChangeCutShortIsOfferedAtTheNextStart) {
  platform::setNow([] { return platform::DateTime{2026, 12, 14, 3, 40, 0}; });
  const pid_t pid = fork();
  if (pid == 0) {
    auto table = xbase::Table::open(address_);
    auto* kept = new maintenance::UndoStore();  // never finished nor destroyed, as in a kill
    kept->begin(address_, "Search and Replace");
    maintenance::ReplaceRequest s;
    s.field = "LNAME";
    s.search = "jones";
    s.caseSensitive = false;
    s.replacement = "Brown";
    maintenance::searchAndReplace(*table, s, "", nullptr, kept);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  EXPECT_EQ(lastNames(), (std::vector<std::string>{"Brown", "smith", "Brown"}));
  const std::vector<std::string> told = home_.prompts.texts();
  EXPECT_NE(std::find(told.begin(), told.end(),
                      "The last bulk change (Search and Replace in add0001.DBF, 2026-12-14 03:40) stopped part-way; "
                      "Undo last bulk change puts back what it changed"),
            told.end());
  QAction* undo = window_->actions.at("Undo last bulk change");
  ASSERT_TRUE(undo->isEnabled());
  home_.prompts.clear();
  home_.prompts.answer(true);
  undo->trigger();
  EXPECT_EQ(lastNames(), (std::vector<std::string>{"Jones", "smith", "JONES"}));
  EXPECT_FALSE(undo->isEnabled());
  window_.reset();
  for (const auto& e : std::filesystem::directory_iterator(home_.dir.path()))
    EXPECT_NE(e.path().filename().string().rfind("_UNDO", 0), 0u) << e.path();
}

// After "Delete Records" the main window shows its file as before: its
// filter and its order stay while the filter still matches records.
TEST_F(UtilitiesMenu, DeleteRecordsKeepsTheFilterAndOrder) {
  {
    auto table = xbase::Table::open(address_);
    for (const char* last : {"Johnson", "Adams"}) {
      xbase::Record r = table->blankRecord();
      r.setText("LNAME", last);
      r.setText("FNAME", "ann");
      r.setText("ISDEL", "F");
      table->append(r);
    }
  }
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  window_->SetOrderTo("First Name");
  window_->filter().values.entries[0] = "j";
  window_->ApplyFilter();
  window_->SetButtons();
  ASSERT_EQ(window_->filterStatus(), "3 filter matches");
  struct Case {
    const char* scope;
    const char* status;  // the main window's afterwards
  };
  // Deleting what the filter matches leaves it matching nothing: it stays
  // (undo shows its records again).
  const std::vector<Case> cases = {{"not", "3 filter matches"}, {"filter", "0 filter matches"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scope);
    platform::setModalHandler("maintenance::TDeleteRecords", [&](QDialog& d) {
      auto& w = static_cast<maintenance::TDeleteRecords&>(d);
      (std::string(c.scope) == "not" ? w.DeleteNotFilter : w.DeleteFilter)->setChecked(true);
      w.DeleteNowButtonClick();
      return int(QDialog::Accepted);
    });
    home_.prompts.answer(true);
    window_->actions.at("Delete Records")->trigger();
    EXPECT_EQ(window_->sortStatus(), "Sorted by First Name");
    EXPECT_EQ(window_->filterStatus(), c.status);
    EXPECT_EQ(window_->filter().values.entries[0], "j");
  }
  home_.prompts.clear();
  home_.prompts.answer(true);
  window_->actions.at("Undo last bulk change")->trigger();
  EXPECT_EQ(window_->filterStatus(), "3 filter matches");
}

TEST_F(UtilitiesMenu, DuplicateCheckHandsOverAndCleansUp) {
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  const int order = window_->TableQVW().cursor().orderNumber();
  uint32_t found = 0;
  platform::setModalHandler("maintenance::TDupCheck", [&](QDialog& d) {
    auto& w = static_cast<maintenance::TDupCheck&>(d);
    w.PerformButtonClick();
    found = w.count();
    EXPECT_TRUE(std::filesystem::exists(home_.dir.file("_chkdup.idx")));
    w.OkButtonClick();
    return int(QDialog::Accepted);
  });
  window_->actions.at("Check & Repair Duplicates")->trigger();
  EXPECT_EQ(found, 1u);
  EXPECT_FALSE(std::filesystem::exists(home_.dir.file("_chkdup.idx")));
  EXPECT_EQ(window_->sortStatus(), "Sorted by Last Name");
  EXPECT_EQ(window_->filterStatus(), "3 records (no filter)");
  EXPECT_EQ(window_->TableQVW().cursor().orderNumber(), order);
}

}  // namespace

// A rebuild removes deleted records for good, and with them what the kept
// bulk change could bring back: asked first, No by default; No keeps the undo.
TEST_F(UtilitiesMenu, RebuildingAfterABulkDeletionAsksFirst) {
  window_ = std::make_unique<app::TAddressMain>();
  window_->FormActivate();
  window_->filter().values.entries[0] = "smith";
  window_->ApplyFilter();
  window_->SetButtons();
  deleteRecords(false);
  bool reindexed = false;
  platform::setModalHandler("maintenance::TQVReindex", [&](QDialog&) {
    reindexed = true;
    return int(QDialog::Rejected);
  });
  home_.prompts.clear();
  home_.prompts.answer(false);
  window_->mnuRebuildIndexesClick();
  ASSERT_EQ(home_.prompts.shown().size(), 1u);
  EXPECT_EQ(home_.prompts.shown()[0].caption, "Rebuild Indexes");
  EXPECT_NE(home_.prompts.shown()[0].text.find("Undo last bulk change"), std::string::npos);
  EXPECT_FALSE(reindexed);
  EXPECT_TRUE(window_->actions.at("Undo last bulk change")->isEnabled());
  // Declined, it leaves the filter that now matches nothing as it was: the
  // next Delete Records must not start on a file without one.
  EXPECT_EQ(window_->filter().values.entries[0], "smith");
  EXPECT_FALSE(window_->filter().userFilter.empty());
  EXPECT_NE(window_->TableQVW().cursor().query().find("SMITH"), std::string::npos) << window_->TableQVW().cursor().query();
  home_.prompts.answer(true);
  window_->mnuRebuildIndexesClick();
  EXPECT_TRUE(reindexed);
}
