// The DBF import (guess and loop) and the import of the older versions' files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/short_date.h"
#include "tools/dbf_import.h"
#include "tools/import_targets.h"
#include "tools_test_support.h"
#include "xbase/date.h"
#include "xbase/error.h"

namespace {

using Values = std::vector<std::string>;

// Each test gets its own address home; source() builds source tables beside it and run() imports
// one of them.
class DbfImportTest : public ::testing::Test {
 protected:
  // Dates are imported as text in this short-date format, so 19971231 arrives as 12/31/1997.
  void SetUp() override { data::setShortDateFormat("M/d/yyyy"); }
  // Restores the date format and today function, since both are process-wide and would affect
  // later tests.
  void TearDown() override {
    data::setShortDateFormat("");
    xbase::setTodayFunction({});
  }

  // A source table with these fields and rows (values as text, field order).
  std::string source(const std::string& name, const std::string& fields, const std::vector<Values>& rows,
                     const std::vector<bool>& deleted = {}) {
    // Values are set by field position, so each row lists its values in the order of the field
    // list.
    const std::string path = home.dir.file(name);
    xbase::Table::create(path, xbase::parseFieldList(fields));
    auto t = xbase::Table::open(path);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      xbase::Record rec = t->blankRecord();
      for (std::size_t f = 0; f < rows[r].size(); ++f) rec.setText(int(f), rows[r][f]);
      t->append(rec);
      // A record is marked deleted after it is appended, using the record number it received.
      if (r < deleted.size() && deleted[r]) t->setDeleted(rec.recno(), true);
    }
    return path;
  }

  // Returns the counts of a full import: index dropped, rows imported, tags rebuilt. The address
  // file is released when this returns, so callers can open it again.
  tools::ImportCounts run(const xbase::Table& from, const Values& match) {
    auto table = home.open();
    tools::dropIndexForImport(*table);
    tools::ImportCounts counts = tools::importDbf(*table, from, match, {});
    EXPECT_TRUE(tools::rebuildAddressTags(*table, {}));
    return counts;
  }

  qvtest::AddressHome home;
};

TEST_F(DbfImportTest, TheGuessPairsFieldsByNameOrLabel) {
  auto table = home.open();
  const auto targets = tools::dbfTargets(*table);
  // NOTE is the first memo field and goes to MEMO; OTHER, a second memo, is left unmatched.
  const std::string a = source("a.dbf", "LNAME:C:20,FNAME:C:20,CITY:N:6:0,STATE:C:2,ZIP:C:10,NOTE:M,OTHER:M", {{"Baker", "Ann", "42", "MA", "02134"}});
  auto from = xbase::Table::open(a, xbase::OpenMode::SharedReadOnly);
  EXPECT_EQ(tools::guessDbfMatch(*from, targets), (Values{"LNAME", "FNAME", "CITY", "STATE", "ZIP", "MEMO", ""}));
  // By display label too, upper-cased; a field is filled once.
  const std::string b = source("b.dbf", "ORGANIZAT:C:10,State:C:2,EMAIL:C:20,email2:C:20,ZIPPOSTALC:C:5",
                               {{"x", "NY", "a@b", "c@d", "1"}});
  auto other = xbase::Table::open(b, xbase::OpenMode::SharedReadOnly);
  // State matches STATE once upper-cased, and EMAIL matches by name; ORGANIZAT, email2 and
  // ZIPPOSTALC match nothing.
  EXPECT_EQ(tools::guessDbfMatch(*other, targets), (Values{"", "STATE", "EMAIL", "", ""}));
  // The address file must be released first, because run() opens it again, and an open table is
  // held exclusively, as the refused open below shows.
  table.reset();

  // A numeric CITY arrives as text; deleted source records are passed over.
  auto more = source("c.dbf", "LNAME:C:20,CITY:N:6:0,BORN:D,OK:L", {{"Baker", "42", "19971231", "T"}, {"Gone", "1", "", "F"}, {"Cole", "", "", "F"}},
                     {false, true, false});
  auto from2 = xbase::Table::open(more, xbase::OpenMode::SharedReadOnly);
  // Source fields pair up by position: LNAME to LNAME, CITY to CITY, BORN to USER1 and OK to
  // USER2.
  tools::ImportCounts counts = run(*from2, {"LNAME", "CITY", "USER1", "USER2"});
  EXPECT_EQ(counts.imported, 2u);
  table = home.open();
  EXPECT_EQ(qvtest::column(*table, "LNAME"), (Values{"Baker", "Cole"}));
  // The numeric 42 arrives as the text "42", and Cole's empty number arrives as an empty string.
  EXPECT_EQ(qvtest::column(*table, "CITY"), (Values{"42", ""}));
  // The D field is written in the M/d/yyyy format set in SetUp; an empty date stays empty.
  EXPECT_EQ(qvtest::column(*table, "USER1"), (Values{"12/31/1997", ""}));
  // Logical T and F arrive as the words True and False.
  EXPECT_EQ(qvtest::column(*table, "USER2"), (Values{"True", "False"}));
  // The index rebuilt by run() passes the address file's own check.
  EXPECT_TRUE(data::checkValidIndex(*table));
}

TEST_F(DbfImportTest, DBaseIIIWithDbtMemos) {
  // The fixture comes from a shared folder; it returns an empty path when that folder is absent.
  const std::string fixture = qvtest::sharedFixture("realworld-xbase/dbase3-dBaseIII/dBaseIII.dbf");
  if (fixture.empty()) GTEST_SKIP() << "../shared/fixtures is not there";
  auto from = xbase::Table::open(fixture, xbase::OpenMode::SharedReadOnly);
  auto table = home.open();
  Values match = tools::guessDbfMatch(*from, tools::dbfTargets(*table));
  EXPECT_EQ(match[3], "MEMO");  // BIO, the first memo
  match[0] = "LNAME";           // NAME, chosen in the matching window
  match[4] = "ORG";             // MONEY, a number as text
  table.reset();
  tools::ImportCounts counts = run(*from, match);
  // Complete means the import read every record without a read error.
  EXPECT_EQ(counts.end, tools::ImportCounts::End::Complete);
  table = home.open();
  ASSERT_EQ(table->recordCount(), counts.imported);
  ASSERT_GE(counts.imported, 3u);
  EXPECT_EQ(qvtest::column(*table, "LNAME")[0], "Groot");
  // A number with decimals arrives as text with four decimal places.
  EXPECT_EQ(qvtest::column(*table, "ORG")[0], "12.1235");
  EXPECT_EQ(table->read(1).text("MEMO"), from->read(1).text("BIO"));
  // The first memo is copied whole from the .dbt file, and its text begins with the record's name.
  EXPECT_EQ(table->read(1).text("MEMO").rfind("Groot (", 0), 0u);
}

// Character and memo bytes arrive in the address file's Windows code page
// from the code page the source table is marked with; a character the
// address file cannot hold becomes '?'; an unmarked table, or one marked
// with a code page the system does not know, is copied as it is.
TEST_F(DbfImportTest, TextIsRecodedFromTheSourcesCodePage) {
  // For each code-page mark: the bytes stored in the source, and the bytes expected once imported.
  struct Case {
    uint8_t mark;
    std::string stored, imported;
  };
  const std::vector<Case> cases = {
      {0x02, "M\x81ller Pe\xA4" "a", "M\xFCller Pe\xF1" "a"},  // 850: u-umlaut, n-tilde
      {0x01, "Caf\x82 \x9B", "Caf\xE9 \xA2"},                    // 437: e-acute, cent
      {0x64, "\x9D\xA2" "dz", "?\xF3" "dz"},                     // 852: L-stroke has no equal
      {0xC9, "\xCC\xEE\xF1\xEA\xE2\xE0", "??????"},              // 1251: Cyrillic
      {0x7A, "\xD6\xD0\xCE\xC4 ok", "?? ok"},                    // GBK: two characters of two bytes
      {0x03, "M\xFCller", "M\xFCller"},                          // already Windows
      {0x00, "M\x81ller", "M\x81ller"},                          // unmarked
      {0x69, "M\x81ller", "M\x81ller"},                          // Mazovia: not known here
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mark));
    // Each case gets its own table; the memo adds a second line so that memo recoding, not just
    // character fields, is checked.
    const std::string path = source("cp" + std::to_string(n++) + ".dbf", "LNAME:C:20,NOTE:M", {{c.stored, c.stored + "\r\nline"}});
    {
      // Overwrites the code-page mark at header offset 29 without touching anything else in the
      // file.
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(29);
      f.put(char(c.mark));
    }
    auto from = xbase::Table::open(path, xbase::OpenMode::SharedReadOnly);
    // Field 0 is the character field and field 1 the memo, both read from record 1 through
    // sourceText, which does the recoding.
    EXPECT_EQ(tools::sourceText(*from, from->rawRecord(1), 0), c.imported);
    EXPECT_EQ(tools::sourceText(*from, from->rawRecord(1), 1), c.imported + "\r\nline");
  }
  // Through the import itself, into the file.
  auto from = xbase::Table::open(home.dir.file("cp0.dbf"), xbase::OpenMode::SharedReadOnly);
  run(*from, {"LNAME", "MEMO"});
  auto table = home.open();
  EXPECT_EQ(qvtest::column(*table, "LNAME"), (Values{"M\xFCller Pe\xF1" "a"}));
}

TEST_F(DbfImportTest, DamagedOrHeldSourcesAreRefused) {
  const std::string good = source("good.dbf", "LNAME:C:20", {{"a"}, {"b"}, {"c"}});
  {
    // While this handle is open, a shared read-only open of the same file is refused with an
    // xbase::Error.
    auto held = xbase::Table::open(good);  // held exclusively, as the open address file is
    EXPECT_THROW(xbase::Table::open(good, xbase::OpenMode::SharedReadOnly), xbase::Error);
  }
  // 600 bytes of 0x7F do not make a valid header, so the open fails.
  const std::string garbage = home.write("garbage.dbf", std::string(600, '\x7f'));
  EXPECT_THROW(xbase::Table::open(garbage, xbase::OpenMode::SharedReadOnly), xbase::Error);
  // A file cut short: the records that are whole arrive, no more.
  const std::string cut = home.dir.file("cut.dbf");
  std::filesystem::copy_file(good, cut);
  // Each record here is 21 bytes (a deletion flag plus LNAME), so dropping 15 bytes leaves at
  // least the last record incomplete.
  std::filesystem::resize_file(cut, std::filesystem::file_size(good) - 15);
  std::unique_ptr<xbase::Table> from;
  // The cut file may be either refused at open or imported in part; both results pass.
  try {
    from = xbase::Table::open(cut, xbase::OpenMode::SharedReadOnly);
  } catch (const xbase::Error&) {
    return;  // refusing it is as good
  }
  tools::ImportCounts counts = run(*from, {"LNAME"});
  auto table = home.open();
  EXPECT_EQ(table->recordCount(), counts.imported);
  // Only whole records may arrive, so there are never more than the three written.
  EXPECT_LE(counts.imported, 3u);
}

TEST_F(DbfImportTest, AMemoTheSourceCannotGiveIsTheSourcesFault) {
  const std::string path = source("memos.dbf", "LNAME:C:20,NOTE:M", {{"a", "first note"}, {"b", "second note"}});
  // The second record's memo pointer leads far past the end of its memo file.
  std::string bytes = qvtest::readFile(path);
  // Bytes 8 and 9 of a DBF header hold the header length, little-endian; bytes 10 and 11 hold the
  // record length.
  const std::size_t headerLength = std::size_t(uint8_t(bytes[8])) | std::size_t(uint8_t(bytes[9])) << 8;
  const std::size_t recordLength = std::size_t(uint8_t(bytes[10])) | std::size_t(uint8_t(bytes[11])) << 8;
  // Skips the first record, then the second record's one-byte deletion flag and 20 bytes of LNAME,
  // to overwrite its 10-byte memo pointer with a block number far past the end of the memo file.
  bytes.replace(headerLength + recordLength + 21, 10, "2000000000");
  home.write("memos.dbf", bytes);
  auto from = xbase::Table::open(path, xbase::OpenMode::SharedReadOnly);
  tools::ImportCounts counts = run(*from, {"LNAME", "MEMO"});
  // The import stops at the second record with a read error, after the first record has been
  // imported.
  EXPECT_EQ(counts.end, tools::ImportCounts::End::ReadError);
  EXPECT_EQ(counts.imported, 1u);
  const std::string message = tools::importMessage(counts);
  // The message names the source's memo file, showing that the source, not the address file,
  // failed.
  EXPECT_NE(message.find(home.dir.file("memos.fpt")), std::string::npos) << message;
  // The message does not report a write failure in the data file.
  EXPECT_EQ(message.find("writing to data file"), std::string::npos) << message;
  auto table = home.open();
  EXPECT_EQ(qvtest::column(*table, "LNAME"), (Values{"a"}));
}

TEST_F(DbfImportTest, OlderVersionOne) {
  // A fixed today date decides how two-digit years resolve, so 1/2/97 becomes 2097-01-02 on every
  // run.
  xbase::setTodayFunction([] { return xbase::CalendarDate{2026, 12, 12}; });
  const std::string common = "LNAME:C:20,FNAME:C:20,PREFIX:C:5,MIDDLE:C:1,TITLE:C:20,ORG:C:20,STREET:C:20,CITY:C:20,"
                             "STATE:C:2,ZIP:C:10,COUNTRY:C:10,PHONE:C:15,FAX:C:15,EMAIL:C:30";
  // Version one has NOTES instead of CODES and keeps DATE as text, in either the short format or
  // eight digits.
  const std::string v1 = source("v1.dbf", common + ",NOTES:C:20,DATE:C:10,MEMO:M",
                                {{"Ames", "Al", "", "", "", "", "", "", "", "", "", "", "", "", "ABC", "12/31/1997", "abcdefgh"},
                                 {"Bell", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "19971231", "abc"},
                                 {"Cobb", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "1/2/97", ""},
                                 {"Dunn", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "soon", ""}});
  auto from = xbase::Table::open(v1, xbase::OpenMode::SharedReadOnly);
  // The second argument chooses the newer layout; the version-one file lacks nothing in its own
  // layout, but CODES is the first field missing from the newer one.
  EXPECT_EQ(tools::missingOlderField(*from, false), "");
  EXPECT_EQ(tools::missingOlderField(*from, true), "CODES");
  auto table = home.open();
  tools::dropIndexForImport(*table);
  tools::ImportCounts counts = tools::importOlder(*table, *from, false, {});
  ASSERT_TRUE(tools::rebuildAddressTags(*table, {}));
  EXPECT_EQ(counts.imported, 4u);
  // A short date and eight digits give the same stored date, a two-digit year resolves against the
  // fixed today, and "soon" is stored as empty.
  EXPECT_EQ(qvtest::column(*table, "DATE"), (Values{"19971231", "19971231", "20970102", ""}));
  // NOTES is copied into CODES.
  EXPECT_EQ(qvtest::column(*table, "CODES"), (Values{"ABC", "", "", ""}));
  // A memo whose length is a multiple of 4 gets one blank, as when saving a record.
  EXPECT_EQ(table->read(1).text("MEMO"), "abcdefgh ");
  EXPECT_EQ(table->read(2).text("MEMO"), "abc");
  // TAG starts empty and the tag rebuild leaves it empty.
  EXPECT_EQ(qvtest::column(*table, "TAG"), (Values{"", "", "", ""}));
}

TEST_F(DbfImportTest, OlderVersionTwoKeepsDeletions) {
  const std::string fields = "LNAME:C:20,FNAME:C:20,PREFIX:C:5,MIDDLE:C:1,TITLE:C:20,ORG:C:20,STREET:C:20,CITY:C:20,"
                             "STATE:C:2,ZIP:C:10,COUNTRY:C:10,PHONE:C:15,FAX:C:15,EMAIL:C:30,CODES:C:10,STREET2:C:20,"
                             "PHONE2:C:15,USER1:C:20,USER2:C:20,ISDEL:L,DATE:C:15,TAG:C:8,MEMO:M";
  // 23 values, one per field; index 15 is STREET2, 19 ISDEL, 20 DATE and 21 TAG.
  Values kept(23), gone(23);
  kept[0] = "Kept";
  kept[15] = "Suite 4";
  kept[19] = "F";
  kept[20] = "20010203";
  kept[21] = "OLDTAG";
  gone[0] = "Gone";
  gone[19] = "T";
  const std::string v2 = source("v2.dbf", fields, {kept, gone});
  auto from = xbase::Table::open(v2, xbase::OpenMode::SharedReadOnly);
  EXPECT_EQ(tools::missingOlderField(*from, true), "");
  auto table = home.open();
  tools::dropIndexForImport(*table);
  EXPECT_EQ(tools::importOlder(*table, *from, true, {}).imported, 2u);
  ASSERT_TRUE(tools::rebuildAddressTags(*table, {}));
  // The record with ISDEL T is kept, and each of its fields is marked with a leading '*'.
  EXPECT_EQ(qvtest::column(*table, "LNAME"), (Values{"Kept", "*Gone"}));
  EXPECT_EQ(qvtest::column(*table, "ISDEL"), (Values{"F", "*T"}));
  // Even empty fields of the deleted record get the '*'.
  EXPECT_EQ(qvtest::column(*table, "STREET2"), (Values{"Suite 4", "*"}));
  EXPECT_EQ(qvtest::column(*table, "DATE"), (Values{"20010203", "*"}));
  // The kept record's OLDTAG is not copied; TAG ends up empty.
  EXPECT_EQ(qvtest::column(*table, "TAG"), (Values{"", "*"}));
}

TEST(OlderDate, ShortDatesAndEightDigits) {
  data::setShortDateFormat("M/d/yyyy");
  // Each call takes the short-date text and the current year, and returns eight digits, or empty
  // when the text is not a date.
  EXPECT_EQ(tools::olderDate("12/31/1997", 2026), "19971231");
  EXPECT_EQ(tools::olderDate("19971231", 2026), "19971231");
  // February 30 is not a date, so the result is empty.
  EXPECT_EQ(tools::olderDate("2/30/1997", 2026), "");
  EXPECT_EQ(tools::olderDate("1/2/97", 2026), "20970102");
  EXPECT_EQ(tools::olderDate("", 2026), "");
  // Without a year the text is not read as a date.
  EXPECT_EQ(tools::olderDate("12/31", 2026), "");
  data::setShortDateFormat("dd.MM.yyyy");
  // The day-first format reads the same day from 31.12.1997.
  EXPECT_EQ(tools::olderDate("31.12.1997", 2026), "19971231");
  data::setShortDateFormat("");
}

}  // namespace
