// `quillvane check`: its options, its count lines and its CSV files, run
// in-process on address files made for each case.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "maintenance/check_command.h"
#include "maintenance_test_support.h"
#include "xbase/table.h"

namespace {

using qvtest::Row;

// Binary mode keeps the CSV's \r\n line ends byte for byte, so the comparisons below see exactly
// what was written.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the command in-process and returns its exit code, standard output and error text together,
// so each case can check all three.
platform::CommandOutcome check(const std::vector<std::string>& args) { return maintenance::checkCommand(args); }

TEST(CheckCommand, DuplicatesWithCsv) {
  qvtest::MaintenanceHome home;
  // By name, records 1 and 3 differ only in letter case and pair. Record 2's street holds a comma,
  // but as a non-duplicate it never reaches the CSV.
  home.add({{{"LNAME", "Jones"}, {"FNAME", "Mary"}, {"STREET", "1 Elm"}},
            {{"LNAME", "Smith"}, {"FNAME", "Al"}, {"STREET", "2 Oak, Apt 3"}},
            {{"LNAME", "JONES"}, {"FNAME", "MARY"}, {"STREET", "1 Elm St"}}});
  const std::string csv = home.dir.file("dups.csv");
  auto out = check({"--file", home.address, "--duplicates", "name", "--csv", csv});
  EXPECT_EQ(out.exitCode, 0) << out.error;
  EXPECT_EQ(out.output, "Found 1 possible duplicate\n");
  // Each member of a pair gets one row: record number, LNAME, FNAME, STREET. So one pair yields
  // two rows and a count of 1.
  EXPECT_EQ(readAll(csv), "1,Jones,Mary,1 Elm\r\n3,JONES,MARY,1 Elm St\r\n");
  // Comparing the first five characters of the street, "1 Elm" matches "1 Elm St" and "2 Oak"
  // matches neither, so there is again one pair.
  out = check({"--file", home.address, "--duplicates", "street", "--chars", "5"});
  EXPECT_EQ(out.output, "Found 1 possible duplicate\n");
  // Nothing was written to the address file or beside it.
  EXPECT_FALSE(std::filesystem::exists(home.dir.file("_chkdup.idx")));
}

TEST(CheckCommand, StateZipAndZipCounts) {
  qvtest::MaintenanceHome home;
  // Only record 2 (NY, 12000) fits the NY row of 10000 to 14999. Record 1's ZIP is above the
  // range, record 3's state is not in the table, and record 4's ZIP is blank.
  home.add({{{"LNAME", "b"}, {"STATE", "NY"}, {"ZIP", "99999"}},
            {{"LNAME", "A"}, {"STATE", "NY"}, {"ZIP", "12000"}},
            {{"LNAME", "a"}, {"STATE", "ZZ"}, {"ZIP", "12000"}},
            {{"LNAME", "c"}, {"STATE", "NY"}, {"ZIP", ""}}});
  // The BW row runs backwards. It is named in the error text, yet the check still exits 0.
  home.writeCsz({{"New York", "NY", "10000", "14999"}, {"Backwards", "BW", "20000", "10000"}});
  const std::string csv = home.dir.file("sz.csv");
  auto out = check({"--file", home.address, "--state-zip", "--csv", csv});
  EXPECT_EQ(out.exitCode, 0) << out.error;
  EXPECT_EQ(out.output, "Found 2 records with questionable state or zipcodes\n");
  // Each row gives the record number, state, ZIP and LNAME, then an empty last column.
  EXPECT_EQ(readAll(csv), "3,ZZ,12000,a,\r\n1,NY,99999,b,\r\n");
  EXPECT_NE(out.error.find("Row 2 (BW): the starting Zip/Post 20000 is above the ending Zip/Post 10000"), std::string::npos);
  out = check({"--file", home.address, "--state-zip", "--blank"});
  // With --blank, record 4's empty ZIP is also questionable, so 2 becomes 3.
  EXPECT_EQ(out.output, "Found 3 records with questionable state or zipcodes\n");

  out = check({"--file", home.address, "--zip-counts", "--csv", csv});
  EXPECT_EQ(out.output, "Counted 4 records in 3 Zip Codes\n");
  // Each line is key,count. 12000 holds records 2 and 3, and the empty ZIP is counted under BLANK.
  EXPECT_EQ(readAll(csv), "12000,2\r\n99999,1\r\nBLANK,1\r\n");
}

// Similar records sort apart: each row's last column names the records it
// pairs with.
TEST(CheckCommand, SimilarNamesCsvNamesThePairs) {
  qvtest::MaintenanceHome home;
  // Two groups: three spellings of one surname at one ZIP, and two Adams records at another.
  home.add({{{"LNAME", "M\xFCller"}, {"FNAME", "Hans"}, {"STREET", "4 Elm St"}, {"ZIP", "10001"}},
            {{"LNAME", "Adams"}, {"FNAME", "Bob"}, {"STREET", "2 Oak Ave"}, {"ZIP", "10002"}},
            {{"LNAME", "Muller"}, {"FNAME", "Hans"}, {"STREET", "4 Elm Street"}, {"ZIP", "10001"}},
            {{"LNAME", "Adams"}, {"FNAME", "Robert"}, {"STREET", "2 Oak Avenue"}, {"ZIP", "10002"}},
            {{"LNAME", "Mueller"}, {"FNAME", "Hans"}, {"STREET", "4 Elm St."}, {"ZIP", "10001"}}});
  const std::string csv = home.dir.file("similar.csv");
  auto out = check({"--file", home.address, "--duplicates", "similar", "--csv", csv});
  EXPECT_EQ(out.exitCode, 0) << out.error;
  // The Adams group gives 1 pair and the three-record group gives 3 pairs (1-3, 1-5, 3-5), so 4 in
  // all.
  EXPECT_EQ(out.output, "Found 4 possible duplicates\n");
  EXPECT_EQ(readAll(csv),
            "2,Adams,Bob,2 Oak Ave,10002,4\r\n"
            "4,Adams,Robert,2 Oak Avenue,10002,2\r\n"
            "5,Mueller,Hans,4 Elm St.,10001,1 3\r\n"
            "3,Muller,Hans,4 Elm Street,10001,1 5\r\n"
            "1,M\xFCller,Hans,4 Elm St,10001,3 5\r\n");
}

// A running instance holds its address file for writing: a check only
// reads, so it reads the file beside the window, as the print commands do,
// and leaves it as it was.
TEST(CheckCommand, ReadsAFileAWindowHolds) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "Jones"}, {"FNAME", "Mary"}, {"ZIP", "10001"}},
            {{"LNAME", "JONES"}, {"FNAME", "MARY"}, {"ZIP", "10001"}}});
  const std::string before = readAll(home.address);
  // An exclusive open stands in for a running window holding the file; the check below must still
  // read it.
  auto held = xbase::Table::open(home.address, xbase::OpenMode::Exclusive);
  const std::string csv = home.dir.file("dups.csv");
  auto out = check({"--file", home.address, "--duplicates", "name", "--csv", csv});
  EXPECT_EQ(out.exitCode, 0) << out.error;
  EXPECT_EQ(out.output, "Found 1 possible duplicate\n");
  // These records have no STREET, so that column is empty.
  EXPECT_EQ(readAll(csv), "1,Jones,Mary,\r\n2,JONES,MARY,\r\n");
  out = check({"--file", home.address, "--zip-counts"});
  EXPECT_EQ(out.exitCode, 0) << out.error;
  EXPECT_EQ(out.output, "Counted 2 records in 1 Zip Code\n");
  // Releasing the hold before reading the bytes again shows the checks wrote nothing to the file.
  held.reset();
  EXPECT_EQ(readAll(home.address), before);
}

TEST(CheckCommand, BadInputSaysWhy) {
  qvtest::MaintenanceHome home;
  home.add({{{"LNAME", "A"}}});
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each case must exit 2 with its message somewhere in the error text. This home has no CSZ.DBF
  // written, so the state and ZIP check stops.
  const std::vector<Case> cases = {
      {{"--file", home.address}, "name the address file and one check"},
      {{"--file", home.address, "--state-zip", "--zip-counts"}, "name the address file and one check"},
      {{"--file", home.address, "--duplicates", "phone"}, "--duplicates takes name, initial, street or similar"},
      {{"--file", home.address, "--duplicates", "street", "--chars", "31"}, "--chars"},
      {{"--file", home.dir.file("none.dbf"), "--zip-counts"}, "not found"},
      {{"--file", home.address, "--state-zip"}, "The file CSZ.DBF has been removed from the SYSDATA directory. Unable to continue."},
  };
  for (const Case& c : cases) {
    auto out = check(c.args);
    EXPECT_EQ(out.exitCode, 2);
    EXPECT_NE(out.error.find(c.message), std::string::npos) << out.error;
  }
  // A sound index goes unmentioned.
  EXPECT_EQ(check({"--file", home.address, "--zip-counts"}).error, "");
  // A damaged index does not stop a check: none of them reads it. The user
  // is told that it is damaged and that the records were read without it.
  qvtest::writeFile(home.data("ADD0001.CDX"), std::string(1024, '\x7f'));
  // Every duplicate kind still exits 0 with the file's index overwritten, and the warning names
  // the file.
  for (const char* kind : {"name", "street", "similar"}) {
    auto out = check({"--file", home.address, "--duplicates", kind});
    EXPECT_EQ(out.exitCode, 0) << out.error;
    EXPECT_NE(out.error.find("the index of " + home.address + " is damaged or missing"), std::string::npos) << out.error;
    EXPECT_NE(out.error.find("the records were read without it"), std::string::npos) << out.error;
  }
  auto out = check({"--file", home.address, "--zip-counts"});
  EXPECT_EQ(out.exitCode, 0) << out.error;
  EXPECT_NE(out.error.find("is damaged or missing"), std::string::npos) << out.error;
  // With the index removed outright, the same warning appears, so a missing index is reported just
  // as a damaged one is.
  std::filesystem::remove(home.data("ADD0001.CDX"));
  out = check({"--file", home.address, "--zip-counts"});
  EXPECT_EQ(out.exitCode, 0) << out.error;
  EXPECT_NE(out.error.find("is damaged or missing"), std::string::npos) << out.error;
}

}  // namespace
