// The maintenance windows headless: their buttons pressed in code, their
// questions answered through the scripted prompts, and the address file
// read back afterwards.
#include <gtest/gtest.h>

#include "platform/counted.h"

#include <QTimer>
#include <sys/stat.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <algorithm>
#include <filesystem>
#include <map>

#include "data/data_set.h"
#include "maintenance/convert_case_window.h"
#include "maintenance/count_zip_window.h"
#include "maintenance/delete_records_window.h"
#include "maintenance/record_merge.h"
#include "maintenance/dup_check_window.h"
#include "maintenance/reindex_windows.h"
#include "maintenance/search_replace_window.h"
#include "maintenance/state_zip_window.h"
#include "maintenance/undo_store.h"
#include "maintenance_test_support.h"

namespace {

using namespace maintenance;
using qvtest::column;
using qvtest::Row;

// The address file open in a data set as the main window holds it.
struct Open {
  explicit Open(const qvtest::MaintenanceHome& home) : dataSet(env) {
    dataSet.declare(data::DataSet::addressRecordView());
    if (!dataSet.openTableFile(home.address)) throw std::runtime_error("open failed");
    dataSet.first();
  }
  xbase::Environment env;
  data::DataSet dataSet;
};

const std::vector<Row> kPeople = {
    {{"LNAME", "Jones"}, {"FNAME", "Mary"}, {"STATE", "NY"}, {"ZIP", "12000"}},
    {{"LNAME", "Smith"}, {"FNAME", "Al"}, {"STATE", "NY"}, {"ZIP", "99999"}},
    {{"LNAME", "JONES"}, {"FNAME", "MARY"}, {"STATE", "ny"}, {"ZIP", "12000"}},
};

TEST(DupCheckWindow, FindsShowsDeletesAndLeavesNoIndex) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  Open open(home);
  open.dataSet.cursor().setQuery("!ISDEL");
  int toggles = 0, tagAlls = 0;
  std::string indexPath;
  {
    TDupCheck window(open.dataSet, {[&] { ++toggles; }, [&] { ++tagAlls; }});
    window.PerformButtonClick();
    EXPECT_EQ(window.count(), 1u);
    EXPECT_EQ(window.StatusLabel->text(), "Found 1 possible duplicate");
    EXPECT_FALSE(window.Results->isHidden());
    EXPECT_EQ(window.Results->Grid->model()->rowCount(), 2);
    indexPath = window.tempIndexPath();
    EXPECT_EQ(indexPath, home.dir.file("_chkdup.idx"));
    EXPECT_TRUE(std::filesystem::exists(indexPath));
    window.TagButtonClick();
    home.prompts.answer(false);
    window.TagAllButtonClick();
    home.prompts.answer(true);
    window.TagAllButtonClick();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(tagAlls, 1);
    // Refused, then done.
    home.prompts.answer(false);
    window.DeleteButtonClick();
    home.prompts.answer(true);
    const uint32_t doomed = open.dataSet.recno();
    window.DeleteButtonClick();
    EXPECT_EQ(window.Results->Grid->model()->rowCount(), 1);
    // The pair it made is no longer counted.
    EXPECT_EQ(window.StatusLabel->text(), "Found 0 possible duplicates");
    EXPECT_TRUE(open.dataSet.table().isDeleted(doomed));
    EXPECT_EQ(open.dataSet.table().read(doomed).text("ISDEL"), "T");
    window.OkButtonClick();
  }
  EXPECT_FALSE(std::filesystem::exists(indexPath));
  EXPECT_EQ(open.dataSet.cursor().orderNumber(), 0);
  // The question names the record it deletes.
  const std::string doomedQuestion = "Delete this record?\r\n\r\nMary Jones\r\nNY 12000\r\nRecord 1";
  EXPECT_EQ(home.prompts.texts(), (std::vector<std::string>{"Tag all possible duplicates?", "Tag all possible duplicates?",
                                                           doomedQuestion, doomedQuestion}));
}

// Three records of one name pair as a chain (first with second, second with
// third): deleting the one in the middle leaves the other two a pair, and
// the count says so.
TEST(DupCheckWindow, DeletingTheMiddleOfThreeLeavesAPair) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "Trip"}, {"FNAME", "Bob"}},
            {{"LNAME", "Other"}, {"FNAME", "Ann"}},
            {{"LNAME", "Trip"}, {"FNAME", "Bob"}},
            {{"LNAME", "Trip"}, {"FNAME", "Bob"}}});
  Open open(home);
  open.dataSet.cursor().setQuery("!ISDEL");
  TDupCheck window(open.dataSet, {});
  window.PerformButtonClick();
  ASSERT_EQ(window.StatusLabel->text(), "Found 2 possible duplicates");
  ASSERT_TRUE(open.dataSet.go(3));
  window.Results->Grid->followRecord();
  home.prompts.answer(true);
  window.DeleteButtonClick();
  ASSERT_TRUE(open.dataSet.table().isDeleted(3));
  EXPECT_EQ(window.StatusLabel->text(), "Found 1 possible duplicate");
  window.OkButtonClick();
}

// A value typed into the grid and not saved is asked about when the window
// is closed with Escape: saved or dropped as the user says, and the address
// file is left browsing either way.
TEST(DupCheckWindow, AnEditInHandIsAskedAboutWhenTheWindowCloses) {
  for (bool save : {true, false}) {
    SCOPED_TRACE(save ? "saved" : "dropped");
    qvtest::MaintenanceHome home;
    home.add(kPeople);
    Open open(home);
    open.dataSet.cursor().setQuery("!ISDEL");
    uint32_t edited = 0;
    std::string before;
    {
      TDupCheck window(open.dataSet, {[] {}, [] {}});
      window.PerformButtonClick();
      edited = open.dataSet.recno();
      before = open.dataSet.table().read(edited).text("LNAME");
      open.dataSet.edit();
      open.dataSet.setText("LNAME", "Quimby");
      home.prompts.answer(save);
      window.reject();
      EXPECT_EQ(home.prompts.texts(), std::vector<std::string>{"Save changes to this record?"});
    }
    EXPECT_EQ(open.dataSet.state(), data::DataSet::State::Browse);
    const std::string now = open.dataSet.table().read(edited).text("LNAME");
    if (save) EXPECT_EQ(now.substr(0, 6), "Quimby");
    else EXPECT_EQ(now, before);
  }
}

// Among near twins the question says which one goes: name, address and
// record number, each on a line; what is empty is left out.
TEST(DupCheckWindow, DeleteQuestionNamesTheRecord) {
  struct Case {
    const char *name, *address;
    uint32_t recno;
    const char* question;
  };
  const std::vector<Case> cases = {
      {"Mary Jones", "1 Oak St, Apt 2, Albany NY 12201", 12,
       "Delete this record?\r\n\r\nMary Jones\r\n1 Oak St, Apt 2, Albany NY 12201\r\nRecord 12"},
      {"", "1 Oak St", 3, "Delete this record?\r\n\r\n1 Oak St\r\nRecord 3"},
      {"Jones", "", 1241, "Delete this record?\r\n\r\nJones\r\nRecord 1241"},
  };
  for (const Case& c : cases) EXPECT_EQ(deleteRecordQuestion(c.name, c.address, c.recno), c.question);
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "Jones"}, {"FNAME", "Mary"}, {"STREET", "1 Oak St"}, {"STREET2", "Apt 2"}, {"CITY", "Albany"},
             {"STATE", "NY"}, {"ZIP", "12201"}},
            {{"LNAME", "JONES"}, {"FNAME", "MARY"}, {"STREET", "1 OAK ST"}}});
  Open open(home);
  open.dataSet.cursor().setQuery("!ISDEL");
  TDupCheck window(open.dataSet, {});
  window.PerformButtonClick();
  open.dataSet.go(2);
  window.DeleteButtonClick();
  open.dataSet.go(1);
  window.DeleteButtonClick();
  EXPECT_EQ(home.prompts.texts(),
            (std::vector<std::string>{"Delete this record?\r\n\r\nMARY JONES\r\n1 OAK ST\r\nRecord 2",
                                      "Delete this record?\r\n\r\nMary Jones\r\n1 Oak St, Apt 2, Albany NY 12201\r\nRecord 1"}));
  window.OkButtonClick();
}

// "Merge" makes one record of the two rows selected, or of the current
// record and the first it pairs with; the record merged away leaves the grid
// and pairs with no one. With no pair to take, it says how to choose one.
TEST(DupCheckWindow, MergeTakesTheSelectedPairOrTheCurrentRecordsPartner) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "Jones"}, {"FNAME", "Mary"}, {"ZIP", "12000"}},
            {{"LNAME", "Smith"}, {"FNAME", "Al"}},
            {{"LNAME", "JONES"}, {"FNAME", "MARY"}, {"STREET", "1 Oak St"}},
            {{"LNAME", "Adams"}, {"FNAME", "Bob"}},
            {{"LNAME", "ADAMS"}, {"FNAME", "BOB"}, {"CITY", "Salem"}}});
  Open open(home);
  open.dataSet.cursor().setQuery("!ISDEL");
  std::vector<std::pair<uint32_t, uint32_t>> asked;
  TagActions actions;
  actions.merge = [&](uint32_t a, uint32_t b, QWidget*) -> uint32_t {
    asked.emplace_back(a, b);
    xbase::Table& table = open.dataSet.table();
    EXPECT_TRUE(applyMerge(table, a, b, proposeMerge(table, a, b), nullptr).error.empty());
    return b;
  };
  TDupCheck window(open.dataSet, actions);
  EXPECT_FALSE(window.MergeButton->isHidden());
  window.PerformButtonClick();
  RecordGrid& grid = *window.Results->Grid;
  ASSERT_EQ(grid.model()->rowCount(), 4);
  // The two Adams rows selected (the grid sorts by name: Adams first).
  grid.selectRow(0);
  grid.selectionModel()->select(grid.model()->index(1, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  window.MergeButtonClick();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(4u, 5u));
  EXPECT_EQ(grid.model()->rowCount(), 3);
  EXPECT_EQ(window.StatusLabel->text(), "Found 1 possible duplicate");
  EXPECT_EQ(open.dataSet.textOf(4, "CITY"), "Salem");  // the fuller value kept
  EXPECT_TRUE(open.dataSet.table().isDeleted(5));
  // One row: the current record and its partner.
  ASSERT_TRUE(open.dataSet.go(3));
  grid.followRecord();
  window.MergeButtonClick();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], std::make_pair(3u, 1u));
  EXPECT_EQ(grid.model()->rowCount(), 2);
  EXPECT_EQ(open.dataSet.textOf(3, "ZIP"), "12000");
  // Adams stands alone now: nothing to merge it with.
  ASSERT_TRUE(open.dataSet.go(4));
  grid.followRecord();
  home.prompts.clear();
  window.MergeButtonClick();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(home.prompts.texts(),
            std::vector<std::string>{"Select the two records to merge: click one, then Shift+click the other."});
  window.OkButtonClick();
}

// Without a merge lent by the main window, and on a file open for viewing,
// there is no Merge to press.
TEST(DupCheckWindow, NoMergeWithoutTheMainWindowsMerge) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  Open open(home);
  TDupCheck window(open.dataSet, {});
  EXPECT_TRUE(window.MergeButton->isHidden());
}

// Similar names sort apart in the grid: its first column names each
// record's partners by record number and name, and the rows are headed by
// their record numbers.
TEST(DupCheckWindow, SimilarNamesShowWhoPairsWithWhom) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "M\xFCller"}, {"FNAME", "Hans"}, {"STREET", "4 Elm St"}, {"ZIP", "10001"}},
            {{"LNAME", "Adams"}, {"FNAME", "Bob"}, {"STREET", "2 Oak Ave"}, {"ZIP", "10002"}},
            {{"LNAME", "Muller"}, {"FNAME", "Hans"}, {"STREET", "4 Elm Street"}, {"ZIP", "10001"}},
            {{"LNAME", "Adams"}, {"FNAME", "Robert"}, {"STREET", "2 Oak Avenue"}, {"ZIP", "10002"}}});
  Open open(home);
  open.dataSet.cursor().setQuery("!ISDEL");
  TDupCheck window(open.dataSet, {});
  window.rbSimilar->setChecked(true);
  window.PerformButtonClick();
  EXPECT_EQ(window.count(), 2u);
  RecordGridModel& grid = *window.Results->Grid->model();
  ASSERT_EQ(grid.rowCount(), 4);
  EXPECT_EQ(grid.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Pairs with");
  std::map<uint32_t, QString> pairs;
  for (int row = 0; row < grid.rowCount(); ++row) {
    pairs[grid.recnoAt(row)] = grid.data(grid.index(row, 0), Qt::DisplayRole).toString();
    EXPECT_EQ(grid.headerData(row, Qt::Vertical, Qt::DisplayRole).toString(), QString::number(grid.recnoAt(row)));
    EXPECT_FALSE(grid.flags(grid.index(row, 0)) & Qt::ItemIsEditable);
  }
  EXPECT_EQ(pairs[1], "3 Muller, Hans");
  EXPECT_EQ(pairs[3], QString::fromLatin1("1 M\xFCller, Hans"));
  EXPECT_EQ(pairs[2], "4 Adams, Robert");
  EXPECT_EQ(pairs[4], "2 Adams, Bob");
  // A record deleted from the results is named by its partner no more.
  open.dataSet.go(3);
  home.prompts.answer(true);
  window.DeleteButtonClick();
  ASSERT_TRUE(open.dataSet.table().isDeleted(3));
  ASSERT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(window.partners().count(3), 0u);
  for (int row = 0; row < grid.rowCount(); ++row)
    EXPECT_FALSE(grid.data(grid.index(row, 0), Qt::DisplayRole).toString().contains("Muller")) << row;
  EXPECT_EQ(grid.data(grid.index(grid.rowOf(1), 0), Qt::DisplayRole).toString(), "");
  EXPECT_EQ(grid.data(grid.index(grid.rowOf(2), 0), Qt::DisplayRole).toString(), "4 Adams, Robert");
  window.OkButtonClick();
}

// An edit shows at once in the "Pairs with" text of the rows that name
// the record edited, typed or saved.
TEST(DupCheckWindow, PairsWithFollowsAnEdit) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "Adams"}, {"FNAME", "Bob"}, {"STREET", "2 Oak Ave"}, {"ZIP", "10002"}},
            {{"LNAME", "Adams"}, {"FNAME", "Robert"}, {"STREET", "2 Oak Avenue"}, {"ZIP", "10002"}}});
  Open open(home);
  open.dataSet.cursor().setQuery("!ISDEL");
  TDupCheck window(open.dataSet, {});
  window.rbSimilar->setChecked(true);
  window.PerformButtonClick();
  RecordGridModel& grid = *window.Results->Grid->model();
  ASSERT_EQ(grid.rowCount(), 2);
  const int row1 = grid.rowOf(1), row2 = grid.rowOf(2);
  auto pairsOf = [&](int row) { return grid.data(grid.index(row, 0), Qt::DisplayRole).toString(); };
  EXPECT_EQ(pairsOf(row1), "2 Adams, Robert");
  std::vector<int> shownAnew;  // rows whose first column was told to show anew
  QObject::connect(&grid, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
    if (from.column() == 0)
      for (int r = from.row(); r <= to.row(); ++r) shownAnew.push_back(r);
  });
  const int fname = int(std::find(grid.columns().begin(), grid.columns().end(), "FNAME") - grid.columns().begin());
  ASSERT_TRUE(grid.setData(grid.index(row2, fname), QStringLiteral("Bobby"), Qt::EditRole));
  EXPECT_EQ(pairsOf(row1), "2 Adams, Bobby");  // typed, not saved yet
  EXPECT_NE(std::find(shownAnew.begin(), shownAnew.end(), row1), shownAnew.end());
  shownAnew.clear();
  window.SaveButtonClick();
  EXPECT_EQ(pairsOf(row1), "2 Adams, Bobby");
  EXPECT_NE(std::find(shownAnew.begin(), shownAnew.end(), row1), shownAnew.end());
  window.OkButtonClick();
}

TEST(DupCheckWindow, NothingFoundShowsNoGridAndADamagedIndexSaysSo) {
  qvtest::MaintenanceHome home;
  home.add({kPeople[0], kPeople[1]});
  {
    Open open(home);
    open.dataSet.cursor().setQuery("!ISDEL");
    TDupCheck window(open.dataSet, {});
    window.PerformButtonClick();
    EXPECT_EQ(window.StatusLabel->text(), "Found 0 possible duplicates");
    EXPECT_TRUE(window.Results->isHidden());
  }
  // A temporary index that cannot be made (its place is a folder): the
  // check stops with a message, and nothing is left behind.
  std::filesystem::create_directory(home.dir.file("_chkdup.idx"));
  std::filesystem::create_directory(home.dir.file("_chkdup.idx/x"));
  Open open(home);
  TDupCheck window(open.dataSet, {});
  window.PerformButtonClick();
  ASSERT_EQ(home.prompts.shown().size(), 1u);
  EXPECT_EQ(home.prompts.shown()[0].kind, "error");
  EXPECT_FALSE(window.SetupFace->isHidden());
  EXPECT_TRUE(window.tempIndexPath().empty());
}

// A file open for viewing is checked like any other; what would change
// its records (delete, edit, tag) is off, and the grid takes no typing.
TEST(CheckWindows, AReadOnlyFileIsCheckedButNotChanged) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  home.writeCsz({{"New York", "NY", "10000", "14999"}});
  xbase::Environment env;
  data::DataSet dataSet(env);
  dataSet.declare(data::DataSet::addressRecordView());
  ASSERT_TRUE(dataSet.openTableFile(home.address, xbase::OpenMode::SharedReadOnly));
  dataSet.cursor().setQuery("!ISDEL");
  dataSet.first();
  int toggles = 0;
  auto editable = [](RecordGrid& grid) {
    for (int row = 0; row < grid.model()->rowCount(); ++row)
      for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (grid.model()->flags(grid.model()->index(row, c)) & Qt::ItemIsEditable) return true;
    return false;
  };
  {
    TDupCheck window(dataSet, {[&] { ++toggles; }, [&] { ++toggles; }});
    window.PerformButtonClick();
    EXPECT_EQ(window.count(), 1u);
    EXPECT_EQ(window.Results->Grid->model()->rowCount(), 2);
    for (QPushButton* b : {window.DeleteButton, window.SaveButton, window.UndoButton, window.TagButton, window.TagAllButton})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b : {window.Results->FirstButton, window.Results->NextButton, window.OkButton})
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(editable(*window.Results->Grid));
    EXPECT_EQ(window.Results->EditHintLabel->text().toStdString(), kViewOnlyHint);
    window.DeleteButtonClick();  // a double click on "Tagged" comes here too
    window.TagButtonClick();
    window.OkButtonClick();
  }
  {
    TStateZipCheck window(dataSet, {[&] { ++toggles; }, [&] { ++toggles; }});
    window.PerformButtonClick();
    EXPECT_EQ(window.count(), 2u);
    // The file's folder may take no file: the index goes to the home.
    EXPECT_EQ(window.tempIndexPath(), home.dir.file("_chksz.idx"));
    for (QPushButton* b : {window.EditButton, window.SaveButton, window.CancelEditButton, window.TagButton,
                           window.TagAllButton})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(editable(*window.Results->Grid));
    EXPECT_EQ(window.Results->EditHintLabel->text().toStdString(), kViewOnlyHint);
    window.EditButton->click();
    EXPECT_EQ(dataSet.state(), data::DataSet::State::Browse);
    window.TagButtonClick();
    window.CloseButtonClick();
  }
  EXPECT_EQ(toggles, 0);
  EXPECT_TRUE(home.prompts.shown().empty());
  EXPECT_EQ(column(dataSet.table(), "ISDEL"), (std::vector<std::string>{"F", "F", "F"}));
}

TEST(StateZipWindow, ChecksBesideTheAddressFileAndEditsTheTable) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  home.writeCsz({{"New York", "NY", "10000", "14999"}});
  Open open(home);
  open.dataSet.cursor().setQuery("!ISDEL");
  std::string indexPath;
  {
    TStateZipCheck window(open.dataSet, {});
    window.PerformButtonClick();
    EXPECT_EQ(window.count(), 2u);
    EXPECT_EQ(window.StatusLabel->text(), "Found 2 records with questionable state or zipcodes");
    indexPath = window.tempIndexPath();
    EXPECT_EQ(indexPath, home.data("_chksz.idx"));
    EXPECT_EQ(window.Results->Grid->model()->rowCount(), 2);
    // By last and first name, case aside: JONES (3) before Smith (2).
    EXPECT_EQ(window.Results->Grid->model()->recnoAt(0), 3u);
    window.EditTableButtonClick();
    EXPECT_EQ(window.EditTableButton->text(), "Stop Editing");
    ASSERT_NE(window.stateTable(), nullptr);
    window.AddRowButton->click();
    window.stateTable()->edit();
    window.stateTable()->setText("STATE", "NJ");
    window.SaveRowButton->click();
    window.EditTableButtonClick();
    EXPECT_EQ(window.EditTableButton->text(), "Edit State/Province File");
    EXPECT_FALSE(window.Results->isHidden());
    window.CloseButtonClick();
  }
  EXPECT_FALSE(std::filesystem::exists(indexPath));
  auto csz = xbase::Table::open(home.sysdata("CSZ.DBF"));
  EXPECT_EQ(column(*csz, "STATE"), (std::vector<std::string>{"NY", "NJ"}));
}

// An address file in a folder others may write in (as /tmp): anyone could
// have placed a link at the work index's name beside it, so the index goes
// to the home and a name placed there is left alone.
TEST(StateZipWindow, ChecksAFileInASharedFolderWithItsIndexInTheHome) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  home.writeCsz({{"New York", "NY", "10000", "14999"}});
  ASSERT_EQ(::chmod(home.data("").c_str(), 01777), 0);
  const std::string victim = home.dir.file("secret.txt");
  qvtest::writeFile(victim, "keep");
  std::filesystem::create_symlink(victim, home.data("_chksz.idx"));
  {
    Open open(home);
    open.dataSet.cursor().setQuery("!ISDEL");
    TStateZipCheck window(open.dataSet, {});
    window.PerformButtonClick();
    EXPECT_EQ(window.count(), 2u);
    EXPECT_EQ(window.tempIndexPath(), home.dir.file("_chksz.idx"));
    window.CloseButtonClick();
  }
  EXPECT_EQ(qvtest::readFile(victim), "keep");
  EXPECT_TRUE(std::filesystem::is_symlink(home.data("_chksz.idx")));
  EXPECT_TRUE(home.prompts.shown().empty());
}

// What the user sees of the two grids: the results show STATE and ZIP in
// view with whole headings; the table face has the captions of its
// columns, a name column wide enough for its names, rows headed by the
// record numbers the bad-row message names; and the window comes back at
// its size from the table face.
TEST(StateZipWindow, GridsShowWhatIsInQuestion) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  home.writeCsz({{"New York", "NY", "10000", "14999"}, {"Armed Forces Americas", "AA", "34000", "34099"}});
  Open open(home);
  open.dataSet.cursor().setQuery("!ISDEL");
  TStateZipCheck window(open.dataSet, {});
  window.show();
  window.PerformButtonClick();
  RecordGrid& results = *window.Results->Grid;
  const auto& columns = results.model()->columns();
  const auto at = [&](const char* name) { return int(std::find(columns.begin(), columns.end(), name) - columns.begin()); };
  EXPECT_LT(at("STATE"), 5);
  EXPECT_EQ(at("ZIP"), at("STATE") + 1);
  EXPECT_GE(results.columnWidth(at("ZIP")), results.horizontalHeader()->fontMetrics().horizontalAdvance("Zip/Postal Code"));
  // Both columns lie inside the grid as it opens.
  EXPECT_LE(results.columnViewportPosition(at("ZIP")) + results.columnWidth(at("ZIP")), results.viewport()->width());

  window.resize(window.width() + 37, window.height() + 23);
  const QSize before = window.size();
  window.EditTableButtonClick();
  ASSERT_NE(window.StateGrid, nullptr);
  RecordGridModel& table = *window.StateGrid->model();
  std::vector<QString> headings;
  for (int c = 0; c < table.columnCount(); ++c) headings.push_back(table.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
  EXPECT_EQ(headings, (std::vector<QString>{"State or Province", "Abbreviation", "Starting Zip/Post", "Ending Zip/Post"}));
  // In STATE order: AA (record 2) first.
  ASSERT_EQ(table.rowCount(), 2);
  EXPECT_EQ(table.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "2");
  EXPECT_EQ(table.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "1");
  EXPECT_GE(window.StateGrid->columnWidth(0), window.StateGrid->fontMetrics().horizontalAdvance("Armed Forces Americas"));
  window.EditTableButtonClick();
  EXPECT_EQ(window.size(), before);
  window.CloseButtonClick();
}

TEST(StateZipWindow, ATableWithBadRangesIsNamedBeforeTheCheck) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  home.writeCsz({{"New York", "NY", "14999", "10000"}});
  Open open(home);
  TStateZipCheck window(open.dataSet, {});
  window.PerformButtonClick();
  ASSERT_FALSE(home.prompts.shown().empty());
  EXPECT_NE(home.prompts.shown()[0].text.find("Row 1 (NY): the starting Zip/Post 14999 is above the ending Zip/Post 10000"),
            std::string::npos);
  EXPECT_EQ(window.count(), 3u);
  // The check only reads: the address file is as it was.
  window.CloseButtonClick();
  EXPECT_EQ(column(open.dataSet.table(), "STATE"), (std::vector<std::string>{"NY", "NY", "ny"}));
}

TEST(StateZipWindow, ARangeThatIsNotCodesIsNamedBeforeTheCheck) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  home.writeCsz({{"New York", "NY", "ABCDE", "FGHIJ"}, {"New York", "NY", "10000", "14999"}});
  Open open(home);
  TStateZipCheck window(open.dataSet, {});
  window.PerformButtonClick();
  ASSERT_FALSE(home.prompts.shown().empty());
  EXPECT_NE(home.prompts.shown()[0].text.find(
                "Row 1 (NY): the starting Zip/Post ABCDE and the ending Zip/Post FGHIJ are not Zip or postal codes"),
            std::string::npos);
  // Smith's 99999 and the lower-case ny; Jones's 12000 lies in the usable row.
  EXPECT_EQ(window.count(), 2u);
  window.CloseButtonClick();
}

// A conversion cancelled part-way says how many records it converted and
// how to take them back; they stay converted until then.
TEST(BulkWindows, ACancelledConversionSaysHowFarItCame) {
  qvtest::MaintenanceHome home;
  std::vector<Row> many;
  for (int i = 0; i < 3000; ++i) many.push_back({{"LNAME", "smith"}, {"FNAME", "ann"}});
  home.add(many);
  Open open(home);
  UndoStore undo(home.dir.file("_UNDO.DBF"));
  TConvertToUpper window(open.dataSet, "", &undo);
  window.rbAll->setChecked(true);
  home.prompts.answer(true);  // Convert now?
  home.prompts.answer(true);  // Cancel case conversion?
  // Pressed as soon as the window shows the work going.
  QTimer::singleShot(0, &window, [&] { window.CancelButtonClick(); });
  window.ConvertButtonClick();
  const std::vector<std::string> texts = home.prompts.texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "Cancel case conversion?");
  const std::vector<std::string> last = column(open.dataSet.table(), "LNAME");
  const auto converted = std::count(last.begin(), last.end(), "SMITH");
  EXPECT_LT(converted, 3000);
  EXPECT_EQ(texts[2], "Conversion cancelled after converting " + platform::grouped(uint64_t(converted)) +
                          (converted == 1 ? " record" : " records") +
                          ". \"Undo last bulk change\" in the Utilities menu puts them back.");
}

TEST(BulkWindows, ConvertReplaceDeleteAndUndoEach) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  Open open(home);
  UndoStore undo(home.dir.file("_UNDO.DBF"));

  {  // Nothing ticked: a message, nothing changed.
    TConvertToUpper window(open.dataSet, "", &undo);
    window.AllBox->click();
    window.ConvertButtonClick();
    EXPECT_EQ(home.prompts.texts().back(), "No fields checked for conversion");
  }
  {  // No to the question: nothing changed. The question says how to undo.
    TConvertToUpper window(open.dataSet, "", &undo);
    home.prompts.answer(false);
    window.ConvertButtonClick();
    EXPECT_EQ(home.prompts.shown().back(),
              (platform::ScriptedPrompts::Shown{
                  "ask", "Convert",
                  "Convert now? This process can be undone with \"Undo last bulk change\" in the Utilities menu."}));
  }
  {  // Without a store to undo from, it says the change is for good.
    TConvertToUpper window(open.dataSet, "", nullptr);
    home.prompts.answer(false);
    window.ConvertButtonClick();
    EXPECT_EQ(home.prompts.shown().back(),
              (platform::ScriptedPrompts::Shown{"ask", "Convert", "Convert now? This process cannot be undone.."}));
  }
  EXPECT_EQ(column(open.dataSet.table(), "LNAME"), (std::vector<std::string>{"Jones", "Smith", "JONES"}));
  {
    TConvertToUpper window(open.dataSet, "", &undo);
    window.rbAll->setChecked(true);
    window.rbFirstCapital->setChecked(true);
    home.prompts.answer(true);
    window.ConvertButtonClick();
  }
  EXPECT_EQ(column(open.dataSet.table(), "LNAME"), (std::vector<std::string>{"Jones", "Smith", "Jones"}));
  // State codes keep their capitals; only the third record changed.
  EXPECT_EQ(column(open.dataSet.table(), "STATE"), (std::vector<std::string>{"NY", "NY", "NY"}));
  ASSERT_TRUE(undo.available(open.dataSet.path()));
  EXPECT_EQ(undo.undo(open.dataSet.table()).records, 1u);
  EXPECT_EQ(column(open.dataSet.table(), "STATE"), (std::vector<std::string>{"NY", "NY", "ny"}));
  EXPECT_FALSE(undo.available(open.dataSet.path()));

  home.prompts.clear();
  {
    TSearchAndReplace window(open.dataSet, "", &undo);
    window.rbContains->setChecked(true);
    window.CaseSensitive->setChecked(false);
    window.SearchEdit->setText("jon");
    window.rbPart->setChecked(true);
    window.ReplaceEdit->setText("Jon\"");
    home.prompts.answer(true);
    window.ReplaceButtonClick();
  }
  EXPECT_EQ(home.prompts.texts(), (std::vector<std::string>{
                                      "Find records where field Last Name\ncontains: \"jon\" (not case sensitive)\n"
                                      "and replace only the matching text with \"Jon\"\"\n\n"
                                      "This can be undone with \"Undo last bulk change\" in the Utilities menu.",
                                      "Replaced 2 records", "Replacement done"}));
  EXPECT_EQ(column(open.dataSet.table(), "LNAME"), (std::vector<std::string>{"Jon\"es", "Smith", "Jon\"ES"}));
  undo.undo(open.dataSet.table());
  EXPECT_EQ(column(open.dataSet.table(), "LNAME"), (std::vector<std::string>{"Jones", "Smith", "JONES"}));

  home.prompts.clear();
  {
    TDeleteRecords window(open.dataSet, "LNAME = 'Smith'", &undo);
    window.DeleteNotFilter->setChecked(true);
    home.prompts.answer(true);
    window.DeleteNowButtonClick();
    EXPECT_EQ(window.deleted(), 2u);
  }
  EXPECT_EQ(home.prompts.texts(), (std::vector<std::string>{"Delete the 2 records that do not match the filter? Only "
                                                           "\"Undo last bulk change\" brings them back, until the "
                                                           "next bulk change or rebuild.",
                                                           "Deleted 2 records",
                                                           "For optimum space usage, please select\r\n[Rebuild Indexes] from the File menu"}));
  EXPECT_EQ(column(open.dataSet.table(), "ISDEL"), (std::vector<std::string>{"*T", "F", "*T"}));
  undo.undo(open.dataSet.table());
  EXPECT_EQ(column(open.dataSet.table(), "ISDEL"), (std::vector<std::string>{"F", "F", "F"}));
  // Emptying the file keeps the file as it was, for the undo.
  {
    TDeleteRecords window(open.dataSet, "", &undo);
    home.prompts.answer(true);
    window.DeleteNowButtonClick();
  }
  EXPECT_EQ(open.dataSet.table().recordCount(), 0u);
  EXPECT_TRUE(undo.available(open.dataSet.path()));
  EXPECT_TRUE(undo.keepsWholeFile());
}

// A replacement of the matching text that outgrows the field is cut to its
// width, and the message after the replace says how many values were.
// Scripted answers that also note, for each question, whether its default
// answer (what Return gives) is No.
class DefaultsNoted : public platform::ScriptedPrompts {
 public:
  bool ask(const std::string& caption, const std::string& text, bool defaultNo) override {
    defaultNo_.push_back(defaultNo);
    return platform::ScriptedPrompts::ask(caption, text, defaultNo);
  }
  std::vector<bool> defaultNo_;
};

// Two Returns must not empty the file: under a filter the window opens on
// the filter's records, and the question for all records names their count
// and answers No to Return.
TEST(BulkWindows, DeleteRecordsStartsOnTheFilterAndAsksForAllByCount) {
  struct Case {
    const char* filter;
    const char* checked;  // the choice the window opens on
  };
  const std::vector<Case> cases = {{"", "DeleteAll"}, {"LNAME = 'Smith'", "DeleteFilter"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    qvtest::MaintenanceHome home;
    home.add(kPeople);
    Open open(home);
    UndoStore undo;
    TDeleteRecords window(open.dataSet, c.filter, &undo);
    for (QRadioButton* b : {window.DeleteAll, window.DeleteFilter, window.DeleteNotFilter})
      EXPECT_EQ(b->isChecked(), b->objectName() == c.checked) << b->objectName().toStdString();
  }
  qvtest::MaintenanceHome home;
  std::vector<Row> many(1241, kPeople[0]);
  home.add(many);
  Open open(home);
  UndoStore undo;
  DefaultsNoted prompts;
  {
    platform::ScopedPrompts scope(prompts);
    TDeleteRecords window(open.dataSet, "LNAME = 'Smith'", &undo);
    window.DeleteAll->setChecked(true);
    window.DeleteNowButtonClick();  // Return in the question: No
    EXPECT_EQ(window.deleted(), 0u);
  }
  EXPECT_EQ(open.dataSet.table().recordCount(), 1241u);
  EXPECT_EQ(prompts.shown(), (std::vector<platform::ScriptedPrompts::Shown>{
                                 {"ask", "DELETE", "Delete all 1,241 records? Only \"Undo last bulk change\" brings them back, until the next bulk change or rebuild."}}));
  EXPECT_EQ(prompts.defaultNo_, std::vector<bool>{true});
  EXPECT_EQ(deleteAllQuestion(3), "Delete all 3 records? Only \"Undo last bulk change\" brings them back, until the next bulk change or rebuild.");
  EXPECT_EQ(deleteAllQuestion(1000000), "Delete all 1,000,000 records? Only \"Undo last bulk change\" brings them back, until the next bulk change or rebuild.");
  EXPECT_EQ(deleteAllQuestion(1), "Delete the one record? Only \"Undo last bulk change\" brings it back, until the next bulk change or rebuild.");
}

// Deleting by the filter, or by what it does not match, is asked as
// deleting everything is: the question names how many records go and
// Return answers No, even when the filter matches every record.
TEST(BulkWindows, EveryDeletionQuestionNamesItsCountAndDefaultsToNo) {
  qvtest::MaintenanceHome home;
  std::vector<Row> many(5000, kPeople[1]);
  many.push_back(kPeople[0]);
  home.add(many);
  Open open(home);
  UndoStore undo;
  struct Case {
    const char* filter;
    bool notMatching;
    const char* question;
  };
  const std::vector<Case> cases = {
      {"LNAME = 'Smith'", false,
       "Delete the 5,000 records matching the filter? Only \"Undo last bulk change\" brings them back, until the next "
       "bulk change or rebuild."},
      {"LNAME = 'Smith'", true,
       "Delete the one record that does not match the filter? Only \"Undo last bulk change\" brings it back, until the "
       "next bulk change or rebuild."},
      {"LNAME > ' '", false,
       "Delete the 5,001 records matching the filter? Only \"Undo last bulk change\" brings them back, until the next "
       "bulk change or rebuild."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    DefaultsNoted prompts;
    platform::ScopedPrompts scope(prompts);
    TDeleteRecords window(open.dataSet, c.filter, &undo);
    (c.notMatching ? window.DeleteNotFilter : window.DeleteFilter)->setChecked(true);
    window.DeleteNowButtonClick();  // Return in the question: No
    EXPECT_EQ(window.deleted(), 0u);
    EXPECT_EQ(prompts.shown(),
              (std::vector<platform::ScriptedPrompts::Shown>{{"ask", "DELETE", c.question}}));
    EXPECT_EQ(prompts.defaultNo_, std::vector<bool>{true});
  }
  EXPECT_EQ(column(open.dataSet.table(), "ISDEL")[0], "F");
  // Nothing to delete: said, and nothing asked.
  DefaultsNoted prompts;
  platform::ScopedPrompts scope(prompts);
  TDeleteRecords window(open.dataSet, "LNAME = 'Nobody'", &undo);
  window.DeleteNowButtonClick();
  EXPECT_EQ(prompts.texts(), std::vector<std::string>{"There are no records to delete."});
  EXPECT_EQ(deleteQuestion(DeleteScope::Filtered, 2, false), "Delete the 2 records matching the filter? This cannot be undone.");
}

TEST(BulkWindows, ReplaceSaysHowManyValuesWereCutToTheField) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  Open open(home);
  {
    TSearchAndReplace window(open.dataSet, "", nullptr);
    window.FieldBox->setCurrentIndex(window.FieldBox->findText("Zip"));
    window.rbContains->setChecked(true);
    window.SearchEdit->setText("1");
    window.rbPart->setChecked(true);
    window.ReplaceEdit->setText("ABCDEFGH");
    home.prompts.answer(true);
    window.ReplaceButtonClick();
  }
  ASSERT_EQ(home.prompts.texts().size(), 3u);
  EXPECT_EQ(home.prompts.texts()[1],
            "Replaced 2 records; 2 values were longer than the field and were cut to 10 characters");
  EXPECT_EQ(column(open.dataSet.table(), "ZIP"), (std::vector<std::string>{"ABCDEFGH20", "99999", "ABCDEFGH20"}));
}

TEST(ZipCountWindow, CountsWhenShownAndKeepsOrderAndRecord) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  Open open(home);
  open.dataSet.cursor().setOrder("LNAME");
  open.dataSet.last();
  const uint32_t recno = open.dataSet.recno();
  TCountZipCodes window(open.dataSet);
  window.show();
  for (int i = 0; i < 200 && !window.finished(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_TRUE(window.finished());
  EXPECT_EQ(window.lines(), (std::vector<std::string>{"12000     2", "99999     1", "", ""}));
  EXPECT_EQ(window.TopLabel->text(), "Finished counting. Press Print or Preview for the report");
  EXPECT_EQ(open.dataSet.cursor().orderNumber(), open.dataSet.table().indexes().orderNumber("LNAME"));
  EXPECT_EQ(open.dataSet.recno(), recno);
  window.close();
}

TEST(ReindexWindows, AddressFileCaptionAndSystemTables) {
  qvtest::MaintenanceHome home;
  home.add({kPeople[0], {{"LNAME", "Gone"}, {"ISDEL", "T"}, {"*", ""}}});
  Open open(home);
  {
    TQVReindex window(open.dataSet);
    EXPECT_EQ(window.windowTitle(), "Rebuild indexes for ADD0001");
    window.show();
    QApplication::processEvents();
    window.ReindexButton->click();
    for (int i = 0; i < 500 && window.isVisible(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(window.succeeded());
  }
  EXPECT_EQ(open.dataSet.table().recordCount(), 1u);
  home.writeCsz({{"New York", "NY", "10000", "14999"}});
  TSystemReindex window;
  window.ReindexButtonClick();
  EXPECT_EQ(window.failed(), (std::vector<std::string>{"LETTER", "LABEL", "LBLTPL", "ENVELOPE", "REPORT"}));
}

// From the menu the window waits: "Reindex", "Cancel" and "Help" first, and
// "Cancel" leaves the file as it was (its marked record still in it). After
// the rebuild question was answered, it starts by itself.
TEST(ReindexWindows, WaitsForReindexUnlessAlreadyAnswered) {
  qvtest::MaintenanceHome home;
  home.add({kPeople[0], {{"LNAME", "Gone"}, {"ISDEL", "T"}, {"*", ""}}});
  Open open(home);
  {
    TQVReindex window(open.dataSet);
    window.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.started());
    EXPECT_TRUE(window.ReindexButton->isVisible());
    EXPECT_TRUE(window.ReindexButton->isDefault());
    EXPECT_TRUE(window.CancelButton->isVisible());
    EXPECT_TRUE(window.HelpButton->isVisible());
    EXPECT_FALSE(window.Gauge->isVisible());
    window.CancelButton->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(window.started());
  }
  EXPECT_EQ(open.dataSet.table().recordCount(), 2u);
  {
    TQVReindex window(open.dataSet, nullptr, TQVReindex::Start::AtOnce);
    window.show();
    for (int i = 0; i < 500 && window.isVisible(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(window.started());
    EXPECT_TRUE(window.succeeded());
  }
  EXPECT_EQ(open.dataSet.table().recordCount(), 1u);
}

// What a user reads is whole: each window at least as wide as its title in
// the title bar's bold face, and each button shown as wide as its caption
// needs, also the buttons a window shows only after its work (the ZIP
// count's "Printer Setup" was cut to "rinter Setu").
TEST(MaintenanceWindows, TitlesAndButtonCaptionsFit) {
  qvtest::MaintenanceHome home;
  home.add(kPeople);
  home.writeCsz({{"New York", "NY", "10000", "14999"}});
  Open open(home);
  open.dataSet.cursor().setQuery("!ISDEL");
  auto check = [](QDialog& window) {
    SCOPED_TRACE(window.windowTitle().toStdString());
    QFont bold = window.font();
    bold.setBold(true);
    EXPECT_GT(window.width(), QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + 100);
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
      if (!b->isVisible()) continue;
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    }
  };
  auto shown = [](QDialog& window) {
    window.show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  {
    TConvertToUpper window(open.dataSet, "", nullptr);
    shown(window);
    check(window);
  }
  {
    TDeleteRecords window(open.dataSet, "", nullptr);
    shown(window);
    check(window);
  }
  {
    TSearchAndReplace window(open.dataSet, "", nullptr);
    shown(window);
    check(window);
  }
  {
    TDupCheck window(open.dataSet, {});
    shown(window);
    check(window);
    window.PerformButtonClick();
    QApplication::processEvents();
    check(window);
    window.OkButtonClick();
  }
  {
    TStateZipCheck window(open.dataSet, {});
    shown(window);
    check(window);
    window.PerformButtonClick();
    QApplication::processEvents();
    check(window);
    window.CloseButtonClick();
  }
  {
    TCountZipCodes window(open.dataSet);
    shown(window);
    for (int i = 0; i < 200 && !window.finished(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(window.finished());
    QApplication::processEvents();
    EXPECT_TRUE(window.SetupButton->isVisible());
    check(window);
    window.close();
  }
  {
    TQVReindex window(open.dataSet);
    shown(window);
    check(window);
    window.CancelButton->click();
  }
  {
    TSystemReindex window;
    shown(window);
    check(window);
  }
}

}  // namespace
