// Two records of one person made one: the proposal (the fuller value of each
// field, memos joined, codes united, a tag kept), the merge written with the
// other record deleted, and "Undo last bulk change" taking it back whole;
// from the main window, Record > Merge Two Tagged Records with its window.
#include <gtest/gtest.h>

#include <QAction>

#include "app/address_main.h"
#include "maintenance/merge_window.h"
#include "maintenance/record_merge.h"
#include "maintenance/undo_store.h"
#include "maintenance_test_support.h"
#include "platform/modal.h"
#include "xbase/index_check.h"

namespace {

using maintenance::MergeField;

const MergeField& fieldNamed(const std::vector<MergeField>& fields, const std::string& name) {
  for (const MergeField& f : fields)
    if (f.name == name) return f;
  throw std::runtime_error("no field " + name);
}

// Every stored field of a record, and its deletion mark, as text.
std::map<std::string, std::string> snapshot(const xbase::Table& table, uint32_t recno) {
  std::map<std::string, std::string> out;
  const xbase::Record r = table.read(recno);
  for (int i = 0; i < int(table.fields().size()); ++i) out[table.field(i).name] = r.text(i);
  out["*"] = table.isDeleted(recno) ? "*" : "";
  return out;
}

}  // namespace

TEST(RecordMerge, ProposesTheFullerValueJoinsMemosAndUnitesCodes) {
  qvtest::MaintenanceHome home;
  const auto n = home.add({{{"LNAME", "Adams"}, {"FNAME", "Ann"}, {"STREET", "12 Oak St"}, {"PHONE", ""},
                            {"CODES", "A B"}, {"MEMO", "Met at the fair"}, {"TAG", ""}, {"STATE", "Pennsylvania"},
                            {"ZIP", "19103"}},
                           {{"LNAME", "Adams"}, {"FNAME", "Annabel"}, {"STREET", "12 Oak"}, {"PHONE", "555-0101"},
                            {"CODES", "B C"}, {"MEMO", "Prefers e-mail"}, {"TAG", "ME"}, {"STATE", "PA"},
                            {"ZIP", "19103-2021"}}});
  auto table = home.open();
  const auto fields = maintenance::proposeMerge(*table, n[0], n[1]);
  struct Case {
    const char* field;
    const char* chosen;
  };
  for (const Case& c : {Case{"LNAME", "Adams"}, Case{"FNAME", "Annabel"}, Case{"STREET", "12 Oak St"},
                        Case{"PHONE", "555-0101"}, Case{"CODES", "A B C"}, Case{"TAG", "ME"},
                        Case{"MEMO", "Met at the fair\r\nPrefers e-mail"},
                        // The state the post reads, though shorter; the ZIP with its four more digits.
                        Case{"STATE", "PA"}, Case{"ZIP", "19103-2021"}})
    EXPECT_EQ(maintenance::chosenValue(fieldNamed(fields, c.field)), c.chosen) << c.field;
  EXPECT_TRUE(fieldNamed(fields, "MEMO").joinable);
  EXPECT_FALSE(fieldNamed(fields, "STREET").joinable);
}

// What a merge would lose or write twice by the fuller-value rule alone: a
// second phone number goes into the empty Phone 2, a unit that line 1 took
// in is not repeated on line 2, and of two spellings differing only in case
// the one written as names are stays (not all small letters or all capitals).
TEST(RecordMerge, KeepsBothPhonesOneUnitAndTheCapitals) {
  qvtest::MaintenanceHome home;
  const auto n = home.add({{{"LNAME", "greene"}, {"FNAME", "ROSE"}, {"STREET", "6969 Grant St"}, {"STREET2", "Apt 4"},
                            {"PHONE", "555-0101"}},
                           {{"LNAME", "Greene"}, {"FNAME", "Rose"}, {"STREET", "6969 Grant St Apt 4"},
                            {"PHONE", "555-0202"}}});
  auto table = home.open();
  const auto fields = maintenance::proposeMerge(*table, n[0], n[1]);
  struct Case {
    const char* field;
    const char* chosen;
  };
  for (const Case& c : {Case{"LNAME", "Greene"}, Case{"FNAME", "Rose"}, Case{"STREET", "6969 Grant St Apt 4"},
                        Case{"STREET2", ""}, Case{"PHONE", "555-0101"}, Case{"PHONE2", "555-0202"}})
    EXPECT_EQ(maintenance::chosenValue(fieldNamed(fields, c.field)), c.chosen) << c.field;
}

TEST(RecordMerge, IsUndoneWholeAsABulkChange) {
  qvtest::MaintenanceHome home;
  const auto n = home.add({{{"LNAME", "Baker"}, {"FNAME", "Bo"}, {"CITY", "Salem"}, {"MEMO", "one"}},
                           {{"LNAME", "Baker"}, {"FNAME", "Bob"}, {"CITY", "Salem"}, {"ZIP", "01970"}, {"MEMO", "two"}},
                           {{"LNAME", "Cole"}}});
  auto table = home.open();
  const auto before0 = snapshot(*table, n[0]), before1 = snapshot(*table, n[1]);
  auto fields = maintenance::proposeMerge(*table, n[0], n[1]);
  maintenance::UndoStore undo(home.dir.file("_UNDO.DBF"));
  undo.begin(table->path(), "Merge");
  const maintenance::BulkOutcome merged = maintenance::applyMerge(*table, n[0], n[1], fields, &undo);
  undo.finish();
  EXPECT_EQ(merged.records, 2u);
  EXPECT_EQ(merged.error, "");
  EXPECT_EQ(qvtest::column(*table, "FNAME"), (std::vector<std::string>{"Bob", "*Bob", ""}));  // * deleted
  EXPECT_EQ(table->read(n[0]).text("ZIP"), "01970");
  EXPECT_EQ(table->read(n[0]).text("MEMO"), "one\r\ntwo");
  EXPECT_TRUE(table->isDeleted(n[1]));
  EXPECT_EQ(table->read(n[1]).text("ISDEL"), "T");
  EXPECT_EQ(xbase::checkIndexes(*table), std::vector<std::string>{});
  EXPECT_EQ(maintenance::mergedText(*table, n[0], n[1]), "Merged record 2 into record 1 (Baker, Bob)");

  ASSERT_TRUE(undo.available(table->path()));
  EXPECT_EQ(undo.undo(*table).records, 2u);
  EXPECT_EQ(snapshot(*table, n[0]), before0);
  EXPECT_EQ(snapshot(*table, n[1]), before1);
  EXPECT_EQ(xbase::checkIndexes(*table), std::vector<std::string>{});
}

TEST(RecordMerge, TwoTaggedRecordsFromTheRecordMenu) {
  qvtest::TestHome home;
  const std::string address = home.data("add0001.DBF");
  ASSERT_TRUE(data::createAddressFile(address, data::defaultFieldWidths()));
  {
    auto table = xbase::Table::open(address);
    for (const char* first : {"Di", "Diana", "Ed"}) {
      xbase::Record r = table->blankRecord();
      r.setText("LNAME", "Dunn");
      r.setText("FNAME", first);
      r.setText("ISDEL", "F");
      table->append(r);
    }
  }
  auto window = std::make_unique<app::TAddressMain>();
  window->FormActivate();
  const std::string tag = window->TableQVW().tagIdentifier();
  ASSERT_FALSE(tag.empty());
  QAction* merge = window->actions.at("Merge Two Tagged Records");

  // One tagged record is not two.
  auto tagRecord = [&](uint32_t recno) {
    window->TableQVW().go(recno);
    window->TableQVW().edit();
    window->TableQVW().setText("TAG", tag);
    ASSERT_TRUE(window->TableQVW().post());
  };
  tagRecord(1);
  home.prompts.clear();
  merge->trigger();
  EXPECT_EQ(home.prompts.texts(),
            std::vector<std::string>{"Tag the two records to merge, and only those two (1 record is tagged now)."});

  tagRecord(2);
  int shown = 0;
  platform::setModalHandler("maintenance::TMergeRecords", [&](QDialog& d) {
    auto& w = static_cast<maintenance::TMergeRecords&>(d);
    ++shown;
    EXPECT_EQ(w.kept(), 1u);
    EXPECT_EQ(w.other(), 2u);
    // "Diana" is the fuller first name; the user keeps "Di" instead.
    int row = 0;
    while (w.fields()[std::size_t(row)].name != "FNAME") ++row;
    EXPECT_EQ(maintenance::chosenValue(w.fields()[std::size_t(row)]), "Diana");
    w.choose(row, 1);
    w.MergeButtonClick();
    return w.result();
  });
  home.prompts.clear();
  merge->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(home.prompts.texts(), std::vector<std::string>{"Merged record 2 into record 1 (Dunn, Di)"});
  EXPECT_EQ(window->filterStatus(), "2 records (no filter)");
  EXPECT_FALSE(window->actions.at("Undo")->isEnabled());  // not a single record's step

  home.prompts.clear();
  home.prompts.answer(true);
  window->actions.at("Undo last bulk change")->trigger();
  EXPECT_EQ(home.prompts.texts(),
            (std::vector<std::string>{"Undo the last bulk change (Merge in add0001.DBF)?", "Restored 1 record"}));
  EXPECT_EQ(window->filterStatus(), "3 records (no filter)");  // the kept record was left as it was
  platform::clearModalHandlers();
}
