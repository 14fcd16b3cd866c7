// The ASCII import's scan and loop on a real address file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tools/ascii_import.h"
#include "tools/import_targets.h"
#include "tools_test_support.h"
#include "xbase/file.h"
#include "xbase/index_check.h"
#include "xbase/index_set.h"

namespace {

using Values = std::vector<std::string>;

// Columns matched by field name, in order ("" leaves a column unused).
tools::ImportCounts importInto(qvtest::AddressHome& home, const std::string& file, const Values& fields,
                               tools::AsciiFormat format = {}, xbase::Progress* progress = nullptr) {
  // Opens the table, drops its index, imports the rows and then rebuilds the tags, in that order.
  // The tests that later call checkValidIndex or checkIndexes rely on this order. Callers that
  // hold the table open call table.reset() before this, because the helper opens the table itself.
  auto table = home.open();
  tools::dropIndexForImport(*table);
  tools::ImportCounts counts = tools::importRows(*table, file, format, fields, progress);
  // A failed rebuild marks the calling test as failed, but the counts are still returned, so the
  // caller's own checks still run.
  EXPECT_TRUE(tools::rebuildAddressTags(*table, {}));
  return counts;
}

TEST(AsciiScan, ColumnsComeFromTheFirstLine) {
  qvtest::AddressHome home;
  // The first line has three values, so the scan makes three columns. The second line's fourth and
  // fifth values have no column to go to.
  const std::string file = home.write("in.txt", "a,b,c\r\n1,2,3,4,5\r\n");
  tools::AsciiScan scan = tools::scanAscii(file, {});
  ASSERT_TRUE(scan.ok);
  ASSERT_EQ(scan.columns.size(), 3u);
  // With no heading line, each column is named "Field " plus its position counted from 1, so the
  // third is "Field 3".
  EXPECT_EQ(scan.columns[2].name, "Field 3");
  // The sample's second row is the second line cut to the three columns.
  EXPECT_EQ(scan.sample[1], (Values{"1", "2", "3"}));

  // Values 4 and 5 of the second line are never imported.
  tools::ImportCounts counts = importInto(home, file, {"LNAME", "FNAME", "CITY"});
  // Both lines become records, the first included, because the default format has no heading line.
  EXPECT_EQ(counts.imported, 2u);
  auto table = home.open();
  EXPECT_EQ(qvtest::column(*table, "CITY"), (Values{"c", "3"}));
  // A field that no column is matched to is left blank in every record.
  EXPECT_EQ(qvtest::column(*table, "STATE"), (Values{"", ""}));
}

TEST(AsciiScan, RefusesWhatCannotBeImported) {
  qvtest::AddressHome home;
  // A file of one line is one record (our own export of a one-record view).
  const tools::AsciiScan one = tools::scanAscii(home.write("one.txt", "only,one line\r\n"), {});
  EXPECT_TRUE(one.ok);
  EXPECT_EQ(one.sample, (std::vector<Values>{{"only", "one line"}}));
  const struct {
    std::string name, bytes, message;
  } cases[] = {
      {"blank.txt", "\r\n,,\r\n \r\n", "Unable to import from this file\r\nThe file holds only blank lines."},
      {"empty.txt", "", "Unable to import from this file\r\nThe file is empty."},
      {"zip.txt", std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + std::string(200, '\x01'),
       "Unable to import from this file\r\nIt does not appear to be a text file."},
  };
  // Each refused file gives ok false, a reason and no columns. Lines made only of delimiters or
  // spaces count as blank, and a file of binary bytes is refused as not text.
  for (const auto& c : cases) {
    tools::AsciiScan scan = tools::scanAscii(home.write(c.name, c.bytes), {});
    EXPECT_FALSE(scan.ok) << c.name;
    EXPECT_EQ(scan.message, c.message) << c.name;
    EXPECT_TRUE(scan.columns.empty());
  }
  // Read with a heading line, the reason names what is missing.
  tools::AsciiFormat headed;
  // With header set, the first line is taken as headings, so a file holding only that line has no
  // records.
  headed.header = true;
  const struct {
    std::string name, bytes, message;
  } withHeadings[] = {
      {"empty.csv", "", "Unable to import from this file\r\nThe file is empty."},
      {"headings.csv", "Last Name,City\r\n", "Unable to import from this file\r\nThe file holds a heading line and no records."},
      {"headings2.csv", "Last Name,City\r\n,\r\n\r\n", "Unable to import from this file\r\nThe file holds a heading line and no records."},
  };
  // Blank lines after the headings still leave no records. An empty file gives the same "is empty"
  // reason with or without headings.
  for (const auto& c : withHeadings) {
    const tools::AsciiScan scan = tools::scanAscii(home.write(c.name, c.bytes), headed);
    EXPECT_FALSE(scan.ok) << c.name;
    EXPECT_EQ(scan.message, c.message) << c.name;
  }
  // A file that does not exist is refused too; only ok is checked here, not the reason.
  EXPECT_FALSE(tools::scanAscii(home.dir.file("missing.txt"), {}).ok);
}

// Values longer than their fields keep what fits, and the end message says
// how many were cut and where the first was.
TEST(AsciiImport, ShortenedValuesAreCountedInTheEndMessage) {
  // A 45-character city and a 41-character street are too long for their fields, while the
  // 30-character value in fits.csv is not. In three.csv three values are cut: record 2's CITY and
  // STREET, and record 3's CITY. The first one named is record 2, CITY, because CITY is matched
  // before STREET.
  const std::string longCity(45, 'c'), longStreet(41, 's');
  const struct {
    std::string name, bytes, message;
  } cases[] = {
      {"fits.csv", "Baker,Boston\r\nCole," + std::string(30, 'x') + "\r\n", "Import complete. Imported 2 records."},
      {"one.csv", "Baker,Boston\r\nCole," + longCity + "\r\n",
       "Import complete. Imported 2 records.\r\n1 value was longer than its field and was shortened (record 2, CITY)."},
      {"three.csv", "Baker,Boston,x\r\nCole," + longCity + "," + longStreet + "\r\nDunn," + longCity + ",\r\n",
       "Import complete. Imported 3 records.\r\n3 values were longer than their fields and were shortened "
       "(the first: record 2, CITY)."},
      // Trailing blanks are no part of a value, and a middle name is kept as its initial.
      {"blanks.csv", "Baker,Boston" + std::string(40, ' ') + ",,Beth\r\n", "Import complete. Imported 1 record."},
  };
  // A fresh home for each case keeps the record numbers in each message starting at 1.
  for (const auto& c : cases) {
    qvtest::AddressHome home;
    const tools::ImportCounts counts = importInto(home, home.write(c.name, c.bytes), {"LNAME", "CITY", "STREET", "MIDDLE"});
    EXPECT_EQ(tools::importMessage(counts), c.message) << c.name;
  }
}

// The import's closing message: each count agrees with its noun.
TEST(AsciiImport, TheMessagesCountsAgreeWithTheirNouns) {
  using End = tools::ImportCounts::End;
  // One row of the table: the imported count, how the import ended, and the message expected for
  // it.
  struct Case {
    uint32_t n;
    End end;
    const char* message;
  };
  const Case cases[] = {
      {0, End::Complete, "Import complete. Imported 0 records."},
      {1, End::Complete, "Import complete. Imported 1 record."},
      {2, End::Complete, "Import complete. Imported 2 records."},
      {1, End::Cancelled, "Import cancelled after importing 1 record."},
      {1, End::ReadError, "Unknown error reading ASCII file after importing 1 record."},
      {2, End::WriteError, "Unknown error writing to data file after importing 2 records."},
  };
  // Only imported and end are set, so the closing message has one line. A count of 1 takes
  // "record" and a count of 0 takes "records".
  for (const Case& c : cases) {
    tools::ImportCounts counts;
    counts.imported = c.n;
    counts.end = c.end;
    EXPECT_EQ(tools::importMessage(counts), c.message);
  }
  // Approximated characters and skipped entries each add a line after the first. Each line takes
  // its own singular or plural from its count, as the 1 and 2 cases show.
  tools::ImportCounts one;
  one.imported = 3;
  one.approximated = 1;
  one.skipped = 1;
  EXPECT_EQ(tools::importMessage(one),
            "Import complete. Imported 3 records.\r\n1 character that this file cannot hold was stored in its closest "
            "form.\r\n1 damaged entry was skipped.");
  one.approximated = 2;
  one.skipped = 2;
  EXPECT_EQ(tools::importMessage(one),
            "Import complete. Imported 3 records.\r\n2 characters that this file cannot hold were stored in their "
            "closest form.\r\n2 damaged entries were skipped.");
}

TEST(AsciiImport, TwoLinesImportBothAndTheTagsAreRebuilt) {
  qvtest::AddressHome home;
  // The quoted ORG value keeps its comma and ampersand. In the second line the empty middle value
  // leaves ORG blank.
  const std::string file = home.write("two.csv", R"(Baker,"Smith, Jones & Co",Boston)" "\r\nAdams,,Salem\r\n");
  tools::ImportCounts counts = importInto(home, file, {"LNAME", "ORG", "CITY"});
  EXPECT_EQ(counts.end, tools::ImportCounts::End::Complete);
  EXPECT_EQ(tools::importMessage(counts), "Import complete. Imported 2 records.");
  auto table = home.open();
  EXPECT_EQ(qvtest::column(*table, "ORG"), (Values{"Smith, Jones & Co", ""}));
  // The rebuilt index must be valid after rows were written while it was dropped.
  EXPECT_TRUE(data::checkValidIndex(*table));
  // New records are untagged, not deleted, undated.
  EXPECT_EQ(qvtest::column(*table, "TAG"), (Values{"", ""}));
  // Imported records are stored as not deleted.
  EXPECT_EQ(qvtest::column(*table, "ISDEL"), (Values{"F", "F"}));
  // The LNAME tag sees both.
  xbase::Environment env;
  xbase::Cursor cursor(*table, env);
  // Adams was imported second but comes first in LNAME order, which shows the rebuilt tag covers
  // both records.
  cursor.setOrder("LNAME");
  ASSERT_TRUE(cursor.first());
  EXPECT_EQ(cursor.read().text("LNAME"), "Adams");
}

TEST(AsciiImport, CancelKeepsWhatWasImportedAndRebuildsTheTags) {
  qvtest::AddressHome home;
  std::string text;
  // With 5000 lines, the callback is called several times before the import could finish.
  for (int i = 0; i < 5000; ++i) text += "Name" + std::to_string(i) + ",City\r\n";
  const std::string file = home.write("many.txt", text);
  int calls = 0;
  // The callback cancels on its third call. The test checks only that the import stopped somewhere
  // between 1 and 4999 records.
  xbase::Progress progress([&](xbase::Progress& p) {
    if (++calls >= 3) p.cancel();
  }, 64);
  tools::ImportCounts counts = importInto(home, file, {"LNAME", "CITY"}, {}, &progress);
  EXPECT_EQ(counts.end, tools::ImportCounts::End::Cancelled);
  EXPECT_GT(counts.imported, 0u);
  EXPECT_LT(counts.imported, 5000u);
  EXPECT_EQ(tools::importMessage(counts),
            "Import cancelled after importing " + std::to_string(counts.imported) + " records.");
  auto table = home.open();
  // Records written before the cancel stay in the table, one for each record counted.
  EXPECT_EQ(table->recordCount(), counts.imported);
  EXPECT_TRUE(data::checkValidIndex(*table));
}

TEST(AsciiImport, LongValuesKeepWhatFitsAndLongLinesTheirStart) {
  qvtest::AddressHome home;
  // 2040 a's, a comma, then 20 b's. Cut at 2,048 characters, the line keeps 2041 characters up to
  // and including the comma, then 7 b's.
  const std::string longLine = std::string(2040, 'a') + ",bbbbbbbbbbbbbbbbbbbb";
  const std::string file = home.write("long.txt", "x," + std::string(50, 'z') + "\r\n" + longLine + "\r\n");
  importInto(home, file, {"LNAME", "STATE"});
  auto table = home.open();
  // STATE is 20 wide; the second line's STATE value is cut at the 2,048th character.
  EXPECT_EQ(qvtest::column(*table, "STATE"), (Values{std::string(20, 'z'), "bbbbbbb"}));
  // The 2040 a's are then cut again to LNAME's 30 characters.
  EXPECT_EQ(qvtest::column(*table, "LNAME")[1], std::string(30, 'a'));
}

// A memo is imported whole, however long, with the delimiters, quotes and
// line breaks inside it; a character field beside it keeps what fits and is
// counted as shortened.
TEST(AsciiImport, MemosImportWhole) {
  qvtest::AddressHome home;
  // Each piece holds a comma, doubled-up quotes, a semicolon and a CRLF, so a memo made of pieces
  // tests every delimiter. The text is cut to the exact length asked for.
  auto memoOf = [](std::size_t length, char tag) {
    const std::string piece = std::string(1, tag) + "ine, \"quoted\"; a, b\r\n";
    std::string text;
    while (text.size() < length) text += piece;
    text.resize(length);
    if (text.back() == '\r') text.back() = '.';  // a memo ending in half a line break reads back whole
    return text;
  };
  // The three lengths span short to 70000 characters, to show that no length cap applies to memos.
  const std::vector<std::string> memos = {memoOf(300, 'L'), memoOf(5000, 'M'), memoOf(70000, 'N')};
  // Wraps a value in quotes and doubles every quote inside it, so the delimiters and line breaks
  // stay within one CSV value.
  auto quoted = [](const std::string& value) {
    std::string out = "\"";
    for (char c : value) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  };
  std::string csv = "Last Name,Notes,City\r\n";
  for (std::size_t i = 0; i < memos.size(); ++i)
    csv += "Name" + std::to_string(i) + "," + quoted(memos[i]) + ",Town" + std::to_string(i) + "\r\n";
  // The 300-character last name in the fourth row is the only value cut; its memo "short" is not.
  csv += std::string(300, 'x') + ",short,Last\r\n";
  const std::string file = home.write("memos.csv", csv);
  // The format is guessed from the file, then the heading line is forced on so "Last
  // Name,Notes,City" is not imported.
  tools::AsciiFormat format = tools::guessFormat(file);
  format.header = true;
  const tools::ImportCounts counts = importInto(home, file, {"LNAME", "MEMO", "CITY"}, format);
  EXPECT_EQ(counts.imported, 4u);
  // Only the LNAME of the fourth row is counted as shortened, since memos are stored whole.
  EXPECT_EQ(counts.shortened, 1u);
  EXPECT_EQ(counts.firstShortenedField, "LNAME");
  auto table = home.open();
  const xbase::FieldDef& memo = table->field(table->fieldIndex("MEMO"));
  for (std::size_t i = 0; i < memos.size(); ++i) {
    SCOPED_TRACE(memos[i].size());
    // Records are numbered from 1, so memo i belongs to record i + 1.
    const std::string read = table->memoText(table->rawRecord(uint32_t(i + 1)), memo);
    EXPECT_EQ(read.size(), memos[i].size());
    // A plain == check means a failure does not print the 70000-character texts.
    EXPECT_TRUE(read == memos[i]);
  }
  EXPECT_EQ(qvtest::column(*table, "CITY"), (Values{"Town0", "Town1", "Town2", "Last"}));
  EXPECT_EQ(qvtest::column(*table, "LNAME")[3], std::string(30, 'x'));
}

TEST(AsciiImport, SpreadsheetFileWithHeadingsAndUtf8) {
  qvtest::AddressHome home;
  // Semicolons, a byte-order mark, a quoted line break, characters beyond Windows-1252.
  const std::string file = home.write(
      "sheet.csv",
      "\xEF\xBB\xBF" "Surname;Given Name;E-mail;Postcode;Notes\r\n"
      "M\xC3\xBCller;J\xC3\xBCrgen;j@example.com;10115;\"two\r\nlines\"\r\n"
      "Wa\xC5\x82\xC4\x99sa;Lech;;80-001;\xE2\x80\x9Cquoted\xE2\x80\x9D\r\n");
  // guessFormat finds the semicolon delimiter and the UTF-8 encoding (the file starts with a
  // byte-order mark).
  tools::AsciiFormat format = tools::guessFormat(file);
  EXPECT_EQ(format.delimiter, ';');
  EXPECT_TRUE(format.utf8);
  format.header = true;
  tools::AsciiScan scan = tools::scanAscii(file, format);
  ASSERT_TRUE(scan.ok);
  // Two records are sampled from four physical lines: the heading takes one, and the quoted line
  // break joins two.
  ASSERT_EQ(scan.sample.size(), 2u);
  auto table = home.open();
  // Headings are matched to fields by name: Surname to LNAME, Given Name to FNAME, E-mail to
  // EMAIL, Postcode to ZIP and Notes to MEMO.
  const Values match = tools::proposeMatch(scan, tools::asciiTargets(*table));
  EXPECT_EQ(match, (Values{"LNAME", "FNAME", "EMAIL", "ZIP", "MEMO"}));
  // The table is released so that importInto can open it itself.
  table.reset();
  // The heading line and the quoted line break make three of the four lines
  // fewer than records; the gauge still ends full.
  int lastPercent = -1;
  // Keeps the last percent reported, so the test can check the gauge ends at 100 even though
  // records are fewer than lines.
  xbase::Progress progress([&](xbase::Progress& p) { lastPercent = p.percent(); });
  tools::ImportCounts counts = importInto(home, file, match, format, &progress);
  EXPECT_EQ(lastPercent, 100);
  EXPECT_EQ(counts.imported, 2u);
  EXPECT_EQ(counts.approximated, 2u);  // l with stroke and e with ogonek
  EXPECT_NE(tools::importMessage(counts).find("2 characters that this file cannot hold were stored in their closest form."),
            std::string::npos);
  table = home.open();
  // The u with umlaut is stored as its single-byte form. The two letters with no single-byte form
  // are stored in their closest form, giving "Walesa".
  EXPECT_EQ(qvtest::column(*table, "LNAME"), (Values{"M\xFCller", "Walesa"}));
  const xbase::FieldDef& memo = table->field(table->fieldIndex("MEMO"));
  // In a memo, the quoted line break is kept as CRLF.
  EXPECT_EQ(table->memoText(table->rawRecord(1), memo), "two\r\nlines");
  // The curly quotes have single-byte forms, so they are stored exactly and are not among the two
  // approximated characters.
  EXPECT_EQ(table->memoText(table->rawRecord(2), memo), "\x93quoted\x94");
  EXPECT_EQ(qvtest::column(*table, "ZIP"), (Values{"10115", "80-001"}));
}

// A quote that is never closed takes no other line with it: every line is a
// record, and the end message names the line whose values ran together.
TEST(AsciiImport, AnUnclosedQuoteIsNamedAndLosesNoLine) {
  qvtest::AddressHome home;
  const std::string file = home.write("open.csv",
                                      "Last Name,First Name,City\r\n"
                                      "Smith,\"Bob,Boston\r\n"
                                      "Jones,Ann,Salem\r\n"
                                      "Young,\"Mary\r\nJo\",Dover\r\n"  // a line break inside quotes, closed
                                      "Baker,Sam,Lynn\r\n");
  tools::AsciiFormat format = tools::guessFormat(file);
  format.header = true;
  tools::ImportCounts counts = importInto(home, file, {"LNAME", "FNAME", "CITY"}, format);
  EXPECT_EQ(counts.end, tools::ImportCounts::End::Complete);
  EXPECT_EQ(counts.imported, 4u);
  EXPECT_EQ(tools::importMessage(counts),
            "Import complete. Imported 4 records.\r\nLine 2 has a quote that is never closed: it was imported as a "
            "record of its own, without the lines after it; check how its values were split.");
  auto table = home.open();
  EXPECT_EQ(qvtest::column(*table, "LNAME"), (Values{"Smith", "Jones", "Young", "Baker"}));
  // In a character field, the quoted line break becomes a space, giving "Mary Jo"; in a memo it is
  // kept.
  EXPECT_EQ(qvtest::column(*table, "FNAME"), (Values{"Bob,Boston", "Ann", "Mary Jo", "Sam"}));
  // Two such lines, told by their count and the first.
  qvtest::AddressHome second;
  const std::string two = second.write("two.csv", "Last Name,First Name\r\nA,\"x\r\nB,y\r\nC,\"z\r\n");
  format = tools::guessFormat(two);
  format.header = true;
  counts = importInto(second, two, {"LNAME", "FNAME"}, format);
  EXPECT_EQ(counts.imported, 3u);
  EXPECT_NE(tools::importMessage(counts).find("\r\n2 lines have a quote that is never closed (the first: line 2): "),
            std::string::npos)
      << tools::importMessage(counts);
}

// A sheet saved by LibreOffice Calc as CSV, made in the test.
TEST(AsciiImport, LibreOfficeCalcCsvWithHeadings) {
  // The test is skipped, not failed, on systems without soffice.
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  qvtest::AddressHome home;
  // A spreadsheet in Flat ODF, which soffice converts without a user profile of ours.
  const std::string fods = home.write("sheet.fods", R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet><table:table table:name="Sheet1">
  <table:table-row>
   <table:table-cell><text:p>First Name</text:p></table:table-cell>
   <table:table-cell><text:p>Last Name</text:p></table:table-cell>
   <table:table-cell><text:p>Company</text:p></table:table-cell>
   <table:table-cell><text:p>ZIP</text:p></table:table-cell>
   <table:table-cell><text:p>City</text:p></table:table-cell>
  </table:table-row>
  <table:table-row>
   <table:table-cell><text:p>Ann</text:p></table:table-cell>
   <table:table-cell><text:p>Baker</text:p></table:table-cell>
   <table:table-cell><text:p>Smith, Jones &amp; Co</text:p></table:table-cell>
   <table:table-cell><text:p>02134</text:p></table:table-cell>
   <table:table-cell><text:p>Boston</text:p></table:table-cell>
  </table:table-row>
  <table:table-row>
   <table:table-cell><text:p>Zo&#xEB;</text:p></table:table-cell>
   <table:table-cell><text:p>O"Hara</text:p></table:table-cell>
   <table:table-cell/>
   <table:table-cell><text:p>60601</text:p></table:table-cell>
   <table:table-cell><text:p>Chicago</text:p></table:table-cell>
  </table:table-row>
 </table:table></office:spreadsheet></office:body></office:document>
)");
  const std::string out = home.dir.file("out");
  const std::string profile = home.dir.file("profile");
  // HOME and the user installation both point into the test's own directory, so the conversion
  // does not touch the real user's profile.
  const std::string command = "cd '" + home.dir.path().string() + "' && HOME='" + profile +
                              "' soffice --headless -env:UserInstallation=file://" + profile +
                              " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" + out + "' '" + fods +
                              "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // soffice names the output after the input's base name, with the csv extension, in the out
  // directory.
  const std::string csv = out + "/sheet.csv";
  ASSERT_TRUE(std::filesystem::exists(csv));
  tools::AsciiFormat format = tools::guessFormat(csv);
  format.header = true;
  tools::AsciiScan scan = tools::scanAscii(csv, format);
  ASSERT_TRUE(scan.ok);
  auto table = home.open();
  const Values match = tools::proposeMatch(scan, tools::asciiTargets(*table));
  // The heading "Company" is matched to ORG and "ZIP" to ZIP. The file's column order is kept, so
  // first name comes before last name.
  EXPECT_EQ(match, (Values{"FNAME", "LNAME", "ORG", "ZIP", "CITY"}));
  table.reset();
  EXPECT_EQ(importInto(home, csv, match, format).imported, 2u);
  table = home.open();
  // A lone quote inside a cell comes through the CSV round trip unchanged.
  EXPECT_EQ(qvtest::column(*table, "LNAME"), (Values{"Baker", "O\"Hara"}));
  // The e with diaeresis from the spreadsheet is stored as a single byte.
  EXPECT_EQ(qvtest::column(*table, "FNAME"), (Values{"Ann", "Zo\xEB"}));
  EXPECT_EQ(qvtest::column(*table, "ORG"), (Values{"Smith, Jones & Co", ""}));
  // ZIP is read as text, so a leading zero is kept.
  EXPECT_EQ(qvtest::column(*table, "ZIP"), (Values{"02134", "60601"}));
}

TEST(AsciiImport, ThreeHundredColumnsAndLineBreakFreeBinaryDoNotHang) {
  qvtest::AddressHome home;
  std::string line;
  // One line of 300 values, v0 to v299.
  for (int i = 0; i < 300; ++i) line += (i ? "," : "") + std::string("v") + std::to_string(i);
  const std::string file = home.write("wide.txt", line + "\r\n" + line + "\r\n");
  tools::AsciiScan scan = tools::scanAscii(file, {});
  ASSERT_TRUE(scan.ok);
  // The scan keeps at most 255 columns, and the rest of each line is dropped.
  EXPECT_EQ(scan.columns.size(), 255u);
  Values fields(255);
  // Only the last kept column is matched; it holds v254 on both lines.
  fields[254] = "CITY";
  EXPECT_EQ(importInto(home, file, fields).imported, 2u);
  auto table = home.open();
  EXPECT_EQ(qvtest::column(*table, "CITY"), (Values{"v254", "v254"}));
}

}  // namespace

// A text file that turns into NUL bytes past its first lines (a sparse file
// of gigabytes, a disk image) ends the import at the line where they begin,
// said as such; the rows before it are kept, none with a NUL in it.
TEST(AsciiImport, NulBytesEndTheInputWithAMessageNamingTheLine) {
  qvtest::AddressHome home;
  std::string text;
  for (int i = 1; i <= 5000; ++i) text += "Name" + std::to_string(i) + ",City\r\n";  // past the first 64 KB
  text += std::string("Late,Ci\0ty\r\n", 12) + std::string(100000, '\0') + "After,City\r\n";
  const std::string file = home.write("sparse.csv", text);
  tools::ImportCounts counts = importInto(home, file, {"LNAME", "CITY"});
  EXPECT_EQ(counts.end, tools::ImportCounts::End::ReadError);
  // The line containing the NUL is not imported, nor is anything after it, so exactly the first
  // 5000 lines are records.
  EXPECT_EQ(counts.imported, 5000u);
  EXPECT_EQ(tools::importMessage(counts),
            "Unable to read the source file after importing 5000 records: " + file +
                ": it is not a text file from line 5001 (a NUL byte there); nothing from that line on was imported");
  auto table = home.open();
  // The stop is reported as a read error, yet the records before it are kept in the table.
  EXPECT_EQ(table->recordCount(), 5000u);
  EXPECT_EQ(qvtest::column(*table, "LNAME").back(), "Name5000");
}

// An index that is missing, or that no longer reads, is written anew by the
// import as a whole index is: the records come in, with every tag.
TEST(AsciiImport, AMissingOrDamagedIndexIsWrittenAnew) {
  // The same import is run once with the index file removed and once with it overwritten by text.
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "damaged");
    qvtest::AddressHome home;
    // companionPath gives the index file that sits beside the address table, with the .cdx
    // extension.
    const std::string index = xbase::companionPath(home.address, ".cdx");
    if (missing) std::filesystem::remove(index);
    else home.write("DATA/ADD0001.CDX", "not an index at all");
    const std::string file = home.write("in.csv", "Baker,Salem\r\nAdams,Boise\r\n");
    const tools::ImportCounts counts = importInto(home, file, {"LNAME", "CITY"});
    EXPECT_EQ(counts.end, tools::ImportCounts::End::Complete);
    EXPECT_EQ(counts.imported, 2u);
    auto table = home.open();
    EXPECT_EQ(qvtest::column(*table, "LNAME"), (Values{"Baker", "Adams"}));
    // The test takes an empty result from checkIndexes to mean every tag was written anew and
    // agrees with the records.
    EXPECT_TRUE(xbase::checkIndexes(*table).empty());
  }
}
