// Filters: the exact texts BuildCondition and BuildQueryString produce, the
// 255-character limit, .FLT files, and tagging every record of a view.
#include <sys/stat.h>

#include <sstream>

#include "data/address_file.h"
#include "data/filters.h"
#include "data_test_support.h"

using namespace data;

TEST(Filters, BuildConditionGivesTheExactTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"baker", R"(UPPER(LNAME)="BAKER")"},
      {">=M", R"(UPPER(LNAME)>="M")"},
      {">M", R"(UPPER(LNAME)>"M")"},
      {"<=M", R"(UPPER(LNAME)<="M")"},
      {"<m", R"(UPPER(LNAME)<"M")"},
      {"$ON", R"("ON"$UPPER(LNAME))"},
      {"A;B", R"(((UPPER(LNAME)="A").or.(UPPER(LNAME)="B")))"},
      {"A+B^C", R"(((UPPER(LNAME)="A").and.(((UPPER(LNAME)="B").and..not.(UPPER(LNAME)="C")))))"},
      {"BAKER; JONES", R"(((UPPER(LNAME)="BAKER").or.(UPPER(LNAME)=" JONES")))"},
      // Empty pieces are left out; separators alone match everything.
      {"A;;B", R"(((UPPER(LNAME)="A").or.(UPPER(LNAME)="B")))"},
      {"A;", R"(((UPPER(LNAME)="A")))"},
      {";", "(.T.)"},
      // A double quote in the value is kept inside square brackets.
      {"O\"Neil", R"(UPPER(LNAME)=[O"NEIL])"},
      // Holding both, the other delimiter; holding all three, pieces joined.
      {"A\"B]C", R"(UPPER(LNAME)='A"B]C')"},
      {"$Q'\"]Z\"", R"("Q'"+'"'+"]Z"+'"'$UPPER(LNAME))"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(buildCondition("LNAME", value), expected) << value;
  EXPECT_EQ(buildCondition("LNAME", ">" + std::string(150, 'x')).size(), std::string("UPPER(LNAME)>\"\"").size() + 99);
}

TEST(Filters, BuildQueryStringJoinsEntriesInItsOrder) {
  FilterValues v;
  EXPECT_EQ(buildQueryString(v, "TAGID"), "");
  v.reverse = true;
  EXPECT_EQ(buildQueryString(v, "TAGID"), "");  // Reverse alone leaves the filter empty
  v.entries[15] = "$C";     // codes
  v.entries[16] = "note";   // comment 1
  v.entries[7] = "spring";  // city
  v.entries[0] = "   ";     // blank: skipped
  v.tagged = true;
  v.reverse = false;
  EXPECT_EQ(buildQueryString(v, "TAGID"),
            R"(UPPER(CITY+STATE)="SPRING" and UPPER(USER1)="NOTE" and "C"$UPPER(CODES) and (UPPER(TAG)="TAGID"))");
  v.reverse = true;
  EXPECT_EQ(buildQueryString(v, "T"),
            R"((!(UPPER(CITY+STATE)="SPRING" and UPPER(USER1)="NOTE" and "C"$UPPER(CODES) and (UPPER(TAG)="T"))))");
  FilterValues onlyTagged;
  onlyTagged.tagged = true;
  EXPECT_EQ(buildQueryString(onlyTagged, "VJZW2SD"), R"((UPPER(TAG)="VJZW2SD"))");
}

namespace {

class FilterOnFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(createAddressFile(home_.data("add0001.DBF"), defaultFieldWidths()));
    set_.declare(DataSet::addressRecordView());
    ASSERT_TRUE(set_.openTableFile(home_.data("add0001.DBF")));
    const char* rows[][4] = {{"Baker", "Springfield", "IL", "AC"}, {"Jones", "Spring", "TX", "B"},
                             {"baker", "Salem", "OR", "C"},        {"Smith", "Ely", "NV", ""},
                             {"Bakerson", "Dover", "DE", "CC"}};
    for (auto& row : rows) {
      set_.insert();
      set_.setText("LNAME", row[0]);
      set_.setText("CITY", row[1]);
      set_.setText("STATE", row[2]);
      set_.setText("CODES", row[3]);
      set_.setText("ISDEL", "F");
      ASSERT_TRUE(set_.post());
    }
    set_.go(5);
    set_.edit();
    set_.setText("ISDEL", "T");
    ASSERT_TRUE(set_.post());
  }

  qvtest::TestHome home_;
  xbase::Environment env_;
  DataSet set_{env_};
  FilterState state_;
};

}  // namespace

TEST_F(FilterOnFile, EntriesHoldingEveryDelimiterMatch) {
  const char* names[] = {"O\"Neil", "Br]\"own", "Q'\"]Z", "[\"']"};
  for (const char* name : names) {
    set_.insert();
    set_.setText("LNAME", name);
    set_.setText("ISDEL", "F");
    ASSERT_TRUE(set_.post());
  }
  for (const char* name : names) {
    state_.values = FilterValues();
    state_.values.entries[0] = name;
    EXPECT_EQ(applyFilter(state_, set_.cursor(), "T"), 1u) << name << ": " << set_.cursor().query();
    state_.values.entries[0] = std::string("$") + (name + 1);
    EXPECT_EQ(applyFilter(state_, set_.cursor(), "T"), 1u) << name << ": " << set_.cursor().query();
  }
}

// The identifier comes from the settings file, which someone else may have
// written: it is compared as a value, cut to the 8 characters a TAG holds.
TEST_F(FilterOnFile, TheTagIdentifierIsAValueNeverPartOfTheExpression) {
  set_.go(1);
  set_.edit();
  set_.setText("TAG", "ABCDEFGH");
  ASSERT_TRUE(set_.post());
  struct Case {
    const char* identifier;
    uint32_t tagged;
  };
  const Case cases[] = {{R"(ZZ") .OR. (.T.) .OR. ("" = ")", 0},
                        {R"(X" .OR. .T. .OR. "Y)", 0},
                        {R"(Q'"]Z)", 0},
                        {"ABCDEFGH", 1},
                        {"ABCDEFGHIJ", 1}};  // cut to the field, as the window cuts it
  for (const Case& c : cases) {
    state_.values = FilterValues();
    state_.values.tagged = true;
    EXPECT_EQ(applyFilter(state_, set_.cursor(), c.identifier), c.tagged) << c.identifier;
  }
}

TEST_F(FilterOnFile, ApplyFilterSetsTheQueryAndCounts) {
  state_.values.entries[0] = "baker";
  EXPECT_EQ(applyFilter(state_, set_.cursor(), "T"), 2u);  // Bakerson is ISDEL
  EXPECT_EQ(set_.cursor().query(), R"(UPPER(LNAME)="BAKER".and. !ISDEL)");
  state_.values.entries[0] = "";
  state_.values.entries[7] = "SPRING";  // prefix of CITY+STATE
  EXPECT_EQ(applyFilter(state_, set_.cursor(), "T"), 2u);
  state_.values.entries[7] = "";
  state_.values.entries[15] = "$C";
  state_.values.entries[0] = "B;S";
  EXPECT_EQ(applyFilter(state_, set_.cursor(), "T"), 2u);  // Baker (AC) and baker (C)
  // No match: the filter is dropped without a message.
  state_.values = FilterValues();
  state_.values.entries[0] = "Nobody";
  EXPECT_EQ(applyFilter(state_, set_.cursor(), "T"), 0u);
  EXPECT_EQ(state_.values, FilterValues());
  EXPECT_EQ(state_.userFilter, "");
  EXPECT_EQ(set_.cursor().query(), "!ISDEL");
  EXPECT_TRUE(home_.prompts.shown().empty());
  // Empty: the base filter alone.
  EXPECT_EQ(applyFilter(state_, set_.cursor(), "T"), 0u);
  EXPECT_EQ(set_.cursor().query(), "!ISDEL");
  EXPECT_EQ(set_.cursor().count(), 4u);
}

TEST_F(FilterOnFile, TheQueryMayNotExceed255Characters) {
  // UPPER(LNAME)="..." is 15 characters around the value.
  state_.values.entries[0] = "B" + std::string(243 - 15 - 1, 'A');
  ASSERT_EQ(buildQueryString(state_.values, "").size(), 243u);
  applyFilter(state_, set_.cursor(), "T");
  EXPECT_TRUE(home_.prompts.shown().empty());  // applied; dropped silently since nothing matches
  EXPECT_FALSE(filterTooComplex(buildQueryString(state_.values, "")));
  state_.values.entries[0] = "B" + std::string(244 - 15 - 1, 'A');
  EXPECT_EQ(applyFilter(state_, set_.cursor(), "T"), 0u);
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"Sorry - filter is too complex.Please simplify it."});
  EXPECT_EQ(state_.values, FilterValues());
  EXPECT_EQ(set_.cursor().query(), "!ISDEL");
}

TEST_F(FilterOnFile, TaggingEveryRecordOfTheViewAndCancelling) {
  set_.cursor().setQuery("!ISDEL");
  xbase::Progress progress;
  EXPECT_EQ(tagAllRecords(set_, "TAG1", &progress), 4u);
  bool cancelled = progress.cancelled();
  EXPECT_FALSE(cancelled);
  set_.setTagIdentifier("TAG1");
  for (bool ok = set_.first(); ok; ok = set_.next()) EXPECT_EQ(set_.text("Tagged"), "Yes");
  set_.go(5);
  EXPECT_EQ(set_.text("Tagged"), "No");  // out of the view

  // Cancelled after the second record: exactly two tagged.
  uint32_t seen = 0;
  xbase::Progress stopAtTwo([&](xbase::Progress& p) {
    seen = uint32_t(p.done());
    if (p.done() >= 2) p.cancel();
  });
  EXPECT_EQ(tagAllRecords(set_, "TAG2", &stopAtTwo), 2u);
  cancelled = stopAtTwo.cancelled();
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(seen, 2u);
  EXPECT_EQ(set_.cursor().recno(), 1u);  // back on the first record
  xbase::Cursor all(set_.table(), env_);
  all.setQuery("TAG=\"TAG2\"");
  EXPECT_EQ(all.count(), 2u);
}

TEST(FilterFiles, SaveAndRestore) {
  qvtest::TempDir dir;
  FilterValues v;
  for (std::size_t i = 0; i < 18; ++i) v.entries[i] = i % 3 ? "" : "value " + std::to_string(i) + ";x";
  v.tagged = true;
  ASSERT_TRUE(saveFilterTo(dir.file("a.FLT"), v));
  std::string bytes = qvtest::readFile(dir.file("a.FLT"));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 20);
  EXPECT_NE(bytes.find("\r\nT\r\nF\r\n"), std::string::npos);
  FilterValues back;
  ASSERT_TRUE(restoreFilterFrom(dir.file("a.FLT"), back));
  EXPECT_EQ(back, v);

  // Fewer lines: the rest empty and off. More: ignored. Binary: taken as text.
  qvtest::writeFile(dir.file("short.flt"), "smith\r\njohn\n");
  ASSERT_TRUE(restoreFilterFrom(dir.file("short.flt"), back));
  EXPECT_EQ(back.entries[0], "smith");
  EXPECT_EQ(back.entries[1], "john");
  EXPECT_EQ(back.entries[17], "");
  EXPECT_FALSE(back.tagged);
  std::string longFile;
  for (int i = 0; i < 30; ++i) longFile += (i == 18 ? "T" : i == 19 ? "t" : "x") + std::string("\r\n");
  qvtest::writeFile(dir.file("long.flt"), longFile);
  ASSERT_TRUE(restoreFilterFrom(dir.file("long.flt"), back));
  EXPECT_TRUE(back.tagged);
  EXPECT_FALSE(back.reverse);  // only "T" exactly
  std::string binary(5000, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 7);
  qvtest::writeFile(dir.file("bin.flt"), binary);
  EXPECT_TRUE(restoreFilterFrom(dir.file("bin.flt"), back));
  EXPECT_FALSE(restoreFilterFrom(dir.file("missing.flt"), back));
}

// A filter file is 20 short lines: a folder, a device, a FIFO, a file far
// too big or with a line far too long is refused at once, with the reason.
TEST(FilterFiles, OnlyASmallRegularFileIsRead) {
  qvtest::TempDir dir;
  std::filesystem::create_directory(dir.file("folder.flt"));
  ASSERT_EQ(::mkfifo(dir.file("fifo.flt").c_str(), 0600), 0);
  qvtest::writeFile(dir.file("huge.flt"), "smith\r\n");
  std::filesystem::resize_file(dir.file("huge.flt"), 500u << 20);  // sparse: 500 MB that take no room
  qvtest::writeFile(dir.file("wide.flt"), "smith\r\n" + std::string(5000, 'x') + "\r\n");
  const struct {
    std::string path;
    std::string problem;
  } cases[] = {
      {"/dev/zero", "/dev/zero: is a device, not a file"},
      {dir.file("folder.flt"), dir.file("folder.flt") + ": is a folder, not a file"},
      {dir.file("fifo.flt"), dir.file("fifo.flt") + ": is a pipe, not a file"},
      {dir.file("huge.flt"), dir.file("huge.flt") + ": is larger than 64 KiB, more than such a file can be"},
      {dir.file("wide.flt"), dir.file("wide.flt") + ": a line is longer than 4096 characters; it is not a filter file"},
      {dir.file("missing.flt"), ""},
  };
  for (const auto& c : cases) {
    FilterValues values;
    values.entries[0] = "kept";
    std::string problem = "stale";
    EXPECT_FALSE(restoreFilterFrom(c.path, values, &problem)) << c.path;
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(values.entries[0], "kept") << c.path;  // nothing taken from a refused file
  }
  // A long line after the twentieth is never looked at; the stream reader cuts.
  qvtest::writeFile(dir.file("tail.flt"), std::string(20, '\n') + std::string(5000, 'x'));
  FilterValues values;
  EXPECT_TRUE(restoreFilterFrom(dir.file("tail.flt"), values));
  std::istringstream endless(std::string(1 << 20, 'y'));
  EXPECT_EQ(readFilterValues(endless).entries[0], std::string(kMaxFilterLineBytes, 'y'));
}
