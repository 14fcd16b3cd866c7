// "Undo last bulk change" after a run that did not end well: a change or an
// undo cut short by a kill, a store damaged or changed by hand, and the
// whole file emptied by "Delete All Records" put back byte for byte.
// Kills are children that end themselves part-way (_exit, no clean-up).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/address_file.h"
#include "maintenance/delete_records.h"
#include "maintenance/reindex.h"
#include "maintenance/search_replace.h"
#include "maintenance/undo_store.h"
#include "maintenance_test_support.h"
#include "platform/home.h"
#include "xbase/error.h"
#include "xbase/index_check.h"

namespace {

using namespace maintenance;
using qvtest::column;
namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Runs `work` in a child that ends without any clean-up, as a kill would.
template <typename Work>
void inChild(Work work) {
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      work();
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

// A progress whose listener ends the process at a chosen step.
class DiesAt : public xbase::Progress {
 public:
  explicit DiesAt(uint64_t step)
      : xbase::Progress([step](xbase::Progress& p) {
          if (p.done() >= step) _exit(0);
        }) {}
};

ReplaceRequest eToY() {
  ReplaceRequest s;
  s.field = "LNAME";
  s.caption = "Last Name";
  s.search = "e";
  s.contains = true;
  s.wholeField = false;
  s.replacement = "y";
  return s;
}

class UndoRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setNow([] { return platform::DateTime{2026, 12, 14, 3, 40, 0}; });
    std::vector<qvtest::Row> rows;
    for (int i = 0; i < kRecords; ++i)
      rows.push_back({{"LNAME", "Lee" + std::to_string(i)}, {"CITY", i % 2 ? "Reno" : "Erie"}});
    home.add(rows);
    original = column(*home.open(), "LNAME");
  }
  std::string store() const { return home.dir.file("_UNDO.DBF"); }
  // The store files and the copies kept beside it, by name.
  std::vector<std::string> undoFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(home.dir.path()))
      if (e.path().filename().string().rfind("_UNDO", 0) == 0) names.push_back(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(home.dir.path() / "DATA"))
      if (e.path().extension() == ".undo") names.push_back(e.path().filename().string());
    return names;
  }

  static constexpr int kRecords = 1500;  // three blocks of the journal
  qvtest::MaintenanceHome home;
  std::vector<std::string> original;
};

// A change killed part-way (after some blocks were written) is offered at
// the next start, named with its file and time, and its undo gives back
// every record it changed.
TEST_F(UndoRecovery, AChangeCutShortIsOfferedAndUndoneWhole) {
  for (uint64_t dieAt : {1u, 700u, 1300u}) {
    SCOPED_TRACE(dieAt);
    inChild([&] {
      auto table = home.open();
      auto* undo = new UndoStore(store());  // never destroyed: the kill leaves its files
      undo->begin(table->path(), "Search and Replace");
      DiesAt progress(dieAt);
      searchAndReplace(*table, eToY(), "", &progress, undo);
    });
    auto table = home.open();
    const std::vector<std::string> after = column(*table, "LNAME");
    const bool changed = after != original;
    UndoStore undo(store());
    const std::string notice = undo.recover();
    if (dieAt == 1) {
      // Killed before a record changed: nothing to undo, nothing left behind.
      EXPECT_FALSE(changed);
      EXPECT_EQ(notice, "");
      EXPECT_FALSE(undo.available(table->path()));
      EXPECT_TRUE(undoFiles().empty());
      continue;
    }
    ASSERT_TRUE(changed);
    // As the next start does: the index the kill left marked is rebuilt
    // (no record removed, so every number stands) before the undo.
    if (table->indexOutOfStep()) {
      ASSERT_TRUE(rebuildAddressFile(*table));
    }
    EXPECT_EQ(notice,
              "The last bulk change (Search and Replace in ADD0001.DBF, 2026-12-14 03:40) stopped part-way; "
              "Undo last bulk change puts back what it changed");
    ASSERT_TRUE(undo.available(table->path()));
    const BulkOutcome o = undo.undo(*table);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.changedSince, 0u);
    EXPECT_EQ(column(*table, "LNAME"), original);
    EXPECT_TRUE(undoFiles().empty());
  }
}

// A deletion killed part-way, its index then found wanting: the next start
// writes the index anew around the deleted records (a rebuild that packed
// them out would lose them for good), and the undo brings every one back.
TEST_F(UndoRecovery, ADeletionCutShortKeepsItsRecordsThroughTheIndexRebuild) {
  inChild([&] {
    auto table = home.open();
    auto* undo = new UndoStore(store());  // never destroyed: the kill leaves its files
    undo->begin(table->path(), "Delete Records");
    DiesAt progress(1300);  // past the first block of 512 deletions
    deleteRecords(*table, DeleteScope::Filtered, "CITY = \"Reno\"", &progress, undo);
  });
  auto table = home.open();
  const std::vector<std::string> after = column(*table, "LNAME");
  ASSERT_NE(after, original);
  UndoStore undo(store());
  EXPECT_NE(undo.recover(), "");
  ASSERT_TRUE(undo.available(table->path()));
  // As the next start rebuilds an index it finds missing or invalid while
  // the change is kept: the tags anew, the deleted records where they are.
  ASSERT_TRUE(rebuildAddressFile(*table, nullptr, {}, nullptr, false));
  EXPECT_EQ(column(*table, "LNAME"), after);
  EXPECT_TRUE(xbase::checkIndexes(*table).empty());
  const BulkOutcome o = undo.undo(*table);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(column(*table, "LNAME"), original);
}

// An undo cut short (some records put back, the store marked) is offered
// again and finishes the rest; the records it had put back are not taken
// for edits made since.
TEST_F(UndoRecovery, AnUndoCutShortRunsAgainToTheEnd) {
  auto table = home.open();
  {
    UndoStore undo(store());
    undo.begin(table->path(), "Search and Replace");
    ASSERT_EQ(searchAndReplace(*table, eToY(), "", nullptr, &undo).records, uint32_t(kRecords));
    undo.finish();
    // As an undo that stopped after the last 600 records: the store says an
    // undo began, and those records hold their old values again.
    {
      auto kept = xbase::Table::open(store());
      xbase::Record mark = kept->blankRecord();
      mark.setText("FIELD", "#UNDOING");
      kept->append(mark);
    }
    for (uint32_t r = kRecords - 599; r <= uint32_t(kRecords); ++r) {
      xbase::Record rec = table->read(r);
      rec.setText("LNAME", original[r - 1]);
      table->update(rec);
    }
    fs::copy_file(store(), store() + ".kept");
  }
  fs::rename(store() + ".kept", store());
  UndoStore again(store());
  EXPECT_EQ(again.recover(),
            "The undo of the last bulk change (Search and Replace in ADD0001.DBF, 2026-12-14 03:40) stopped part-way; "
            "Undo last bulk change puts back the rest");
  const BulkOutcome o = again.undo(*table);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.records, uint32_t(kRecords - 600));
  EXPECT_EQ(o.changedSince, 0u);
  EXPECT_EQ(column(*table, "LNAME"), original);
  EXPECT_TRUE(undoFiles().empty());
}

// A store damaged or changed by hand is read with checked conversions: the
// undo says so and changes nothing.
TEST_F(UndoRecovery, ADamagedStoreChangesNothing) {
  struct Case {
    const char* what;
    const char* field;  // the store's field changed, in its third row (the first change)
    const char* value;
    bool atStart;       // found when the store is first read
  };
  const std::vector<Case> cases = {
      {"a record number that is no number", "RECNO", "12x", false},
      {"no record number", "RECNO", "", false},
      {"a field that is not the file's", "FIELD", "NOSUCH", false},
      {"a field name that is no name", "FIELD", "L NAME!", false},
      {"its first row", "FIELD", "LNAME", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = home.open();
    std::vector<std::string> changed;
    {
      UndoStore undo(store());
      undo.begin(table->path(), "Search and Replace");
      searchAndReplace(*table, eToY(), "", nullptr, &undo);
      undo.finish();
      changed = column(*table, "LNAME");
      fs::copy_file(store(), store() + ".kept");
    }
    fs::rename(store() + ".kept", store());
    {
      auto kept = xbase::Table::open(store());
      xbase::Record r = kept->read(c.atStart ? 1 : 3);
      // Bytes as a hand or another program may leave them, whatever the field's type.
      const xbase::FieldDef& f = kept->field(kept->fieldIndex(c.field));
      std::string raw(c.value);
      raw.resize(f.width, ' ');
      std::copy(raw.begin(), raw.end(), const_cast<char*>(r.bytes().data()) + f.offset);
      kept->update(r);
    }
    UndoStore undo(store());
    const std::string notice = undo.recover();
    if (c.atStart) {
      EXPECT_EQ(notice, kUndoDamagedText);
      EXPECT_FALSE(undo.available(table->path()));
    } else {
      ASSERT_TRUE(undo.available(table->path()));
      EXPECT_EQ(undo.undo(*table).error, kUndoDamagedText);
      EXPECT_FALSE(undo.available(table->path()));
    }
    EXPECT_EQ(column(*table, "LNAME"), changed);
    EXPECT_TRUE(undoFiles().empty());
    // Back as it was for the next case.
    for (uint32_t r = 1; r <= table->recordCount(); ++r) {
      xbase::Record rec = table->read(r);
      rec.setText("LNAME", original[r - 1]);
      table->update(rec);
    }
  }
  EXPECT_STREQ(kUndoDamagedText, "The undo information is damaged; nothing was changed.");
}

// "Delete All Records" keeps the file as it was; the undo puts the table,
// its memo file and its index back byte for byte, also after a kill just
// after the file was emptied. The next bulk change drops what was kept.
TEST_F(UndoRecovery, DeleteAllIsUndoneByteForByte) {
  {
    auto table = home.open();
    xbase::Record r = table->read(2);
    r.setText("MEMO", "a memo that must come back");
    table->update(r);
  }
  const std::string dbf = home.address;
  const std::string fpt = xbase::companionPath(dbf, ".fpt");
  const std::string cdx = xbase::companionPath(dbf, ".cdx");
  ASSERT_TRUE(fs::exists(fpt));
  ASSERT_TRUE(fs::exists(cdx));
  const std::string before[] = {slurp(dbf), slurp(fpt), slurp(cdx)};
  auto expectAsBefore = [&] {
    EXPECT_TRUE(slurp(dbf) == before[0]);
    EXPECT_TRUE(slurp(fpt) == before[1]);
    EXPECT_TRUE(slurp(cdx) == before[2]);
  };

  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed after emptying" : "in one run");
    UndoStore undo(store());
    if (killed) {
      inChild([&] {
        auto table = home.open();
        auto* kept = new UndoStore(store());
        kept->begin(table->path(), "Delete Records");
        deleteRecords(*table, DeleteScope::All, "", nullptr, kept);
        _exit(0);
      });
      EXPECT_EQ(home.open()->recordCount(), 0u);
      EXPECT_EQ(undo.recover(),
                "The last bulk change (Delete Records in ADD0001.DBF, 2026-12-14 03:40) stopped part-way; "
                "Undo last bulk change puts back what it changed");
    } else {
      auto table = home.open();
      undo.begin(table->path(), "Delete Records");
      const BulkOutcome o = deleteRecords(*table, DeleteScope::All, "", nullptr, &undo);
      undo.finish();
      EXPECT_EQ(o.records, uint32_t(kRecords));
      EXPECT_EQ(table->recordCount(), 0u);
    }
    ASSERT_TRUE(undo.available(dbf));
    ASSERT_TRUE(undo.keepsWholeFile());
    const BulkOutcome o = undo.restoreWholeFile();  // the table is closed
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(restoredText(o), "Restored 1,500 records");
    expectAsBefore();
    EXPECT_FALSE(undo.available(dbf));
    EXPECT_TRUE(undoFiles().empty());
  }

  // Kept until the next bulk change.
  UndoStore undo(store());
  {
    auto table = home.open();
    undo.begin(table->path(), "Delete Records");
    deleteRecords(*table, DeleteScope::All, "", nullptr, &undo);
    undo.finish();
  }
  EXPECT_EQ(undoFiles().size(), 4u);  // the store and the three files
  {
    auto table = home.open();
    xbase::Record r = table->blankRecord();
    r.setText("LNAME", "Lee");
    table->append(r);
    undo.begin(table->path(), "Search and Replace");
    searchAndReplace(*table, eToY(), "", nullptr, &undo);
    undo.finish();
  }
  EXPECT_EQ(undoFiles(), std::vector<std::string>{"_UNDO.DBF"});
  EXPECT_FALSE(undo.keepsWholeFile());
}

// Records typed into the emptied file before its undo are kept, after the
// records put back (with their memos and deletion marks), and the message
// says so; the records put back are as they were byte for byte. What is
// kept outlives the store that kept it (the program closed and started
// again).
TEST_F(UndoRecovery, DeleteAllUndoKeepsRecordsAddedSinceAndOutlivesARun) {
  const std::string dbf = home.address;
  const std::string before = slurp(dbf);
  uint32_t length = 0, headerLength = 0;
  {
    auto table = home.open();
    length = table->recordLength();
    headerLength = table->header().headerLength;
  }
  {
    UndoStore undo(store());
    auto table = home.open();
    undo.begin(table->path(), "Delete Records");
    deleteRecords(*table, DeleteScope::All, "", nullptr, &undo);
    undo.finish();
  }  // the run ends here
  EXPECT_EQ(undoFiles().size(), 4u);
  {
    auto table = home.open();
    for (const char* last : {"Newperson", "Gone"}) {
      xbase::Record r = table->blankRecord();
      r.setText("LNAME", last);
      r.setText("ISDEL", "F");
      r.setText("MEMO", std::string("typed for ") + last);
      const uint32_t n = table->append(r);
      if (std::string(last) == "Gone") table->setDeleted(n, true);
    }
  }
  UndoStore undo(store());
  EXPECT_EQ(undo.recover(), "");
  ASSERT_TRUE(undo.available(dbf));
  ASSERT_TRUE(undo.keepsWholeFile());
  const BulkOutcome o = undo.restoreWholeFile();
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.addedSince, 2u);
  EXPECT_EQ(restoredText(o), "Restored 1,500 records; 2 records added since were kept");
  auto table = home.open();
  ASSERT_EQ(table->recordCount(), uint32_t(kRecords + 2));
  std::vector<std::string> expected = original;
  expected.push_back("Newperson");
  expected.push_back("*Gone");
  EXPECT_EQ(column(*table, "LNAME"), expected);
  EXPECT_EQ(table->read(kRecords + 1).text("MEMO"), "typed for Newperson");
  EXPECT_EQ(table->read(kRecords + 2).text("MEMO"), "typed for Gone");
  EXPECT_TRUE(slurp(dbf).compare(headerLength, size_t(kRecords) * length, before, headerLength,
                                 size_t(kRecords) * length) == 0);
  EXPECT_EQ(xbase::checkIndexes(*table), std::vector<std::string>{});
  EXPECT_TRUE(undoFiles().empty());
  BulkOutcome one;
  one.records = 3;
  one.addedSince = 1;
  EXPECT_EQ(restoredText(one), "Restored 3 records; 1 record added since was kept");
}

// A change another run kept since in the same home, of another file (the
// headless standardizing beside an open window), is neither undone on this
// window's file nor dropped by it.
TEST_F(UndoRecovery, AStoreReplacedByAnotherRunIsNotUndoneHere) {
  const std::string other = home.data("OTHER.DBF");
  ASSERT_TRUE(data::createAddressFile(other, data::defaultFieldWidths()));
  {
    auto t = xbase::Table::open(other);
    xbase::Record r = t->blankRecord();
    r.setText("LNAME", "Reed");
    t->append(r);
  }
  UndoStore window(store());
  {
    auto table = home.open();
    window.begin(table->path(), "Search and Replace");
    searchAndReplace(*table, eToY(), "", nullptr, &window);
    window.finish();
  }
  {
    UndoStore headless(store());
    auto t = xbase::Table::open(other);
    headless.begin(t->path(), "Search and Replace");
    EXPECT_EQ(searchAndReplace(*t, eToY(), "", nullptr, &headless).records, 1u);
    headless.finish();
  }
  auto table = home.open();
  const BulkOutcome o = window.undo(*table);
  EXPECT_EQ(o.error, kUndoReplacedText);
  EXPECT_EQ(o.records, 0u);
  EXPECT_FALSE(window.available(home.address));
  EXPECT_NE(column(*table, "LNAME"), original);
  UndoStore next(store());
  EXPECT_EQ(next.recover(), "");
  EXPECT_TRUE(next.available(other));
}

}  // namespace
