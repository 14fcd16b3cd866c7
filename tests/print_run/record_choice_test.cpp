// The run frame's choice of records and what it puts back, on a real address
// file: every choice prints exactly its records, and the file's query, order
// and record are as before however the run ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_test_support.h"
#include "data/address_file.h"
#include "data/data_set.h"
#include "data/filters.h"
#include "data/settings.h"
#include "print_run/headless_run.h"
#include "print_run/record_choice.h"
#include "platform/command_line.h"

namespace {

using print_run::RecordChoice;

class RecordChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = home_.data("ADD0001.DBF");
    ASSERT_TRUE(data::createAddressFile(path_, data::defaultFieldWidths()));
    bool indexValid = false;
    ASSERT_TRUE(data::openAddressFile(records_, path_, indexValid));
    records_.setTagIdentifier("T1");
    // Not in name order, one deleted, two tagged.
    const std::vector<std::tuple<const char*, bool, bool>> rows = {
        {"Miller", false, true}, {"Adams", false, false}, {"Zimmer", true, true}, {"Baker", false, true}, {"Cole", false, false}};
    for (const auto& [name, deleted, tagged] : rows) {
      records_.insert();
      records_.setText("LNAME", name);
      if (deleted) records_.setText("ISDEL", "T");
      if (tagged) records_.setText("TAG", "T1");
      ASSERT_TRUE(records_.post());
    }
    records_.cursor().setOrder("LNAME");
  }

  // Last names of the selection from the record the run stands on.
  std::vector<std::string> walk() {
    std::vector<std::string> names;
    for (bool more = !records_.eof(); more; more = records_.next()) {
      std::string n = records_.text("LNAME");
      n.erase(n.find_last_not_of(' ') + 1);
      names.push_back(n);
    }
    return names;
  }

  qvtest::TestHome home_;
  std::string path_;
  xbase::Environment env_;
  data::DataSet records_{env_};
};

TEST_F(RecordChoiceTest, EachChoiceTakesItsRecordsInTheOrderInForce) {
  struct Case {
    RecordChoice choice;
    bool startFromCurrent;
    std::vector<std::string> printed;
    std::vector<std::string> shown;
  };
  // The main window's filter: last names from "C" on; the current record is Cole (5).
  const std::vector<Case> cases = {
      {RecordChoice::All, false, {"Adams", "Baker", "Cole", "Miller"}, {}},
      {RecordChoice::Filter, false, {"Cole", "Miller"}, {}},
      {RecordChoice::Current, false, {"Cole"}, {}},
      {RecordChoice::Tagged, false, {"Baker", "Miller"}, {}},
      {RecordChoice::All, true, {"Cole", "Miller"}, {}},
      {RecordChoice::Tagged, true, {"Baker", "Miller"},
       {"Current record is out of range. Starting with first record"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.choice) * 10 + int(c.startFromCurrent));
    records_.cursor().setQuery("LNAME >= \"C\" AND NOT ISDEL");
    records_.go(5);
    const std::string query = records_.cursor().query();
    const int order = records_.cursor().orderNumber();
    home_.prompts.clear();
    {
      print_run::SelectionGuard guard(records_);
      ASSERT_TRUE(print_run::selectRecords(records_, guard, c.choice, c.startFromCurrent));
      EXPECT_EQ(walk(), c.printed);
      records_.cursor().setOrder(0);  // a run may change the order (presort reads in file order)
    }
    EXPECT_EQ(home_.prompts.texts(), c.shown);
    EXPECT_EQ(records_.cursor().query(), query);
    EXPECT_EQ(records_.cursor().orderNumber(), order);
    EXPECT_EQ(records_.recno(), 5u);
  }
}

TEST_F(RecordChoiceTest, HeadlessRunsSelectByFilterFileOrRecordAndReadOnly) {
  records_.close();
  data::FilterValues values;
  values.tagged = true;
  const std::string flt = home_.dir.file("tagged.FLT");
  ASSERT_TRUE(data::saveFilterTo(flt, values));
  ASSERT_TRUE(data::Settings().writeString("Misc", "GlobalTagId", "T1"));
  const auto fails = [&](print_run::HeadlessSelection s) {
    try {
      print_run::HeadlessRun run(s);
    } catch (const platform::CommandFailure& f) {
      return f.message;
    }
    return std::string();
  };
  {
    print_run::HeadlessRun all({path_, "", 0, false});
    EXPECT_EQ(all.records().cursor().count(), 4u);
  }
  {
    print_run::HeadlessRun tagged({path_, flt, 0, false});
    EXPECT_EQ(tagged.records().cursor().count(), 2u);
  }
  // The identifier as typed in lower case finds the same tags, as the window's does.
  ASSERT_TRUE(data::Settings().writeString("Misc", "GlobalTagId", "t1"));
  {
    print_run::HeadlessRun tagged({path_, flt, 0, false});
    EXPECT_EQ(tagged.records().cursor().count(), 2u);
  }
  {
    print_run::HeadlessRun one({path_, "", 4, false});
    EXPECT_EQ(one.records().cursor().count(), 1u);
    EXPECT_EQ(one.records().recno(), 4u);
  }
  EXPECT_EQ(fails({path_, "", 9, false}), "record 9 is not in " + path_);
  EXPECT_EQ(fails({home_.data("NONE.DBF"), "", 0, false}), "File " + home_.data("NONE.DBF") + " not found");
  EXPECT_EQ(fails({path_, home_.dir.file("none.FLT"), 0, false}),
            "filter file " + home_.dir.file("none.FLT") + " not found or unreadable");
}

}  // namespace
