// "Similar names and addresses": the forms it compares, and a generated
// file with near-duplicates seeded into it, counting the pairs found among
// the seeded ones and the others.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "maintenance/similar_names.h"
#include "maintenance/text_fold.h"
#include "maintenance_test_support.h"
#include "xbase/cursor.h"

namespace {

using namespace maintenance;

TEST(SimilarNames, Forms) {
  // nameForm drops the apostrophe and the hyphen and upper-cases the rest, so O'Neil-Jones,
  // ONeil-Jones and oneil jones all reach one key.
  EXPECT_EQ(nameForm("O'Neil-Jones"), "ONEILJONES");
  // firstNameForm maps a nickname to one full name, so Bob and Robert compare equal once both are
  // folded.
  EXPECT_EQ(firstNameForm("Bob"), "ROBERT");
  // A trailing initial and its period are dropped before the nickname lookup, so "bill j." still
  // reaches WILLIAM.
  EXPECT_EQ(firstNameForm("bill j."), "WILLIAM");
  EXPECT_EQ(firstNameForm("Peggy"), "MARGARET");
  // A name with no nickname entry only comes back upper-cased.
  EXPECT_EQ(firstNameForm("Ann"), "ANN");
  EXPECT_EQ(streetForm("12 Elm Street, Apt. 4"), "12 ELM ST APT 4");
  EXPECT_EQ(streetForm("12 elm st #4"), "12 ELM ST APT 4");
  // Direction words and suffixes are shortened alike: North becomes N and Avenue becomes AVE,
  // matching the already abbreviated form on the next line.
  EXPECT_EQ(streetForm("40 North Main Avenue"), "40 N MAIN AVE");
  EXPECT_EQ(streetForm("40 N. Main Ave."), "40 N MAIN AVE");
  // The codes follow the usual American Soundex rules: the first letter is kept, vowels are
  // skipped, then b=1, r=6, t=3 gives R163; Rupert gets the same code through p=1.
  EXPECT_EQ(soundex("Robert"), "R163");
  EXPECT_EQ(soundex("Rupert"), "R163");
  // Ashcraft checks the H rule: s and c both code 2 and the h between them does not split them, so
  // the letters after A give 2, then r=6, f=1, which is A261.
  EXPECT_EQ(soundex("Ashcraft"), "A261");
  // Tymczak checks the vowel rule: c and z merge into one 2, but the a before k separates it, so k
  // adds a second 2: T, m=5, c/z=2, k=2 gives T522.
  EXPECT_EQ(soundex("Tymczak"), "T522");
  // Empty input yields an empty code, not a padded one such as a zero-filled string.
  EXPECT_EQ(soundex(""), "");
}

// closeSpelling accepts one adjacent transposition, one dropped letter or one added letter. A
// changed letter (SMYTH), several added letters (SMITHSON) and a swap of letters that are not
// neighbours (STIMH) are all rejected, as the expected values show.
TEST(SimilarNames, CloseSpellings) {
  struct Case {
    const char *a, *b;
    bool close;
  };
  const std::vector<Case> cases = {
      {"SMITH", "SMITH", true},   {"SMITH", "SMTIH", true},    {"SMITH", "SMIHT", true},  {"SMITH", "SMTH", true},
      {"SMITH", "MITH", true},    {"SMITH", "SMITHE", true},   {"SMITH", "SMYTH", false}, {"SMITH", "SMITHSON", false},
      {"SMITH", "STIMH", false},  {"LEE", "LE", false},  // too short to lose a letter
      {"JONES", "JOENS", true},
  };
  // The streamed pair names the failing case, since the case table has no label field.
  for (const Case& c : cases) EXPECT_EQ(closeSpelling(c.a, c.b), c.close) << c.a << " " << c.b;
}

TEST(SimilarNames, Pairs) {
  auto form = [](const char* last, const char* first, const char* street, const char* zip) {
    // Only the ZIP is passed through raw. The other three parts are folded exactly as the tests
    // above expect, so these cases test similar() on forms and not on spelling.
    return PersonForm{nameForm(last), firstNameForm(first), streetForm(street), zip};
  };
  EXPECT_TRUE(similar(form("Smith", "Bob", "12 Elm St", "10001"), form("SMITH", "Robert", "12 Elm Street", "10001")));
  // The ZIP strings differ here yet the pair still counts, because name, first name and street
  // agree once folded.
  EXPECT_TRUE(similar(form("O'Neil", "Pat", "1 Oak Ave", "1"), form("ONeil", "pat", "1 oak avenue", "2")));
  // A transposed last name with empty streets still pairs when the ZIPs agree.
  EXPECT_TRUE(similar(form("Jones", "Mary", "", "10001"), form("Jnoes", "Mary", "", "10001")));
  // Exactly equal names with no street and no ZIP give no pair: agreement of names alone is not
  // enough.
  EXPECT_FALSE(similar(form("Jones", "Mary", "", ""), form("Jones", "Mary", "", "")));  // nothing says same place
  // One house number apart (12 against 14) separates two otherwise equal records.
  EXPECT_FALSE(similar(form("Smith", "Bob", "12 Elm St", "10001"), form("Smith", "Bob", "14 Elm St", "10001")));
  // A first name that differs and is no nickname of the other separates them even at one address.
  EXPECT_FALSE(similar(form("Smith", "Bob", "12 Elm St", "10001"), form("Smith", "Ann", "12 Elm St", "10001")));
}

// Accents left off (the files' code page, Windows-1252) and name parts left
// empty: a part only one record has says nothing, a part both lack is no
// likeness, and at least one part must agree.
TEST(SimilarNames, AccentsAndEmptyNameParts) {
  // The escaped byte must fold to its plain letter. The expected results are plain ASCII, so the
  // accent is dropped before any other step.
  EXPECT_EQ(nameForm("M\xFCller"), "MULLER");
  EXPECT_EQ(nameForm("\xC5ngstr\xF6m-\xD8re"), "ANGSTROMORE");
  EXPECT_EQ(firstNameForm("Fran\xE7oise"), "FRANCOISE");
  // The literal is split in two because a hex escape would also swallow the following "e" as a
  // digit.
  EXPECT_EQ(streetForm("3 Stra\xDF" "e"), "3 STRASSE");
  // Folding happens before Soundex, so an accented spelling and its plain spelling share one
  // phonetic code.
  EXPECT_EQ(soundex(nameForm("M\xFCller")), soundex("Muller"));
  // Street and ZIP are fixed, so only the name parts decide each case below.
  auto form = [](const char* last, const char* first) {
    return PersonForm{nameForm(last), firstNameForm(first), streetForm("12 Elm St"), "10001"};
  };
  struct Case {
    const char *lastA, *firstA, *lastB, *firstB;
    bool similar;
  };
  const std::vector<Case> cases = {
      {"M\xFCller", "Hans", "Muller", "Hans", true},
      {"Dupont", "Fran\xE7oise", "Dupont", "Francoise", true},
      {"Nu\xF1" "ez", "Jos\xE9", "Nunez", "Jose", true},
      {"", "", "", "", false},            // no names at all: not one person for that
      {"Smith", "", "Smith", "John", true},  // a first name left out
      {"", "John", "Smith", "John", true},   // a last name left out
      {"", "John", "", "John", true},
      {"", "John", "", "Mary", false},
      {"Smith", "", "", "John", false},      // no part both have
      {"Smith", "", "Jones", "", false},
  };
  // The trace labels each case with both names, since the table carries no description.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lastA) + "," + c.firstA + " / " + c.lastB + "," + c.firstB);
    // Each case is checked in both argument orders, so similar() must give one answer whichever
    // record comes first.
    EXPECT_EQ(similar(form(c.lastA, c.firstA), form(c.lastB, c.firstB)), c.similar);
    // A failure on this line only would show that the rule for a one-sided empty part depends on
    // which record is the first argument.
    EXPECT_EQ(similar(form(c.lastB, c.firstB), form(c.lastA, c.firstA)), c.similar);
  }
}

// The records are numbered 1 to 8 in the order they are added. Records 3 and 6 share a street but
// have no names at all, so they must stay unpaired.
TEST(SimilarNames, AccentAndEmptyNamePairsInAFile) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "M\xFCller"}, {"FNAME", "Hans"}, {"STREET", "4 Linden Ave"}, {"ZIP", "10001"}},
            {{"LNAME", "Dupont"}, {"FNAME", "Fran\xE7oise"}, {"STREET", "9 Rue Haute"}, {"ZIP", "10002"}},
            {{"STREET", "7 Oak St"}, {"ZIP", "10003"}},
            {{"LNAME", "Muller"}, {"FNAME", "Hans"}, {"STREET", "4 Linden Avenue"}, {"ZIP", "10001"}},
            {{"LNAME", "Dupont"}, {"FNAME", "Francoise"}, {"STREET", "9 rue Haute"}, {"ZIP", "10002"}},
            {{"STREET", "7 Oak Street"}, {"ZIP", "10003"}},
            {{"LNAME", "Baker"}, {"STREET", "5 Pine Rd"}, {"ZIP", "10004"}},
            {{"LNAME", "Baker"}, {"FNAME", "Ann"}, {"STREET", "5 Pine Road"}, {"ZIP", "10004"}}});
  auto table = home.open();
  xbase::Environment env;
  xbase::Cursor view(*table, env);
  // The cursor is narrowed by this query expression before the search, so findSimilar walks only
  // the records the view shows.
  view.setQuery("!ISDEL");
  std::set<std::pair<uint32_t, uint32_t>> found;
  // The callback receives two record numbers per pair. Collecting them in a set makes the
  // comparison below independent of call order.
  findSimilar(view, [&](uint32_t a, uint32_t b) { found.insert({a, b}); });
  // Each pair is expected with the lower record number first. Pair 7 and 8 covers a first name
  // present in only one record.
  EXPECT_EQ(found, (std::set<std::pair<uint32_t, uint32_t>>{{1, 4}, {2, 5}, {7, 8}}));
}

// What people write of one person at one address, and two people of one
// household whom a nickname or a slip would join: each case two records
// of their own ZIP, paired or not.
TEST(SimilarNames, WhatPeopleWriteAndWhoLivesTogether) {
  struct Case {
    const char* what;
    qvtest::Row a, b;
    bool pair;
  };
  using R = qvtest::Row;
  const std::vector<Case> cases = {
      {"P.O. Box", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "P.O. Box 4867"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "PO Box 4867"}}, true},
      {"P O Box", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "P O Box 4867"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "Post Office Box 4867"}}, true},
      {"Box", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "Box 4867"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "PO Box 4867"}}, true},
      {"apartment on line 2", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Elm St Apt 4"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Elm Street"}, {"STREET2", "Apt 4"}}, true},
      {"5-C", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Oak Ave Apt. 5-C"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Oak Ave Apt 5C"}}, true},
      {"7 B on line 2", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Oak Ave"}, {"STREET2", "Apt. 7 B"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Oak Ave"}, {"STREET2", "Apt 7B"}}, true},
      {"# and Unit", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Oak Ave #7"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Oak Ave Unit 7"}}, true},
      {"Mt", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Mt Vernon Rd"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Mount Vernon Road"}}, true},
      {"St", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 St James Pl"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Saint James Place"}}, true},
      {"Ft", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Ft Worth Ave"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Fort Worth Avenue"}}, true},
      {"Rte", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Rte 9"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "12 Route 9"}}, true},
      {"first-name typo", R{{"LNAME", "Hale"}, {"FNAME", "Roanld"}, {"STREET", "3 Elm St"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ronald"}, {"STREET", "3 Elm St"}}, true},
      {"a changed letter", R{{"LNAME", "Clank"}, {"FNAME", "Ann"}, {"STREET", "3 Elm St"}},
       R{{"LNAME", "Clark"}, {"FNAME", "Ann"}, {"STREET", "3 Elm St"}}, true},
      {"swapped", R{{"LNAME", "Howard"}, {"FNAME", "Ellen"}, {"STREET", "3 Elm St"}},
       R{{"LNAME", "Ellen"}, {"FNAME", "Howard"}, {"STREET", "3 Elm St"}}, true},
      {"Russ", R{{"LNAME", "Hale"}, {"FNAME", "Russ"}, {"STREET", "3 Elm St"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Russell"}, {"STREET", "3 Elm St"}}, true},
      {"Jackie", R{{"LNAME", "Hale"}, {"FNAME", "Jackie"}, {"STREET", "3 Elm St"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Jacqueline"}, {"STREET", "3 Elm St"}}, true},
      {"Jon", R{{"LNAME", "Hale"}, {"FNAME", "Jon"}, {"STREET", "3 Elm St"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Jonathan"}, {"STREET", "3 Elm St"}}, true},
      {"Bob, one phone", R{{"LNAME", "Hale"}, {"FNAME", "Bob"}, {"STREET", "3 Elm St"}, {"PHONE", "(555) 123-4567"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Robert"}, {"STREET", "3 Elm St"}, {"PHONE", "555-123-4567"}}, true},
      {"Sandy and Alexander", R{{"LNAME", "Hale"}, {"FNAME", "Sandy"}, {"STREET", "3 Elm St"}, {"PHONE", "555-1000"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Alexander"}, {"STREET", "3 Elm St"}, {"PHONE", "555-2000"}}, false},
      {"Chris and Christopher", R{{"LNAME", "Hale"}, {"FNAME", "Chris"}, {"MIDDLE", "A"}, {"STREET", "3 Elm St"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Christopher"}, {"MIDDLE", "J"}, {"STREET", "3 Elm St"}}, false},
      {"Al and Albert", R{{"LNAME", "Hale"}, {"FNAME", "Al"}, {"EMAIL", "al@hale.org"}, {"STREET", "3 Elm St"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Albert"}, {"EMAIL", "bert@hale.org"}, {"STREET", "3 Elm St"}}, false},
      {"Sam and Samuel", R{{"LNAME", "Hale"}, {"FNAME", "Sam"}, {"PREFIX", "Mrs."}, {"STREET", "3 Elm St"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Samuel"}, {"PREFIX", "Mr."}, {"STREET", "3 Elm St"}}, false},
      {"nickname without a street", R{{"LNAME", "Hale"}, {"FNAME", "Bob"}}, R{{"LNAME", "Hale"}, {"FNAME", "Robert"}},
       false},
      {"John and Joan", R{{"LNAME", "Hale"}, {"FNAME", "John"}, {"STREET", "3 Elm St"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Joan"}, {"STREET", "3 Elm St"}}, false},
      {"another house", R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "3 Elm St"}},
       R{{"LNAME", "Hale"}, {"FNAME", "Ann"}, {"STREET", "5 Elm St"}}, false},
  };
  // The postal tables are read once and shared by every case. The path prefix comes from the build
  // definition QV_SYSDATA.
  static const AddressTables tables = AddressTables::read(QV_SYSDATA "/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::MaintenanceHome home;
    // The cases are const, so each pair of rows is copied before the shared ZIP is set on both.
    qvtest::Row a = c.a, b = c.b;
    a["ZIP"] = b["ZIP"] = "10001";
    // An unrelated third record sits between the two, so a match must be reported as records 1 and
    // 3, and the filler must pair with neither.
    home.add({a, {{"LNAME", "Other"}, {"FNAME", "Person"}, {"STREET", "9 Far Rd"}, {"ZIP", "10001"}}, b});
    auto table = home.open();
    xbase::Environment env;
    xbase::Cursor view(*table, env);
    std::set<std::pair<uint32_t, uint32_t>> found;
    // The tables pointer is passed in the fourth position, with nullptr in the third.
    findSimilar(view, [&](uint32_t x, uint32_t y) { found.insert({x, y}); }, nullptr, &tables);
    EXPECT_EQ(found.count({1, 3}), c.pair ? 1u : 0u);
    // Checking the size as well as the count means no extra pair, for example one with the filler
    // record, may appear.
    EXPECT_EQ(found.size(), c.pair ? 1u : 0u);
  }
}

// A first initial, a house number with two digits swapped, nicknames the
// table lacked, ordinal words; and two places told apart by ZIP code or
// state however alike their street lines. Each case two records, paired or
// not.
TEST(SimilarNames, InitialsSwappedDigitsNicknamesAndPlaces) {
  struct Case {
    const char* what;
    qvtest::Row a, b;
    bool pair;
  };
  using R = qvtest::Row;
  // The helper fixes the last name as Parker, so each case varies only first name, street, ZIP,
  // phone and state. The state defaults to NY and the phone to empty.
  auto person = [](const char* first, const char* street, const char* zip, const char* phone = "",
                   const char* state = "NY") {
    return R{{"LNAME", "Parker"}, {"FNAME", first}, {"STREET", street}, {"ZIP", zip}, {"STATE", state},
             {"PHONE", phone}};
  };
  const std::vector<Case> cases = {
      {"R. and Robert, one phone", person("R.", "3 Elm St", "10001", "555-1000"),
       person("Robert", "3 Elm St", "10001", "(555) 1000"), true},
      {"R and Robert, one e-mail",
       R{{"LNAME", "Parker"}, {"FNAME", "R"}, {"STREET", "3 Elm St"}, {"ZIP", "10001"}, {"EMAIL", "rp@x.org"}},
       R{{"LNAME", "Parker"}, {"FNAME", "Robert"}, {"STREET", "3 Elm St"}, {"ZIP", "10001"}, {"EMAIL", "RP@x.org"}},
       true},
      {"R. and Robert, nothing more", person("R.", "3 Elm St", "10001"), person("Robert", "3 Elm St", "10001"), false},
      {"R. and Robert, two phones", person("R.", "3 Elm St", "10001", "555-1000"),
       person("Robert", "3 Elm St", "10001", "555-2000"), false},
      {"J. and Robert", person("J.", "3 Elm St", "10001", "555-1000"),
       person("Robert", "3 Elm St", "10001", "555-1000"), false},
      {"6549 and 5649", person("Ann", "6549 Oak Ave", "10001", "555-1000"),
       person("Ann", "5649 Oak Ave", "10001", "555-1000"), true},
      {"6549 and 5649, no phone", person("Ann", "6549 Oak Ave", "10001"), person("Ann", "5649 Oak Ave", "10001"),
       false},
      {"6549 and 5694", person("Ann", "6549 Oak Ave", "10001", "555-1000"),
       person("Ann", "5694 Oak Ave", "10001", "555-1000"), false},
      {"6549 and 5649, another ZIP", person("Ann", "6549 Oak Ave", "10001", "555-1000"),
       person("Ann", "5649 Oak Ave", "10002", "555-1000"), false},
      {"6549 and 5649, a nickname", person("Bob", "6549 Oak Ave", "10001", "555-1000"),
       person("Robert", "5649 Oak Ave", "10001", "555-1000"), false},
      {"Vince", person("Vince", "3 Elm St", "10001"), person("Vincent", "3 Elm St", "10001"), true},
      {"Ted", person("Ted", "3 Elm St", "10001"), person("Theodore", "3 Elm St", "10001"), true},
      {"Ted and Edward", person("Ted", "3 Elm St", "10001"), person("Edward", "3 Elm St", "10001"), true},
      // A nickname of a woman's and a man's name alike may be the other one of a couple.
      {"Sandy and Alexander", person("Sandy", "3 Elm St", "10001"), person("Alexander", "3 Elm St", "10001"), false},
      {"Chris and Christopher", person("Chris", "3 Elm St", "10001"), person("Christopher", "3 Elm St", "10001"),
       false},
      {"Sam and Samuel", person("Sam", "3 Elm St", "10001"), person("Samuel", "3 Elm St", "10001"), false},
      {"Al and Albert", person("Al", "3 Elm St", "10001"), person("Albert", "3 Elm St", "10001"), false},
      {"Sandy and Alexander, one phone", person("Sandy", "3 Elm St", "10001", "555-1000"),
       person("Alexander", "3 Elm St", "10001", "555-1000"), true},
      {"Nate", person("Nate", "3 Elm St", "10001"), person("Nathan", "3 Elm St", "10001"), true},
      {"Nate and Nathaniel", person("Nate", "3 Elm St", "10001"), person("Nathaniel", "3 Elm St", "10001"), true},
      {"Josie", person("Josie", "3 Elm St", "10001"), person("Josephine", "3 Elm St", "10001"), true},
      {"Doug", person("Doug", "3 Elm St", "10001"), person("Douglas", "3 Elm St", "10001"), true},
      {"Walt", person("Walt", "3 Elm St", "10001"), person("Walter", "3 Elm St", "10001"), true},
      {"1 First Ave", person("Ann", "1 First Ave", "10001"), person("Ann", "1 1st Ave", "10001"), true},
      {"Three Oaks", person("Ann", "12 Three Oaks Rd", "10001"), person("Ann", "12 3 Oaks Rd", "10001"), true},
      {"Eleventh", person("Ann", "1 Eleventh Ave", "10001"), person("Ann", "1 11th Ave", "10001"), true},
      {"Twelfth", person("Ann", "1 Twelfth St", "10001"), person("Ann", "1 12th St", "10001"), true},
      {"Twentieth", person("Ann", "5 Twentieth St", "10001"), person("Ann", "5 20th St", "10001"), true},
      {"Twenty-First", person("Ann", "5 Twenty-First St", "10001"), person("Ann", "5 21st St", "10001"), true},
      {"Twenty First", person("Ann", "5 Twenty First St", "10001"), person("Ann", "5 21st St", "10001"), true},
      {"Ninety-Third", person("Ann", "5 W Ninety-Third St", "10001"), person("Ann", "5 W 93rd St", "10001"), true},
      {"Eleventh and 12th", person("Ann", "1 Eleventh Ave", "10001"), person("Ann", "1 12th Ave", "10001"), false},
      {"Twenty-First and 22nd", person("Ann", "5 Twenty-First St", "10001"), person("Ann", "5 22nd St", "10001"),
       false},
      {"14A and 14 A", person("Ann", "14A Oak Ave", "10001"), person("Ann", "14 A Oak Ave", "10001"), true},
      {"14 A and 14B", person("Ann", "14 A Oak Ave", "10001"), person("Ann", "14B Oak Ave", "10001"), false},
      {"14 E and 14E", person("Ann", "14 E Oak Ave", "10001"), person("Ann", "14E Oak Ave", "10001"), false},
      {"14 B St and 14B St", person("Ann", "14 B St", "10001"), person("Ann", "14B St", "10001"), false},
      {"Springfield IL and MA", person("John", "100 Main St", "62701", "217-555-1000", "IL"),
       person("John", "100 Main St", "01101", "413-555-2000", "MA"), false},
      {"another state, no ZIP", person("John", "100 Main St", "", "", "IL"), person("John", "100 Main St", "", "", "MA"),
       false},
      {"another ZIP, one phone", person("John", "100 Main St", "62701", "555-1000"),
       person("John", "100 Main St", "62702", "555-1000"), false},
      {"ZIP+4 and ZIP", person("John", "100 Main St", "62701-1234"), person("John", "100 Main St", "62701"), true},
      // Two neighbouring ZIP digits swapped: a slip when the whole name and street agree.
      {"19103 and 19130", person("John", "100 Main St", "19103", "", "PA"),
       person("John", "100 Main St", "19130", "", "PA"), true},
      {"19103 and 19130, Jon", person("John", "100 Main St", "19103", "", "PA"),
       person("Jon", "100 Main St", "19130", "", "PA"), false},
      {"19103 and 19130, another street", person("John", "100 Main St", "19103", "", "PA"),
       person("John", "102 Main St", "19130", "", "PA"), false},
      {"19103 and 19310", person("John", "100 Main St", "19103", "", "PA"),
       person("John", "100 Main St", "19310", "", "PA"), false},
      {"one state left out", person("John", "100 Main St", "62701", "", "IL"), person("John", "100 Main St", "62701", "", ""),
       true},
      {"a state by its name", person("John", "100 Main St", "12201", "", "New York"),
       person("John", "100 Main St", "12201", "", "N.Y."), true},
  };
  static const AddressTables tables = AddressTables::read(QV_SYSDATA "/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs once with the postal tables and once with a null pointer, so every
    // expectation must hold without the tables too.
    for (const AddressTables* t : {&tables, static_cast<const AddressTables*>(nullptr)}) {
      SCOPED_TRACE(t ? "with the postal tables" : "without them");
      qvtest::MaintenanceHome home;
      // Both case rows carry their own ZIP. The filler always uses 10001 and its own street, so it
      // never matches either of them.
      home.add({c.a, {{"LNAME", "Other"}, {"FNAME", "Person"}, {"STREET", "9 Far Rd"}, {"ZIP", "10001"}}, c.b});
      auto table = home.open();
      xbase::Environment env;
      xbase::Cursor view(*table, env);
      std::set<std::pair<uint32_t, uint32_t>> found;
      findSimilar(view, [&](uint32_t x, uint32_t y) { found.insert({x, y}); }, nullptr, t);
      EXPECT_EQ(found.count({1, 3}), c.pair ? 1u : 0u);
      EXPECT_EQ(found.size(), c.pair ? 1u : 0u);
    }
  }
}

// A file of distinct people, then a variant of some of them: each variant
// changes one or two things the check is meant to see through.
TEST(SimilarNames, SeededNearDuplicatesOfAGeneratedFile) {
  qvtest::MaintenanceHome home;
  const std::vector<std::string> lasts = {"Smith", "Johnson", "Williams", "Brown", "Jones", "Miller", "Davis",
                                          "Garcia", "Wilson", "Anderson", "Taylor", "Thomas", "Moore", "Martin",
                                          "Jackson", "Thompson", "White", "Harris", "Clark", "Lewis", "Robinson",
                                          "Walker", "Young", "Allen", "King", "Wright", "Scott", "Hill", "Green"};
  const std::vector<std::string> firsts = {"Robert", "William", "Margaret", "Mary", "James", "Patricia", "John",
                                           "Linda", "Michael", "Susan", "David", "Karen", "Richard", "Nancy"};
  const std::vector<std::string> streets = {"Elm Street", "Oak Avenue", "Maple Road", "Cedar Lane", "Pine Drive",
                                            "Main Street", "Park Avenue", "Lake Road"};
  // The fixed seed makes the generated file and its seeded pairs identical on every run, so the
  // counts printed below are stable.
  std::mt19937 random(1234);
  std::vector<qvtest::Row> rows;
  std::set<std::string> people;  // no two generated people the same
  // Duplicates are skipped, so this loop only stops after 3000 distinct people. There are 58 last
  // names (29, with or without "son") × 14 × 3200 streets, far more than enough.
  while (rows.size() < 3000) {
    // About one last name in three gets "son" appended, creating pairs such as Smith and Smithson
    // that must not be joined as near-duplicates.
    const std::string last = lasts[random() % lasts.size()] + (random() % 3 == 0 ? std::string("son") : "");
    const std::string first = firsts[random() % firsts.size()];
    const std::string street = std::to_string(1 + random() % 400) + " " + streets[random() % streets.size()];
    // Only 60 ZIP codes (10000 to 10059) are drawn, so many unrelated people share a ZIP and the
    // false-pair bound below is meaningful.
    const std::string zip = std::to_string(10000 + random() % 60);
    // The uniqueness key leaves the ZIP out, so no two generated rows share name and street even
    // across ZIP codes.
    if (!people.insert(last + first + street).second) continue;
    rows.push_back({{"LNAME", last}, {"FNAME", first}, {"STREET", street}, {"ZIP", zip}});
  }
  // Only five first names get a nickname. For the others, variant kind 3 changes the street alone.
  auto nick = [](const std::string& first) -> std::string {
    if (first == "Robert") return "Bob";
    if (first == "William") return "Bill";
    if (first == "Margaret") return "Peggy";
    if (first == "James") return "Jim";
    if (first == "Michael") return "Mike";
    return first;
  };
  // Each long word is replaced at its first occurrence only, and the street names used here
  // contain each word at most once.
  auto abbreviate = [](std::string s) {
    for (auto [from, to] : {std::pair{"Street", "St."}, {"Avenue", "Ave"}, {"Road", "Rd"}, {"Lane", "Ln"}, {"Drive", "Dr."}})
      if (auto at = s.find(from); at != std::string::npos) s.replace(at, std::string(from).size(), to);
    return s;
  };
  const std::size_t generated = rows.size();
  std::set<std::pair<uint32_t, uint32_t>> seeded;
  for (std::size_t i = 0; i < 120; ++i) {
    // Since 119 × 23 = 2737 is below 3000, `of` is just i × 23. Every variant comes from a
    // different original, and no original is changed twice by kind 4.
    const std::size_t of = (i * 23) % generated;
    qvtest::Row v = rows[of];
    std::string& last = v["LNAME"];
    // i % 6 cycles through six kinds of variant, so each kind is seeded 20 times among the 120.
    switch (i % 6) {
      case 0: last = upperAscii(last); v["STREET"] = upperAscii(v["STREET"]); break;
      // The shortest last name has four letters, so indexes 1 and 2 always exist. For example,
      // Hill becomes Hlil.
      case 1: std::swap(last[1], last[2]); break;  // transposed
      case 2: last.erase(2, 1); break;             // a letter missing
      case 3: v["FNAME"] = nick(v["FNAME"]); v["STREET"] = abbreviate(v["STREET"]); break;
      // Kind 4 also edits the original after the copy, giving it " Apt N" while the variant gets "
      // #N". The pair then differs only in how the unit is written, and the unit number matches.
      // For example, i = 4 gives Apt 4 and #4.
      case 4: v["STREET"] = abbreviate(v["STREET"]) + " #" + std::to_string(i % 9); rows[of]["STREET"] += " Apt " + std::to_string(i % 9); break;
      // Leading spaces, a trailing period and ZIP+4 must all be ignored when the forms are built.
      case 5: last = "  " + last + "."; v["ZIP"] = v["ZIP"] + "-1234"; break;
    }
    rows.push_back(v);
    // Record numbers are 1-based positions: the original is record of+1 and the variant just
    // appended is record rows.size(). For example, i = 0 gives the pair (1, 3001).
    seeded.insert({uint32_t(of + 1), uint32_t(rows.size())});
  }
  home.add(rows);
  auto table = home.open();
  xbase::Environment env;
  xbase::Cursor view(*table, env);
  view.setQuery("!ISDEL");
  std::set<std::pair<uint32_t, uint32_t>> found;
  DupOutcome o = findSimilar(view, [&](uint32_t a, uint32_t b) { found.insert({a, b}); });
  std::size_t hits = 0;
  // A found pair counts as a hit only if it equals a seeded pair exactly, in the same order.
  for (const auto& p : found) hits += seeded.count(p);
  const std::size_t falsePairs = found.size() - hits;
  std::printf("similar names: %zu seeded, %zu found of them, %zu other pairs\n", seeded.size(), hits, falsePairs);
  // The outcome's count must equal the distinct pairs reported, so findSimilar reports no pair
  // twice.
  EXPECT_EQ(o.count, found.size());
  EXPECT_EQ(hits, seeded.size());
  // Up to five pairs among the generated people themselves are tolerated, since distinct random
  // people can still look alike.
  EXPECT_LE(falsePairs, 5u);
}

}  // namespace
