// Bulk-mail presort: the groups and their order in "PRESORT.PSL".
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "../data/data_test_support.h"
#include "print_run/presort.h"

namespace {

// Adds each ZIP to the tally once per piece, so {"12345", 10} counts ten pieces. It then returns
// the tally's lines: a "** " header for each group, followed by its ZIPs.
std::vector<std::string> sorted(const std::vector<std::pair<std::string, int>>& zips) {
  print_run::PresortTally tally;
  for (const auto& [zip, pieces] : zips)
    for (int i = 0; i < pieces; ++i) tally.add(zip);
  return tally.lines();
}

using Lines = std::vector<std::string>;

}  // namespace

// Ten pieces of one ZIP make a 5-digit group. Eleven or more pieces left under one three-digit
// prefix make a 3-digit group. The rest go to the group of the ADC whose row lists the prefix, and
// prefixes in no row go to Unknown. In the first case, 12345's ten pieces leave prefix 123 with
// only three, too few for a 3-digit group.
TEST(Presort, GroupsAsTheRulesSay) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> zips;
    Lines lines;
  };
  const Case cases[] = {
      {"ten of a ZIP make its own group; three left go to their ADC",
       {{"12345", 10}, {"12346", 3}},
       {"** 5-digit 12345", "12345", "** ADC ALBANY NY 120", "12346"}},
      {"a prefix of 11 pieces is a 3-digit group",
       {{"12345", 6}, {"12346", 5}},
       {"** 3-digit 123", "12345", "12346"}},
      {"nine alone go to the ADC", {{"12345", 9}}, {"** ADC ALBANY NY 120", "12345"}},
      {"a ZIP that starts with a letter counts nowhere", {{"K1A0B1", 20}, {"12345", 1}},
       {"** ADC ALBANY NY 120", "12345"}},
      {"ZIP+4 counts with its five digits", {{"12345-6789", 5}, {"12345", 5}}, {"** 5-digit 12345", "12345"}},
      {"a prefix in no ADC row is unknown", {{"00123", 1}, {"12345", 1}},
       {"** ADC ALBANY NY 120", "12345", "** Unknown", "00123"}},
      {"groups in their order: 5-digit, 3-digit, ADC in table order, unknown",
       {{"99501", 12}, {"02108", 10}, {"83702", 4}, {"83704", 7}, {"12010", 2}, {"83301", 1}, {"00210", 1}},
       {"** 5-digit 02108", "02108", "** 5-digit 99501", "99501", "** 3-digit 837", "83702", "83704",
        "** ADC ALBANY NY 120", "12010", "** ADC BOISE ID 836", "83301", "** Unknown", "00210"}},
  };
  for (const Case& c : cases) EXPECT_EQ(sorted(c.zips), c.lines) << c.what;
}

// Each ADC row lists its prefixes as space-separated words. insert fails on a prefix already seen,
// and the message names the row where it repeats.
TEST(Presort, NoPrefixBelongsToTwoCentres) {
  std::set<std::string> seen;
  for (const print_run::AdcRow& row : print_run::adcTable()) {
    std::istringstream words(row.prefixes);
    for (std::string p; words >> p;) EXPECT_TRUE(seen.insert(p).second) << p << " again in " << row.name;
  }
  // The table holds 96 centres.
  EXPECT_EQ(print_run::adcTable().size(), 96u);
}

// writePresortFile ends every line with CR LF and returns false when the file cannot be made.
// readPresortFile gives back the same lines without the line ends.
TEST(Presort, TheListFileIsWholeOrAbsent) {
  qvtest::TestHome home;
  const std::string path = print_run::presortPath();
  ASSERT_TRUE(print_run::writePresortFile(path, {"** 5-digit 12345", "12345"}));
  EXPECT_EQ(qvtest::readFile(path), "** 5-digit 12345\r\n12345\r\n");
  EXPECT_EQ(print_run::readPresortFile(path), (Lines{"** 5-digit 12345", "12345"}));
  // Where the file cannot be made (no folder; a folder in the file's place):
  // a failure, and nothing half-written left behind.
  EXPECT_FALSE(print_run::writePresortFile(home.dir.file("missing/PRESORT.PSL"), {"12345"}));
  const std::string blocked = home.dir.file("blocked/PRESORT.PSL");
  // A folder now stands where the file would go.
  std::filesystem::create_directories(blocked);
  EXPECT_FALSE(print_run::writePresortFile(blocked, {"12345"}));
  // The failed write leaves no temporary file behind.
  EXPECT_FALSE(std::filesystem::exists(blocked + ".tmp"));
}

// The list goes through a fresh "PRESORT.PSL.tmp": a link planted there is
// never written through. Only a regular file is read back.
TEST(Presort, TheListFileWritesNoPlantedLinkAndReadsNoDevice) {
  qvtest::TestHome home;
  const std::string path = print_run::presortPath();
  const std::string victim = home.dir.file("victim");
  qvtest::writeFile(victim, "mine");
  // A link at the temporary name, pointing at the file named victim.
  std::filesystem::create_symlink(victim, path + ".tmp");
  ASSERT_TRUE(print_run::writePresortFile(path, {"12345"}));
  // The write replaced the link rather than writing through it, so the file it pointed at keeps
  // its text.
  EXPECT_EQ(qvtest::readFile(victim), "mine");
  EXPECT_EQ(qvtest::readFile(path), "12345\r\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  std::filesystem::remove(path);
  // The list path itself now links to a device that never ends.
  std::filesystem::create_symlink("/dev/zero", path);
  // readPresortFile returns nullopt instead of reading anything that is not a regular file.
  EXPECT_EQ(print_run::readPresortFile(path), std::nullopt);
}
