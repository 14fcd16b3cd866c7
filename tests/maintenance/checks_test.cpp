// The duplicate check, the state and ZIP check and the ZIP count on small
// address files made for each case; their temporary indexes.
#include <gtest/gtest.h>

#include <filesystem>

#include "maintenance/delete_records.h"
#include "maintenance/dup_check.h"
#include "maintenance/search_replace.h"
#include "maintenance/state_zip_check.h"
#include "maintenance/temp_index.h"
#include "maintenance/undo_store.h"
#include "maintenance/zip_count.h"
#include "maintenance_test_support.h"
#include "xbase/cursor.h"
#include "xbase/error.h"

namespace {

using namespace maintenance;
using qvtest::Row;

struct DupRun {
  uint32_t count = 0;
  std::vector<uint32_t> listed;  // records in the order found, each once
  bool cancelled = false;
};

DupRun runDup(xbase::Table& table, DupKind kind, int chars = 30, xbase::Progress* progress = nullptr) {
  xbase::Environment env;
  xbase::Cursor view(table, env);
  view.setQuery("!ISDEL");
  DupRun run;
  DupOutcome o = findDuplicates(view, {kind, chars}, [&](uint32_t a, uint32_t b) {
    if (run.listed.empty() || run.listed.back() != a) run.listed.push_back(a);
    run.listed.push_back(b);
  }, progress);
  run.count = o.count;
  run.cancelled = o.cancelled;
  return run;
}

TEST(DuplicateCheck, ComparesNamesIgnoringLetterCaseOnly) {
  struct Case {
    const char* what;
    std::vector<Row> rows;
    DupKind kind;
    int chars;
    uint32_t count;
    std::size_t listed;
  };
  const std::vector<Case> cases = {
      {"JONES Mary and Jones MARY are one pair",
       {{{"LNAME", "JONES"}, {"FNAME", "Mary"}}, {{"LNAME", "Jones"}, {"FNAME", "MARY"}}}, DupKind::Name, 30, 1, 2},
      {"the apostrophe counts: ONeil is not O'Neil",
       {{{"LNAME", "ONeil"}, {"FNAME", "Pat"}}, {{"LNAME", "O'Neil"}, {"FNAME", "Pat"}}}, DupKind::Name, 30, 0, 0},
      {"three Joneses with A initials: two pairs, three records",
       {{{"LNAME", "Jones"}, {"FNAME", "Adam"}}, {{"LNAME", "Jones"}, {"FNAME", "Alan"}}, {{"LNAME", "Jones"}, {"FNAME", "Ann"}}},
       DupKind::Initial, 30, 2, 3},
      {"the same three are no pair by whole first name",
       {{{"LNAME", "Jones"}, {"FNAME", "Adam"}}, {{"LNAME", "Jones"}, {"FNAME", "Alan"}}, {{"LNAME", "Jones"}, {"FNAME", "Ann"}}},
       DupKind::Name, 30, 0, 0},
      {"12 Main St and 12 Mai Road share five characters",
       {{{"STREET", "12 Main St"}}, {{"STREET", "12 Mai Road"}}}, DupKind::Street, 5, 1, 2},
      {"but not seven",
       {{{"STREET", "12 Main St"}}, {{"STREET", "12 Mai Road"}}}, DupKind::Street, 7, 0, 0},
      {"empty last names never pair",
       {{{"FNAME", "Ann"}}, {{"FNAME", "Ann"}}, {{"FNAME", "Bob"}}}, DupKind::Name, 30, 0, 0},
      {"empty streets never pair",
       {{{"LNAME", "A"}}, {{"LNAME", "B"}}}, DupKind::Street, 30, 0, 0},
      {"a record marked in ISDEL is not visited",
       {{{"LNAME", "Smith"}, {"FNAME", "Al"}}, {{"LNAME", "Smith"}, {"FNAME", "Al"}, {"ISDEL", "T"}}}, DupKind::Name, 30, 0, 0},
      {"nor one carrying the deletion mark",
       {{{"LNAME", "Smith"}, {"FNAME", "Al"}}, {{"LNAME", "Smith"}, {"FNAME", "Al"}, {"*", ""}}}, DupKind::Name, 30, 0, 0},
      {"name parts are compared apart: JONES ANN is not JONE SANN",
       {{{"LNAME", "JONES"}, {"FNAME", "ANN"}}, {{"LNAME", "JONE"}, {"FNAME", "SANN"}}}, DupKind::Name, 30, 0, 0},
      {"a group of four gives three pairs",
       {{{"LNAME", "Lee"}, {"FNAME", "Kim"}}, {{"LNAME", "lee"}, {"FNAME", "kim"}}, {{"LNAME", "LEE"}, {"FNAME", "KIM"}},
        {{"LNAME", "Lee"}, {"FNAME", "Kim"}}, {{"LNAME", "Lee"}, {"FNAME", "Kip"}}},
       DupKind::Name, 30, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::MaintenanceHome home;
    home.add(c.rows);
    auto table = home.open();
    DupRun run = runDup(*table, c.kind, c.chars);
    EXPECT_EQ(run.count, c.count);
    EXPECT_EQ(run.listed.size(), c.listed);
  }
}

TEST(DuplicateCheck, CountTextAndCancelKeepsWhatWasFound) {
  EXPECT_EQ(dupCountText(0), "Found 0 possible duplicates");
  qvtest::MaintenanceHome home;
  std::vector<Row> rows;
  for (int i = 0; i < 10; ++i) rows.push_back({{"LNAME", "Same"}, {"FNAME", "Name"}});
  home.add(rows);
  auto table = home.open();
  // Reading the ten records is the first half of the count; three pairs
  // into the second half, the user cancels.
  xbase::Progress progress([](xbase::Progress& p) {
    if (p.done() >= 13) p.cancel();
  });
  DupRun run = runDup(*table, DupKind::Name, 30, &progress);
  EXPECT_TRUE(run.cancelled);
  EXPECT_EQ(run.count, 3u);
  EXPECT_EQ(progress.text(), "Found 3 possible duplicates");
}

// The window repaints at each new text of the progress: a count shown for
// each pair had a check with thousands of pairs spend its time repainting.
// The count is shown now and then, and at the end.
TEST(DuplicateCheck, ShowsTheCountNowAndThenNotForEachPair) {
  qvtest::MaintenanceHome home;
  std::vector<Row> rows;
  for (int i = 0; i < 3000; ++i)
    rows.push_back({{"LNAME", "Same"}, {"FNAME", "Name"}, {"STREET", std::to_string(i % 50) + " Elm St"}, {"ZIP", "10001"}});
  home.add(rows);
  auto table = home.open();
  for (DupKind kind : {DupKind::Name, DupKind::Street, DupKind::Similar}) {
    SCOPED_TRACE(int(kind));
    std::vector<std::string> texts;
    xbase::Progress progress([&](xbase::Progress& p) {
      if (texts.empty() || texts.back() != p.text()) texts.push_back(p.text());
    }, 64);
    const DupRun run = runDup(*table, kind, 30, &progress);
    EXPECT_GT(run.count, 2000u);
    EXPECT_LT(texts.size(), 40u);
    EXPECT_EQ(progress.text(), dupCountText(run.count));
  }
}

TEST(DuplicateCheck, NeedsNoIndexButItsFields) {
  qvtest::TestHome home;
  std::string path = home.data("PLAIN.DBF");
  xbase::Table::create(path, {{"LNAME", 'C', 20}, {"FNAME", 'C', 20}, {"STREET", 'C', 30}, {"ISDEL", 'L'}});
  {
    auto table = xbase::Table::open(path);
    for (const char* name : {"Zed", "Abel", "zed"}) {
      xbase::Record r = table->blankRecord();
      r.setText("LNAME", name);
      r.setText("ISDEL", "F");
      table->append(r);
    }
    // Found in the order of the NAME tag's key, record number within a key.
    DupRun run = runDup(*table, DupKind::Name);
    EXPECT_EQ(run.count, 1u);
    EXPECT_EQ(run.listed, (std::vector<uint32_t>{1, 3}));
  }
  std::string bare = home.data("BARE.DBF");
  xbase::Table::create(bare, {{"LNAME", 'C', 20}, {"ISDEL", 'L'}});
  auto table = xbase::Table::open(bare);
  EXPECT_THROW(runDup(*table, DupKind::Name), xbase::Error);
}

TEST(TempIndex, HoldsFoundRecordsInKeyOrderAndGoesAwayWhateverHappens) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "Zed"}, {"FNAME", "A"}}, {{"LNAME", "Abel"}, {"FNAME", "B"}}, {{"LNAME", "Mid"}, {"FNAME", "C"}}});
  auto table = home.open();
  const std::string path = home.dir.file(kDupIndexName);
  {
    TempIndex index(*table, path, dupIndexExpression(DupKind::Name));
    index.add(1);
    index.add(2);
    index.add(2);  // a middle record of a group is offered twice
    EXPECT_EQ(index.entries(), 2u);
    EXPECT_TRUE(std::filesystem::exists(path));
    xbase::Environment env;
    xbase::Cursor view(*table, env);
    view.setOrder(index.orderNumber());
    ASSERT_TRUE(view.first());
    EXPECT_EQ(view.recno(), 2u);
    ASSERT_TRUE(view.next());
    EXPECT_EQ(view.recno(), 1u);
    EXPECT_FALSE(view.next());
    view.setOrder(0);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // A check that throws half-way leaves no file either.
  try {
    TempIndex index(*table, path, kStateZipIndexExpression);
    index.add(3);
    throw xbase::Error("disk gone");
  } catch (const xbase::Error&) {
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // A file left by a run that was killed is replaced, not refused.
  qvtest::writeFile(path, "left over");
  {
    TempIndex index(*table, path, dupIndexExpression(DupKind::Street));
    EXPECT_GT(index.orderNumber(), 26);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

StateRanges sampleRanges() {
  StateRanges r;
  r.add({"NY", "10000", "14999", 1});
  r.add({"ON", "K0A 0A0", "P9Z 9Z9", 2});
  r.add({"GA", "30000", "31999", 3});
  r.add({"GA", "39800", "39999", 4});  // a state with two ranges
  return r;
}

TEST(StateZipCheck, QuestionableRecords) {
  const StateRanges ranges = sampleRanges();
  struct Case {
    const char* state;
    const char* zip;
    bool includeBlank;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"NY", "10000", false, false},      {"NY", "14999", false, false},  {"NY", "09999", false, true},
      {"NY", "15000", false, true},
      // A ZIP+4 is in range by its five digits, at either end of a five-digit range.
      {"NY", "14999-1234", false, false}, {"NY", "149991234", false, false}, {"NY", "14999 1234", false, false},
      {"NY", "10000-0001", false, false}, {"NY", "15000-0000", false, true},  {"NY", "09999-9999", false, true},
      {"NY", "14999-12", false, true},    // not a ZIP+4: compared whole, above the end
      {"NY", "14999-ABCD", false, true},
      {"ny", "12000", false, true},       // not found in lower case
      {"NY", "", false, false},           {"NY", "", true, true},
      {"", "12000", false, false},        {"", "12000", true, true},
      {"XX", "12000", false, true},       {"ON", "M5V 2T6", false, false},  {"ON", "A1A 1A1", false, true},
      {"NY", "1A000", false, true},       // a letter sorts above the digits
      {"N", "12000", false, true},        // no state begins-with match
      {"GA", "31000", false, false},      {"GA", "39850", false, false},  {"GA", "35000", false, true},
      // Too short, or not five digits first, for a range of five-digit ZIP codes.
      {"NY", "1234", false, true},        {"NY", "12", false, true},      {"NY", "1234-5678", false, true},
      {"NY", "12A45", false, true},       {"NY", "12345", false, false},
      // A ZIP+4 cut short or run on is no ZIP, even where its first five digits are in range.
      {"NY", "12203-12", false, true},    {"NY", "12203-", false, true},  {"NY", "122031", false, true},
      {"NY", "12203-12345", false, true}, {"NY", "12203 12", false, true}, {"NY", "12203-1234", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + "/" + c.zip);
    EXPECT_EQ(questionable(ranges, c.state, c.zip, c.includeBlank), c.expected);
  }
}

TEST(StateZipCheck, TableProblemsAreNamedRowByRow) {
  StateRanges r;
  r.add({"NY", "14999", "10000", 1});
  r.add({"NJ", "", "08999", 2});
  r.add({"PA", "15000", "ABCDE", 3});
  r.add({"ON", "K0A 0A0", "P9Z 9Z9", 4});
  std::vector<std::string> p = r.problems();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], "Row 1 (NY): the starting Zip/Post 14999 is above the ending Zip/Post 10000");
  EXPECT_EQ(p[1], "Row 2 (NJ): the starting or ending Zip/Post is empty");
  EXPECT_EQ(p[2], "Row 3 (PA): the starting Zip/Post 15000 and the ending Zip/Post ABCDE are not of the same kind");
  EXPECT_EQ(r.find("NY")->low, "14999");
}

// Ranges that are not codes of one shape are named and not used: with them
// a ZIP was taken as in range by accident (B1234 between ABCDE and FGHIJ,
// 50000 between 15000 and ABCDE), and nothing said why.
TEST(StateZipCheck, RangesThatAreNotCodesAreNamedAndNotUsed) {
  struct Case {
    const char *low, *high;
    const char* problem;  // after "Row 1 (NY): "; "" for a usable range
  };
  const std::vector<Case> cases = {
      {"ABCDE", "FGHIJ", "the starting Zip/Post ABCDE and the ending Zip/Post FGHIJ are not Zip or postal codes"},
      {"N/A", "N/A", "the starting Zip/Post N/A and the ending Zip/Post N/A are not Zip or postal codes"},
      {"10000", "1499O", "the starting Zip/Post 10000 and the ending Zip/Post 1499O are not of the same kind"},
      {"10,000", "14,999", "the starting Zip/Post 10,000 and the ending Zip/Post 14,999 are not Zip or postal codes"},
      {"1OOOO", "14999", "the starting Zip/Post 1OOOO and the ending Zip/Post 14999 are not of the same kind"},
      {"10000", "14999", ""},
      {"10000", "14999-9999", ""},  // ZIP+4 beside five digits
      {"K0A 0A0", "P9Z 9Z9", ""},
      {"1000 AA", "1299 ZZ", ""},   // digits, then letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.low) + " " + c.high);
    StateRanges r;
    r.add({"NY", c.low, c.high, 1});
    const std::vector<std::string> p = r.problems();
    if (*c.problem) {
      ASSERT_EQ(p.size(), 1u);
      EXPECT_EQ(p[0], std::string("Row 1 (NY): ") + c.problem);
    } else {
      EXPECT_TRUE(p.empty()) << p[0];
    }
  }
  // Not used: the state's other row still counts, and a ZIP only the bad
  // row would take in is reported.
  StateRanges r;
  r.add({"NY", "ABCDE", "FGHIJ", 1});
  r.add({"NY", "10000", "14999", 2});
  r.add({"PA", "15000", "ABCDE", 3});
  EXPECT_TRUE(questionable(r, "NY", "B1234", false));
  EXPECT_FALSE(questionable(r, "NY", "12000", false));
  EXPECT_TRUE(questionable(r, "PA", "50000", false));
  EXPECT_TRUE(questionable(r, "PA", "16000", false));
}

TEST(StateZipCheck, WalksTheFileAndSkipsDeletedRecords) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "A"}, {"STATE", "NY"}, {"ZIP", "12000"}},
            {{"LNAME", "B"}, {"STATE", "NY"}, {"ZIP", "99999"}},
            {{"LNAME", "C"}, {"STATE", "NY"}, {"ZIP", "99999"}, {"ISDEL", "T"}},
            {{"LNAME", "D"}, {"STATE", "NY"}, {"ZIP", "99999"}, {"*", ""}},
            {{"LNAME", "E"}, {"STATE", "ny"}, {"ZIP", "12000"}},
            {{"LNAME", "F"}, {"STATE", "NY"}, {"ZIP", ""}}});
  home.writeCsz({{"New York", "NY", "10000", "14999"}});
  auto csz = xbase::Table::open(home.sysdata("CSZ.DBF"));
  StateRanges ranges = StateRanges::read(*csz);
  auto table = home.open();
  xbase::Environment env;
  xbase::Cursor view(*table, env);
  view.setQuery("!ISDEL");
  for (bool blank : {false, true}) {
    std::vector<uint32_t> found;
    StateZipOutcome o = findStateZipProblems(view, ranges, blank, [&](uint32_t r) { found.push_back(r); });
    EXPECT_EQ(found, blank ? std::vector<uint32_t>({2, 5, 6}) : std::vector<uint32_t>({2, 5}));
    EXPECT_EQ(o.count, found.size());
  }
  EXPECT_EQ(stateZipCountText(2), "Found 2 records with questionable state or zipcodes");
}

// Every count a maintenance message gives agrees with its noun.
TEST(MaintenanceMessages, CountsAgreeWithTheirNouns) {
  struct Case {
    uint32_t n;
    const char *dup, *stateZip, *deleted, *replaced;
  };
  const Case cases[] = {
      {0, "Found 0 possible duplicates", "Found 0 records with questionable state or zipcodes", "Deleted 0 records",
       "Replaced 0 records"},
      {1, "Found 1 possible duplicate", "Found 1 record with questionable state or zipcodes", "Deleted 1 record",
       "Replaced 1 record"},
      {2, "Found 2 possible duplicates", "Found 2 records with questionable state or zipcodes", "Deleted 2 records",
       "Replaced 2 records"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dupCountText(c.n), c.dup);
    EXPECT_EQ(stateZipCountText(c.n), c.stateZip);
    EXPECT_EQ(deletedText(c.n), c.deleted);
    EXPECT_EQ(replacedText(c.n), c.replaced);
  }
  EXPECT_EQ(restoredText({1, 0, false, {}}), "Restored 1 record");
  // Large counts have their thousands grouped, as the question before them has.
  EXPECT_EQ(deletedText(1272), "Deleted 1,272 records");
  EXPECT_EQ(replacedText(1272), "Replaced 1,272 records");
  EXPECT_EQ(restoredText({1272, 0, false, {}}), "Restored 1,272 records");
}

TEST(ZipCount, KeysClassesAndLines) {
  ZipCounter c;
  for (const char* z : {"12345", "12345-6789", "02134", "1234", "K1A 0B1", "k1a 0z9", "9A123", "", "", "99999", "00000"})
    c.add(z);
  for (int i = 0; i < 1234; ++i) c.add("60601");
  std::vector<std::string> lines = c.lines();
  const std::vector<std::string> expected = {
      "00000     1",  "02134     1",    "12345     2", "60601     1,234", "99999     1", "", "",
      "1234      1",  "9A123     1",    "K1A 0     2", "BLANK     2",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(c.records(), 11u + 1234u);
}

// Keys of five digits and valid keys holding letters or blanks share their
// digit class, in one order of the keys folded to capitals.
TEST(ZipCount, DigitKeysAndOtherValidKeysShareTheirClass) {
  ZipCounter c;
  for (const char* z : {"12346", "1234a", "50000", "1234A-99", "12345", "5 123", "4999Z", "49999", "0ABCD", "00001"})
    c.add(z);
  const std::vector<std::string> expected = {
      "00001     1", "0ABCD     1", "12345     1", "12346     1", "1234a     2",
      "49999     1", "4999Z     1", "5 123     1", "50000     1", "",           "",
  };
  EXPECT_EQ(c.lines(), expected);
  std::vector<std::pair<std::string, uint64_t>> counts = c.counts();
  ASSERT_EQ(counts.size(), 9u);
  EXPECT_EQ(counts[4], (std::pair<std::string, uint64_t>{"1234a", 2}));
}

TEST(ZipCount, ValidKeysAndSeparators) {
  for (const char* k : {"00000", "12345", "99999", "1234A", "5 123"}) EXPECT_TRUE(validZipKey(k)) << k;
  for (const char* k : {"1234", "A1234", "9A123", "123456", ""}) EXPECT_FALSE(validZipKey(k)) << k;
  EXPECT_EQ(thousands(0), "0");
  EXPECT_EQ(thousands(999), "999");
  EXPECT_EQ(thousands(1000), "1,000");
  EXPECT_EQ(thousands(1234567), "1,234,567");
  // No blank line for BLANK when no ZIP is empty; the two empty lines always.
  ZipCounter c;
  c.add("10001");
  EXPECT_EQ(c.lines(), (std::vector<std::string>{"10001     1", "", ""}));
}

TEST(ZipCount, CountsTheViewOnly) {
  qvtest::MaintenanceHome home;
  home.add({{{"ZIP", "10001"}}, {{"ZIP", "10001-22"}}, {{"ZIP", "10001"}, {"ISDEL", "T"}}, {{"ZIP", "10001"}, {"*", ""}}});
  auto table = home.open();
  xbase::Environment env;
  xbase::Cursor view(*table, env);
  view.setQuery("!ISDEL");
  ZipCounter c;
  EXPECT_TRUE(countZipCodes(view, c));
  EXPECT_EQ(c.lines(), (std::vector<std::string>{"10001     2", "", ""}));
}

}  // namespace
