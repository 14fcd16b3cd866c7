// Case conversion, search and replace, bulk deletion and the rebuilds, on
// small address files; what each writes is read back from the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/address_file.h"
#include "maintenance/case_conversion.h"
#include "maintenance/delete_records.h"
#include "maintenance/reindex.h"
#include "maintenance/search_replace.h"
#include "maintenance/undo_store.h"
#include "maintenance_test_support.h"
#include "xbase/cursor.h"
#include "xbase/error.h"
#include "xbase/index_check.h"
#include "xbase/index_set.h"

namespace {

using namespace maintenance;
using qvtest::column;
using qvtest::Row;

TEST(CaseConversion, TheThreeKinds) {
  struct Case {
    const char* in;
    CaseKind kind;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"O'NEIL-JONES", CaseKind::FirstCapital, "O'Neil-Jones"},
      {"NEW YORK", CaseKind::FirstCapital, "New York"},
      {"1ST AVE", CaseKind::FirstCapital, "1st Ave"},
      {"", CaseKind::FirstCapital, ""},
      {"  two  blanks", CaseKind::FirstCapital, "  Two  Blanks"},
      {"mcdonald's 3rd \xe9t\xe9", CaseKind::Upper, "MCDONALD'S 3RD \xc9T\xc9"},
      {"\xc9" "COLE Street", CaseKind::Lower, "\xe9" "cole street"},
  };
  for (const Case& c : cases) EXPECT_EQ(convertCase(c.in, c.kind), c.out) << c.in;
}

// Initial capitals that know names and addresses: what is written in
// capitals keeps them, name prefixes take a capital after them, e-mail
// addresses are left alone.
TEST(CaseConversion, FirstCapitalsKnowNamesAndAddresses) {
  struct Case {
    const char* field;
    const char* in;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"LNAME", "MCDONALD", "McDonald"},
      {"LNAME", "mcdonald", "McDonald"},
      {"LNAME", "MACARTHUR", "MacArthur"},
      {"LNAME", "MACDONALD", "MacDonald"},
      {"LNAME", "MACY", "Macy"},
      {"LNAME", "MACK", "Mack"},
      {"LNAME", "MACHADO", "Machado"},
      {"LNAME", "O'BRIEN", "O'Brien"},
      {"LNAME", "SMITH-JONES", "Smith-Jones"},
      {"LNAME", "SMITH-MCDONALD", "Smith-McDonald"},
      {"LNAME", "SMITH III", "Smith III"},
      {"LNAME", "john smith ii", "John Smith II"},
      {"LNAME", "FORD IV", "Ford IV"},
      {"FNAME", "MARY-JO", "Mary-Jo"},
      {"FNAME", "MC", "Mc"},  // too short to be a prefix
      {"STATE", "NY", "NY"},
      {"STATE", "ny", "NY"},
      {"STATE", "N.Y.", "N.Y."},
      {"STATE", "NEW YORK", "New York"},
      {"STREET", "PO BOX 123", "PO Box 123"},
      {"STREET", "P.O. BOX 123", "P.O. Box 123"},
      {"STREET", "Po Box 123", "PO Box 123"},
      {"STREET", "12 ELM ST NE", "12 Elm St NE"},
      {"STREET", "12 NW MAIN ST", "12 NW Main St"},
      {"STREET", "12 MAIN ST APT 5C", "12 Main St Apt 5C"},
      {"STREET2", "STE 200", "Ste 200"},
      {"STREET2", "BLDG 4, FL 2", "Bldg 4, Fl 2"},
      {"STREET", "RR 2 BOX 152", "RR 2 Box 152"},
      {"STREET", "HC 68 BOX 23A", "HC 68 Box 23A"},
      {"STREET", "1ST AVE", "1st Ave"},
      {"STREET", "22ND ST", "22nd St"},
      {"STREET", "12 MACARTHUR BLVD", "12 MacArthur Blvd"},
      {"CITY", "O'FALLON", "O'Fallon"},
      {"ZIP", "k1a 0b1", "K1A 0B1"},
      {"USER1", "write to Mary.Smith@Example.COM today", "Write To Mary.Smith@Example.COM Today"},
      {"USER1", "ORDERS@SHOP.COM", "ORDERS@SHOP.COM"},
      {"LNAME", "MCDONALD'S", "McDonald's"},
      // A capital the user wrote after a name prefix stays; capitals alone say nothing.
      {"LNAME", "OConnell", "OConnell"},
      {"LNAME", "OCONNELL", "Oconnell"},
      {"LNAME", "DeVito", "DeVito"},
      {"LNAME", "Smith-VanDyke", "Smith-VanDyke"},
      {"LNAME", "LaSALLE", "LaSalle"},
      {"LNAME", "dEVITO", "Devito"},
      {"FNAME", "MAry", "Mary"},
      // A capital written inside a name stays; capitals side by side are a slip.
      {"FNAME", "JoAnn", "JoAnn"},
      {"LNAME", "LeBlanc-McKenzie", "LeBlanc-McKenzie"},
      {"LNAME", "SMith", "Smith"},
      {"LNAME", "McDONALD", "McDonald"},
      {"FNAME", "joAnn", "Joann"},
      // Small particles stay small where the rest is written as names.
      {"LNAME", "van der Berg", "van der Berg"},
      {"LNAME", "de Souza", "de Souza"},
      {"LNAME", "Ludwig van BEETHOVEN", "Ludwig van Beethoven"},
      {"LNAME", "van der berg", "Van Der Berg"},
      {"LNAME", "VAN DER BERG", "Van Der Berg"},
      {"STREET", "12 rue de la Paix", "12 Rue de la Paix"},
      {"STREET", "12 e Main St", "12 E Main St"},
  };
  for (const Case& c : cases) EXPECT_EQ(convertCase(c.in, CaseKind::FirstCapital, c.field), c.out) << c.field << " " << c.in;
  // No kind changes an e-mail address.
  EXPECT_EQ(convertCase("Mail Ann.Lee@Example.com", CaseKind::Upper, "USER1"), "MAIL Ann.Lee@Example.com");
  EXPECT_EQ(convertCase("MAIL Ann.Lee@Example.com", CaseKind::Lower, "USER1"), "mail Ann.Lee@Example.com");
}

// Names of several parts, Roman numerals, the code page's accented letters
// and the unit designators: each part of a hyphenated name is capitalized as
// the first is; a numeral keeps its capitals; É and é, Ü and ü change in all
// three kinds (ß has no capital and stays); a unit designator or the BOX of
// a PO box takes a capital first, whatever case it was typed in; a numeral
// is one after another word or on a street line, and a first name (Vi)
// otherwise.
TEST(CaseConversion, PartsNumeralsAccentsAndDesignators) {
  struct Case {
    const char* field;
    const char* in;
    CaseKind kind;
    const char* out;
  };
  const CaseKind F = CaseKind::FirstCapital, U = CaseKind::Upper, L = CaseKind::Lower;
  const std::vector<Case> cases = {
      {"LNAME", "SMITH-O'BRIEN", F, "Smith-O'Brien"},
      {"LNAME", "MCINTYRE-O'BRIEN", F, "McIntyre-O'Brien"},
      {"LNAME", "MCDONALD-MACLEOD", F, "McDonald-MacLeod"},
      {"LNAME", "O'BRIEN-SMITH", F, "O'Brien-Smith"},
      {"LNAME", "D'ANGELO", F, "D'Angelo"},
      {"LNAME", "SMITH-D'ANGELO", F, "Smith-D'Angelo"},
      {"STREET", "P.O.BOX 6", F, "P.O.Box 6"},
      {"STREET", "p.o.box 57901", F, "P.O.Box 57901"},
      {"FNAME", "J.R.", F, "J.R."},
      {"LNAME", "MACHADO-MACK", F, "Machado-Mack"},
      {"FNAME", "LOUIS XIV", F, "Louis XIV"},
      {"LNAME", "KING GEORGE VI", F, "King George VI"},
      {"LNAME", "POPE JOHN XXIII", F, "Pope John XXIII"},
      {"LNAME", "SMITH XL", F, "Smith XL"},
      {"LNAME", "SMITH IIII", F, "Smith Iiii"},  // no numeral
      {"LNAME", "VIC IXV", F, "Vic Ixv"},
      {"LNAME", "LI", F, "Li"},  // a name
      {"LNAME", "XI", F, "Xi"},
      {"FNAME", "LIV", F, "Liv"},
      {"FNAME", "CIVIL", F, "Civil"},
      {"FNAME", "JOS\xc9", F, "Jos\xe9"},
      {"LNAME", "LEF\xc8VRE", F, "Lef\xe8vre"},
      {"LNAME", "M\xdcLLER J\xdcRGEN", F, "M\xfcller J\xfcrgen"},
      {"LNAME", "\xe9mile \xf6zil", F, "\xc9mile \xd6zil"},
      {"LNAME", "stra\xdf" "e", F, "Stra\xdf" "e"},
      {"LNAME", "jos\xe9 m\xfcller \x9a\xff", U, "JOS\xc9 M\xdcLLER \x8a\x9f"},
      {"LNAME", "JOS\xc9 M\xdcLLER \x8a\x9f \xdf", L, "jos\xe9 m\xfcller \x9a\xff \xdf"},
      {"LNAME", "STRASSE \xd7 \xf7", L, "strasse \xd7 \xf7"},  // no letters
      {"STREET", "12 Main St Apt 5C", F, "12 Main St Apt 5C"},
      {"STREET", "12 MAIN ST APT 5C", F, "12 Main St Apt 5C"},
      {"STREET", "12 main st apt. 7b", F, "12 Main St Apt. 7B"},
      {"STREET", "12 Main St Apt. 7B", F, "12 Main St Apt. 7B"},
      {"STREET", "PO Box 9", F, "PO Box 9"},
      {"STREET", "PO BOX 9", F, "PO Box 9"},
      {"STREET", "po box 9", F, "PO Box 9"},
      {"STREET", "RR 1 BOX 7", F, "RR 1 Box 7"},
      {"STREET", "rr 1 box 7", F, "RR 1 Box 7"},
      {"STREET", "BOX ELDER RD", F, "Box Elder Rd"},
      {"STREET2", "Office 12", F, "Office 12"},
      {"STREET2", "OFC 12", F, "Ofc 12"},
      {"STREET", "12 NW 5TH ST", F, "12 NW 5th St"},
      {"STREET", "12 US HIGHWAY 1", F, "12 US Highway 1"},
      {"FNAME", "VI", F, "Vi"},
      {"FNAME", "VI ANN", F, "Vi Ann"},
      {"MIDDLE", "IV", F, "Iv"},
      {"LNAME", "SMITH VI", F, "Smith VI"},
      {"ORG", "LOCAL XIV", F, "Local XIV"},
      {"STREET2", "BLDG IV", F, "Bldg IV"},
      {"STREET", "XII OAKS DR", F, "XII Oaks Dr"},
  };
  for (const Case& c : cases) EXPECT_EQ(convertCase(c.in, c.kind, c.field), c.out) << c.field << " " << c.in;
}

// Converted with every field ticked, a record still passes the state and
// ZIP check: its state keeps its capitals.
TEST(CaseConversion, ConvertedRecordsKeepTheirStateCodes) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "MCDONALD"}, {"STREET", "PO BOX 12"}, {"STATE", "NY"}, {"CITY", "NEW YORK"}}});
  auto table = home.open();
  xbase::Environment env;
  xbase::Cursor view(*table, env);
  std::vector<std::string> all;
  for (const CaseField& f : kCaseFields) all.push_back(f.name);
  convertRecords(view, all, CaseKind::FirstCapital, 0);
  EXPECT_EQ(column(*table, "STATE"), std::vector<std::string>{"NY"});
  EXPECT_EQ(column(*table, "LNAME"), std::vector<std::string>{"McDonald"});
  EXPECT_EQ(column(*table, "STREET"), std::vector<std::string>{"PO Box 12"});
  EXPECT_EQ(column(*table, "CITY"), std::vector<std::string>{"New York"});
}

TEST(CaseConversion, ChangesTheTickedFieldsOfTheChosenRecords) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "smith"}, {"CITY", "new york"}}, {{"LNAME", "jones"}, {"CITY", "boston"}},
            {{"LNAME", "gone"}, {"ISDEL", "T"}}});
  auto table = home.open();
  xbase::Environment env;
  xbase::Cursor view(*table, env);
  view.setQuery("LNAME = 'jones'");  // a filter is set, yet only the current record changes
  BulkOutcome one = convertRecords(view, {"LNAME", "CITY"}, CaseKind::Upper, 1);
  EXPECT_EQ(one.records, 1u);
  EXPECT_EQ(column(*table, "LNAME"), (std::vector<std::string>{"SMITH", "jones", "gone"}));
  view.setQuery("!ISDEL");
  BulkOutcome all = convertRecords(view, {"CITY"}, CaseKind::FirstCapital, 0);
  EXPECT_EQ(all.records, 2u);
  EXPECT_EQ(column(*table, "CITY"), (std::vector<std::string>{"New York", "Boston", ""}));
  EXPECT_EQ(column(*table, "LNAME"), (std::vector<std::string>{"SMITH", "jones", "gone"}));
  EXPECT_THROW(convertRecords(view, {"MEMO"}, CaseKind::Upper, 0), xbase::Error);
  // The index follows the new values.
  view.setOrder("LNAME");
  EXPECT_TRUE(view.seek("SMITH"));
}

TEST(SearchAndReplace, FindingAndReplacing) {
  struct Case {
    const char* what;
    ReplaceRequest request;
    const char* value;
    bool found;
    const char* result;  // nullptr: unchanged
  };
  auto request = [](const char* search, bool contains, bool caseSensitive, const char* repl, bool whole) {
    ReplaceRequest s;
    s.field = "LNAME";
    s.caption = "Last Name";
    s.search = search;
    s.contains = contains;
    s.caseSensitive = caseSensitive;
    s.replacement = repl;
    s.wholeField = whole;
    return s;
  };
  const std::vector<Case> cases = {
      {"empty finds empty", request("", false, true, "Unknown", true), "", true, "Unknown"},
      {"empty does not find a value", request("", true, true, "X", true), "Smith", false, nullptr},
      {"mc in McDonald, case aside", request("mc", true, false, "Mac", false), "McDonald", true, "MacDonald"},
      {"exactly Smith is not Smithson", request("Smith", false, true, "X", true), "Smithson", false, nullptr},
      {"exactly, case aside", request("SMITH", false, false, "X", true), "smith", true, "X"},
      {"case sensitive misses", request("mc", true, true, "Mac", false), "McDonald", false, nullptr},
      {"inserted text is not searched again", request("a", true, true, "aa", false), "banana", true, "baanaanaa"},
      {"an empty replacement removes every match", request("an", true, true, "", false), "banana", true, "ba"},
      {"quotes in the search value are plain text", request("O\"Hara", true, true, "O'Hara", false), "O\"Hara",
       true, "O'Hara"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(found(c.request, c.value), c.found);
    if (!c.found) continue;
    std::string out = c.request.wholeField ? c.request.replacement
                                        : *replaceMatching(c.value, c.request.search, c.request.replacement, c.request.caseSensitive);
    EXPECT_EQ(out, c.result);
  }
  EXPECT_FALSE(replaceMatching(std::string(51, 'a'), "a", "b", true).has_value());
  EXPECT_EQ(*replaceMatching(std::string(50, 'a'), "a", "b", true), std::string(50, 'b'));
}

TEST(SearchAndReplace, TheQuestion) {
  ReplaceRequest s;
  s.caption = "Last Name";
  s.search = "mc";
  s.contains = true;
  s.caseSensitive = false;
  s.replacement = "Mac";
  s.wholeField = false;
  EXPECT_EQ(replaceQuestion(s),
            "Find records where field Last Name\ncontains: \"mc\" (not case sensitive)\n"
            "and replace only the matching text with \"Mac\"");
  s.search = "";
  s.replacement = "";
  s.wholeField = true;
  EXPECT_EQ(replaceQuestion(s), "Find records where field Last Name\nis empty \nand delete the entire field ");
  s.search = "Smith";
  s.contains = false;
  s.caseSensitive = true;
  s.wholeField = false;
  EXPECT_EQ(replaceQuestion(s),
            "Find records where field Last Name\nexactly matches: \"Smith\"  (case sensitive)\nand delete the matching text ");
}

TEST(SearchAndReplace, OverTheFile) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", ""}, {"CITY", "A"}},
            {{"LNAME", ""}, {"CITY", "B"}, {"ISDEL", "T"}},  // ISDEL alone does not protect a record
            {{"LNAME", ""}, {"CITY", "C"}, {"*", ""}},       // the deletion mark does
            {{"LNAME", "Brown"}, {"CITY", "D"}}});
  auto table = home.open();
  ReplaceRequest s;
  s.field = "LNAME";
  s.replacement = "Unknown";
  BulkOutcome o = searchAndReplace(*table, s, "");
  EXPECT_EQ(o.records, 2u);
  EXPECT_EQ(column(*table, "LNAME"), (std::vector<std::string>{"Unknown", "Unknown", "*", "Brown"}));
  // With the user's filter as a second condition.
  s.search = "Unknown";
  s.replacement = "Nobody";
  o = searchAndReplace(*table, s, "CITY = 'B'");
  EXPECT_EQ(o.records, 1u);
  EXPECT_EQ(column(*table, "LNAME"), (std::vector<std::string>{"Unknown", "Nobody", "*", "Brown"}));
  EXPECT_THROW(searchAndReplace(*table, s, "CITY = "), xbase::Error);
  s.field = "NOFIELD";
  EXPECT_THROW(searchAndReplace(*table, s, ""), xbase::Error);
}

// "Replace only the matching text" can make a value longer than the field:
// the field keeps what fits, and the outcome counts the values cut so that
// the message can say so.
TEST(SearchAndReplace, CountsTheValuesCutToTheField) {
  qvtest::MaintenanceHome home;
  home.add({{{"ZIP", "123"}}, {{"ZIP", "60601"}}, {{"ZIP", "1"}}, {{"ZIP", "99"}}, {{"ZIP", "1111111111"}}});
  auto table = home.open();
  ReplaceRequest s;
  s.field = "ZIP";
  s.search = "1";
  s.contains = true;
  s.wholeField = false;
  s.replacement = "ABCDEFGH";
  const BulkOutcome o = searchAndReplace(*table, s, "");
  EXPECT_EQ(o.records, 4u);
  EXPECT_EQ(o.cut, 2u);  // "123" grows to exactly 10 characters; "99" is not found
  EXPECT_EQ(column(*table, "ZIP"),
            (std::vector<std::string>{"ABCDEFGH23", "6060ABCDEF", "ABCDEFGH", "99", "ABCDEFGHAB"}));
  EXPECT_EQ(replacedText(o.records, o.cut, 10),
            "Replaced 4 records; 2 values were longer than the field and were cut to 10 characters");

  struct Case {
    uint32_t count, cut;
    int width;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{
           {2, 0, 10, "Replaced 2 records"},
           {2, 1, 10, "Replaced 2 records; 1 value was longer than the field and was cut to 10 characters"},
           {5, 5, 1, "Replaced 5 records; 5 values were longer than the field and were cut to 1 character"},
       })
    EXPECT_EQ(replacedText(c.count, c.cut, c.width), c.text);
}

// Every tag of the file, key by key, as its tree holds it.
std::vector<std::vector<std::pair<std::string, uint32_t>>> tagContents(xbase::Table& table) {
  std::vector<std::vector<std::pair<std::string, uint32_t>>> out;
  xbase::IndexSet& set = table.indexes();
  for (int order = 1; order <= set.orderCount(); ++order) {
    xbase::IndexTag& tag = set.order(order);
    out.emplace_back();
    tag.tree->walk([&](const char* k, uint32_t r) { out.back().emplace_back(std::string(k, tag.keyForm.length), r); });
  }
  return out;
}

// A replace that moves thousands of keys across many leaves, in one tag and
// in several, leaves every tag as a fresh reindex writes it; the undo too.
TEST(SearchAndReplace, ManyKeysMovedLeaveTheTagsAsAReindex) {
  qvtest::MaintenanceHome home;
  {
    auto table = home.open();
    static const char* cities[] = {"Springfield", "Riverside", "Salem", "Springfield Center", "Bristol"};
    static const char* names[] = {"Smith", "Jones", "Smithers", "Brown"};
    table->beginBulk();
    for (int i = 0; i < 6000; ++i) {
      xbase::Record r = table->blankRecord();
      r.setText("ISDEL", i % 9 ? "F" : "T");
      r.setText("LNAME", names[i % 4]);
      r.setText("FNAME", "F" + std::to_string(i % 37));
      r.setText("CITY", cities[(i * 7) % 5]);
      r.setText("STATE", i % 3 ? "IL" : "MA");
      table->append(r);
    }
    table->endBulk();
  }
  auto table = home.open();
  UndoStore undo(home.dir.file("_UNDO.DBF"));
  auto expectAsAReindex = [&](const char* when) {
    EXPECT_EQ(xbase::checkIndexes(*table), std::vector<std::string>{}) << when;
    const auto kept = tagContents(*table);
    ASSERT_TRUE(table->indexes().reindex());
    EXPECT_EQ(kept, tagContents(*table)) << when;
  };
  struct Step {
    const char* field;
    const char* search;
    bool contains;
    const char* replacement;
    uint32_t records;
  };
  const std::vector<Step> steps = {
      {"CITY", "Springfield", true, "Springfeld", 2400},  // one tag, a cluster of keys
      {"LNAME", "Smith", false, "Smyth", 1500},           // three tags: NAME, LNAME and its partner
      {"STATE", "IL", false, "Illinois", 4000},           // CITY and STATEZIP as well as STATE
  };
  for (const Step& step : steps) {
    ReplaceRequest s;
    s.field = step.field;
    s.search = step.search;
    s.contains = step.contains;
    s.wholeField = !step.contains;
    s.replacement = step.replacement;
    undo.begin(table->path(), "Search and Replace");
    EXPECT_EQ(searchAndReplace(*table, s, "", nullptr, &undo).records, step.records) << step.field;
    undo.finish();
    expectAsAReindex(step.field);
    EXPECT_EQ(undo.undo(*table).records, step.records) << step.field;
    expectAsAReindex(step.field);
    EXPECT_EQ(searchAndReplace(*table, s, "").records, step.records) << step.field;
    expectAsAReindex(step.field);
  }
}

// An undo puts back only what still holds the bulk change's value; an edit
// made after the change stays and is counted apart.
TEST(UndoBulkChange, KeepsEditsMadeSince) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", ""}, {"CITY", "A"}}, {{"LNAME", ""}, {"CITY", "B"}}, {{"LNAME", ""}, {"CITY", "C"}},
            {{"LNAME", "Brown"}, {"CITY", "D"}}});
  auto table = home.open();
  UndoStore undo(home.dir.file("_UNDO.DBF"));
  ReplaceRequest s;
  s.field = "LNAME";
  s.replacement = "Unknown";
  undo.begin(table->path(), "Search and Replace");
  EXPECT_EQ(searchAndReplace(*table, s, "", nullptr, &undo).records, 3u);
  undo.finish();
  xbase::Record edited = table->read(3);
  edited.setText("LNAME", "Realname");
  table->update(edited);

  ASSERT_TRUE(undo.available(table->path()));
  const BulkOutcome o = undo.undo(*table);
  EXPECT_EQ(o.records, 2u);
  EXPECT_EQ(o.changedSince, 1u);
  EXPECT_EQ(column(*table, "LNAME"), (std::vector<std::string>{"", "", "Realname", "Brown"}));
  EXPECT_EQ(restoredText(o), "Restored 2 records; 1 record changed since the bulk change was left as it is");
  EXPECT_FALSE(undo.available(table->path()));

  // Case conversion of several fields, and a deletion recalled since.
  undo.begin(table->path(), "Convert Case");
  xbase::Environment env;
  xbase::Cursor all(*table, env);
  EXPECT_EQ(convertRecords(all, {"LNAME", "CITY"}, CaseKind::Lower, 0, nullptr, &undo).records, 4u);
  undo.finish();
  xbase::Record r4 = table->read(4);
  r4.setText("CITY", "Dover");  // LNAME of the same record still as converted
  table->update(r4);
  const BulkOutcome c = undo.undo(*table);
  EXPECT_EQ(c.records, 4u);  // record 4's last name goes back, its city stays
  EXPECT_EQ(c.changedSince, 1u);
  EXPECT_EQ(column(*table, "LNAME"), (std::vector<std::string>{"", "", "Realname", "Brown"}));
  EXPECT_EQ(column(*table, "CITY"), (std::vector<std::string>{"A", "B", "C", "Dover"}));

  undo.begin(table->path(), "Delete Records");
  EXPECT_EQ(deleteRecords(*table, DeleteScope::Filtered, "CITY = 'A' .or. CITY = 'B'", nullptr, &undo).records, 2u);
  undo.finish();
  table->setDeleted(2, false);
  xbase::Record r2 = table->read(2);
  r2.setText("ISDEL", "F");
  table->update(r2);
  const BulkOutcome d = undo.undo(*table);
  EXPECT_EQ(d.records, 1u);
  EXPECT_EQ(d.changedSince, 1u);
  EXPECT_EQ(column(*table, "ISDEL"), (std::vector<std::string>{"F", "F", "F", "F"}));
  EXPECT_EQ(restoredText({3, 2, false, {}}), "Restored 3 records; 2 records changed since the bulk change were left as they are");
  EXPECT_EQ(restoredText({3, 0, false, {}}), "Restored 3 records");
}

// A record with one field edited after a change of several fields gets the
// others back: it is counted once, as restored with its edit kept, not also
// as left alone. A record deleted since the change is restored and said to be.
TEST(UndoBulkChange, SaysWhatBecameOfRecordsEditedOrDeletedSince) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "O'Neil"}, {"CITY", "Boston"}, {"USER1", "Keep"}},
            {{"LNAME", "O'Nolan"}, {"CITY", "Cork"}, {"USER1", "Note"}},
            {{"LNAME", "O'Hara"}, {"CITY", "Derry"}, {"USER1", "More"}}});
  auto table = home.open();
  UndoStore undo(home.dir.file("_UNDO.DBF"));
  auto edit = [&](uint32_t recno, const char* field, const char* value) {
    xbase::Record r = table->read(recno);
    r.setText(field, value);
    table->update(r);
  };

  undo.begin(table->path(), "Convert Case");
  xbase::Environment env;
  xbase::Cursor all(*table, env);
  EXPECT_EQ(convertRecords(all, {"LNAME", "CITY", "USER1"}, CaseKind::Lower, 0, nullptr, &undo).records, 3u);
  undo.finish();
  edit(2, "USER1", "Called back");  // its other fields still as converted
  edit(3, "LNAME", "O'Hare");       // and so on for record 3's CITY and USER1
  edit(3, "CITY", "Dover");
  edit(3, "USER1", "New");
  BulkOutcome o = undo.undo(*table);
  EXPECT_EQ(o.records, 2u);
  EXPECT_EQ(o.changedSince, 2u);
  EXPECT_EQ(o.partlyRestored, 1u);
  EXPECT_EQ(column(*table, "LNAME"), (std::vector<std::string>{"O'Neil", "O'Nolan", "O'Hare"}));
  EXPECT_EQ(column(*table, "USER1"), (std::vector<std::string>{"Keep", "Called back", "New"}));
  EXPECT_EQ(restoredText(o),
            "Restored 2 records; 1 record kept the fields changed in it since the bulk change; "
            "1 record changed since the bulk change was left as it is");

  // Records deleted (both marks, as the main window deletes) after a replace.
  ReplaceRequest s;
  s.field = "CITY";
  s.search = "o";
  s.contains = true;
  s.wholeField = false;
  s.replacement = "0";
  undo.begin(table->path(), "Search and Replace");
  EXPECT_EQ(searchAndReplace(*table, s, "", nullptr, &undo).records, 3u);
  undo.finish();
  for (uint32_t recno : {1u, 3u}) {
    table->setDeleted(recno, true);
    edit(recno, "ISDEL", "T");
  }
  o = undo.undo(*table);
  EXPECT_EQ(o.records, 3u);
  EXPECT_EQ(o.markedDeleted, 2u);
  EXPECT_EQ(column(*table, "CITY"), (std::vector<std::string>{"*Boston", "Cork", "*Dover"}));
  EXPECT_EQ(restoredText(o), "Restored 3 records; 2 of them are marked deleted");

  struct Case {
    BulkOutcome outcome;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{
           {{.records = 2535, .changedSince = 1, .partlyRestored = 1},
            "Restored 2,535 records; 1 record kept the fields changed in it since the bulk change"},
           {{.records = 2535, .changedSince = 1},
            "Restored 2,535 records; 1 record changed since the bulk change was left as it is"},
           {{.records = 9, .changedSince = 5, .partlyRestored = 3, .markedDeleted = 1},
            "Restored 9 records; 1 of them is marked deleted; 3 records kept the fields changed in them since the "
            "bulk change; 2 records changed since the bulk change were left as they are"},
       })
    EXPECT_EQ(restoredText(c.outcome), c.text);
}

// Undoing a bulk deletion puts each record's ISDEL byte back as it was: a
// blank stays blank, and a letter another program wrote stays that letter.
TEST(UndoBulkChange, DeletionComesBackByteForByte) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "Blank"}, {"ISDEL", ""}}, {{"LNAME", "False"}, {"ISDEL", "F"}}, {{"LNAME", "Other"}}});
  auto table = home.open();
  const int isdel = table->fieldIndex("ISDEL");
  xbase::Record other = table->read(3);
  const_cast<char&>(other.bytes()[table->field(isdel).offset]) = 'n';  // as another program may write it
  table->update(other);
  auto bytes = [&] {
    std::string out;
    for (uint32_t r = 1; r <= table->recordCount(); ++r) {
      const char* rec = table->rawRecord(r);
      out += rec[0];
      out += rec[table->field(isdel).offset];
    }
    return out;
  };
  const std::string before = bytes();
  ASSERT_EQ(before, "  " " F" " n");
  UndoStore undo(home.dir.file("_UNDO.DBF"));
  undo.begin(table->path(), "Delete Records");
  EXPECT_EQ(deleteRecords(*table, DeleteScope::Filtered, "", nullptr, &undo).records, 3u);
  undo.finish();
  EXPECT_EQ(bytes(), "*T*T*T");
  EXPECT_EQ(undo.undo(*table).records, 3u);
  EXPECT_EQ(bytes(), before);
}

// A bulk change that changes nothing leaves the one before it undoable.
TEST(UndoBulkChange, AChangeOfNothingKeepsTheUndoBefore) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "Smith"}}, {{"LNAME", "Jones"}}});
  auto table = home.open();
  UndoStore undo(home.dir.file("_UNDO.DBF"));
  ReplaceRequest s;
  s.field = "LNAME";
  s.search = "Smith";
  s.replacement = "Smyth";
  undo.begin(table->path(), "Search and Replace");
  searchAndReplace(*table, s, "", nullptr, &undo);
  undo.finish();
  s.search = "Nobody";  // finds nothing
  undo.begin(table->path(), "Search and Replace");
  EXPECT_EQ(searchAndReplace(*table, s, "", nullptr, &undo).records, 0u);
  undo.finish();
  s.search = "Jones";  // found, but already holds the replacement
  s.replacement = "Jones";
  undo.begin(table->path(), "Convert Case");
  EXPECT_EQ(searchAndReplace(*table, s, "", nullptr, &undo).records, 1u);
  undo.finish();
  ASSERT_TRUE(undo.available(table->path()));
  EXPECT_EQ(undo.description(), "Search and Replace");
  EXPECT_EQ(undo.undo(*table).records, 1u);
  EXPECT_EQ(column(*table, "LNAME"), (std::vector<std::string>{"Smith", "Jones"}));
}

TEST(DeleteRecords, TheThreeChoices) {
  const std::string filter = "CITY = 'Boston'";
  EXPECT_EQ(deletionCondition(DeleteScope::Filtered, filter), filter);
  EXPECT_EQ(deletionCondition(DeleteScope::NotFiltered, filter), ".not.(CITY = 'Boston')");
  EXPECT_EQ(deletionCondition(DeleteScope::All, filter), "");
  const std::vector<Row> rows = {{{"LNAME", "A"}, {"CITY", "Boston"}}, {{"LNAME", "B"}, {"CITY", "Austin"}},
                                 {{"LNAME", "C"}, {"CITY", "Boston"}}};
  {
    qvtest::MaintenanceHome home;
    home.add(rows);
    auto table = home.open();
    BulkOutcome o = deleteRecords(*table, DeleteScope::Filtered, filter);
    EXPECT_EQ(o.records, 2u);
    EXPECT_EQ(column(*table, "ISDEL"), (std::vector<std::string>{"*T", "F", "*T"}));
    // Already deleted records are not counted again.
    EXPECT_EQ(deleteRecords(*table, DeleteScope::Filtered, filter).records, 0u);
    EXPECT_EQ(deleteRecords(*table, DeleteScope::NotFiltered, filter).records, 1u);
    EXPECT_EQ(table->recordCount(), 3u);  // marked, still there until a rebuild
  }
  {
    qvtest::MaintenanceHome home;
    home.add(rows);
    auto table = home.open();
    BulkOutcome o = deleteRecords(*table, DeleteScope::All, filter);  // a filter does not narrow "All"
    EXPECT_EQ(o.records, 3u);
    EXPECT_EQ(table->recordCount(), 0u);
  }
  EXPECT_EQ(deletedText(2), "Deleted 2 records");
}

TEST(Rebuild, AddressFileKeepsUnmarkedRecordsAndEveryTag) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "Keep"}}, {{"LNAME", "Gone"}, {"ISDEL", "T"}, {"*", ""}}, {{"LNAME", "Also"}, {"ISDEL", "T"}}});
  auto table = home.open();
  table->indexes().createTag("MINE", "UPPER(CITY)");
  std::vector<std::string> stages;
  EXPECT_TRUE(rebuildAddressFile(*table, nullptr, [&](const char* text, int, int) { stages.push_back(text); }));
  EXPECT_EQ(stages, (std::vector<std::string>{"Cleaning out old deleted records", "Rebuilding indexes"}));
  EXPECT_EQ(column(*table, "LNAME"), (std::vector<std::string>{"Keep", "Also"}));
  EXPECT_TRUE(data::checkValidIndex(*table));
  EXPECT_GT(table->indexes().orderNumber("MINE"), 0);
}

TEST(Rebuild, AddressFileWithADamagedIndex) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "Keep"}}});
  const std::string cdx = home.data("ADD0001.CDX");
  qvtest::writeFile(cdx, std::string(1024, '\x7f'));
  auto table = home.open();
  EXPECT_FALSE(data::checkValidIndex(*table));
  EXPECT_TRUE(rebuildAddressFile(*table));
  EXPECT_TRUE(data::checkValidIndex(*table));
  EXPECT_EQ(column(*table, "LNAME"), (std::vector<std::string>{"Keep"}));
}

TEST(Rebuild, SystemTablesOneByOnePassingOverFailures) {
  qvtest::MaintenanceHome home;
  home.writeCsz({{"New York", "NY", "10000", "14999"}, {"Gone", "XX", "0", "1"}});
  {
    auto csz = xbase::Table::open(home.sysdata("CSZ.DBF"));
    csz->setDeleted(2, true);
  }
  xbase::Table::create(home.sysdata("LETTER.DBF"), {{"DESCRIPT", 'C', 40}});
  qvtest::writeFile(home.sysdata("LABEL.DBF"), "not a table");
  std::vector<std::string> shown;
  std::vector<std::string> failed = rebuildSystemIndexes(
      home.dir.file("SYSDATA/"), nullptr, [&](const SystemIndexJob& job, std::size_t) { shown.push_back(job.status); });
  EXPECT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[2], "Rebuilding State/Province File indexes");
  EXPECT_EQ(failed, (std::vector<std::string>{"LABEL", "LBLTPL", "ENVELOPE", "REPORT"}));
  auto csz = xbase::Table::open(home.sysdata("CSZ.DBF"));
  EXPECT_EQ(csz->recordCount(), 1u);
  EXPECT_GT(csz->indexes().orderNumber("STATE"), 0);
  auto letter = xbase::Table::open(home.sysdata("LETTER.DBF"));
  EXPECT_GT(letter->indexes().orderNumber("DESCRIPT"), 0);
}

}  // namespace
