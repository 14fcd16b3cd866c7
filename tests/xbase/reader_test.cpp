// Reading tables made by other programs (FoxPro 2.x, Visual FoxPro, dBASE
// III with DBT memos), and untrusted files that must fail cleanly.
#include "test_support.h"
#include "xbase/byte_order.h"
#include "xbase/cursor.h"
#include "xbase/error.h"
#include "xbase/table.h"

using namespace xbase;
using qvtest::fixture;
using qvtest::TempDir;

// The memo field is found by its type rather than by name, and its text is then read for every
// record, so each memo reference in the file is followed once.
TEST(Reader, FoxPro2TableWithFptMemos) {
  QV_SKIP_WITHOUT_FIXTURES();
  auto t = Table::open(fixture("xbase/foxpro2x-dbase_f5/dbase_f5.dbf"), OpenMode::SharedReadOnly);
  EXPECT_EQ(t->header().version, 0xF5);
  EXPECT_EQ(t->recordCount(), 975u);
  EXPECT_EQ(t->fieldCount(), 59);
  Record first = t->read(1);
  EXPECT_EQ(first.text("NOM"), "joan-ramon");
  EXPECT_EQ(first.text("NF"), "1");
  int withMemo = 0;
  int memoField = -1;
  // If several fields are memos, the last one found is the one checked below.
  for (int i = 0; i < t->fieldCount(); ++i)
    if (t->field(i).isMemo()) memoField = i;
  ASSERT_GE(memoField, 0);
  for (uint32_t r = 1; r <= t->recordCount(); ++r)
    if (!t->read(r).text(memoField).empty()) ++withMemo;
  EXPECT_EQ(withMemo, 211);
  EXPECT_EQ(t->read(2).text(memoField).substr(0, 12), "El meu pare.");
}

TEST(Reader, VisualFoxProTablesAreReadable) {
  QV_SKIP_WITHOUT_FIXTURES();
  auto calls = Table::open(fixture("xbase/vfp-calls/calls.dbf"), OpenMode::SharedReadOnly);
  EXPECT_EQ(calls->recordCount(), 16u);
  Record r = calls->read(1);
  EXPECT_EQ(r.text("CALL_ID"), "1");
  EXPECT_EQ(r.text("SUBJECT"), "Buy flavored coffees.");
  EXPECT_EQ(r.text("NOTES"), "Nancy told me about their blends. Thinking about it. Should call back later.");
  // value().date holds a day number, which formatDtos turns back into the eight-digit year, month
  // and day text used for comparison.
  EXPECT_EQ(formatDtos(r.value(calls->fieldIndex("CALL_DATE")).date), "19941121");
  // A blank record of this table refuses text for CALL_ID with Error, even though reading that
  // field as text works.
  EXPECT_THROW(calls->blankRecord().setText("CALL_ID", "3"), Error);

  auto orders = Table::open(fixture("xbase/vfp-orders/orders.dbf"), OpenMode::SharedReadOnly);
  EXPECT_EQ(orders->recordCount(), 830u);
  Environment env;
  // A cursor with a default Environment counts every record here, matching recordCount.
  Cursor c(*orders, env);
  EXPECT_EQ(c.count(), 830u);
}

TEST(Reader, DBaseIIITableWithDbtMemos) {
  QV_SKIP_WITHOUT_FIXTURES();
  auto t = Table::open(fixture("xbase/dbase3-dbase_83/dbase_83.dbf"), OpenMode::SharedReadOnly);
  // 0x83 is the dBASE III version byte for a table with a DBT memo file.
  EXPECT_EQ(t->header().version, 0x83);
  EXPECT_EQ(t->recordCount(), 67u);
  int memo = t->fieldIndex("DESC");
  ASSERT_GE(memo, 0);
  std::string text = t->read(1).text(memo);
  EXPECT_EQ(text.substr(0, 28), "Our Original assortment...a ");
  // Memo text comes back without the 0x1A byte that ends a DBT memo, yet text well past the first
  // 28 characters is still present.
  EXPECT_EQ(text.find('\x1A'), std::string::npos);
  EXPECT_NE(text.find("Raspberry Blanc."), std::string::npos);
}

TEST(Reader, ToleratesADamagedTerminatorAndOtherWritersHeaders) {
  QV_SKIP_WITHOUT_FIXTURES();
  auto rooms = Table::open(fixture("xbase/foxpro2x-rooms/rooms.dbf"), OpenMode::SharedReadOnly);
  EXPECT_EQ(rooms->recordCount(), 42u);
  // The inner double blank is kept, because only trailing blanks are trimmed.
  EXPECT_EQ(rooms->read(2).text("ROOMNAME"), "Bay  1");
  // This file's descriptors store 0 as field offsets, so each offset is derived from the widths
  // before it plus the deletion byte.
  auto test10k = Table::open(fixture("xbase/other-test10k/TEST10K.DBF"), OpenMode::SharedReadOnly);
  EXPECT_EQ(test10k->recordCount(), 10000u);
  EXPECT_EQ(test10k->field(1).offset, test10k->field(0).width + 1u);  // computed, not the stored 0
}

TEST(Reader, FindsMemoFilesWithoutRegardToCase) {
  TempDir dir;
  Table::create(dir.file("mixed.dbf"), parseFieldList("N:C:3,M:M"));
  {
    auto t = Table::open(dir.file("mixed.dbf"));
    Record r = t->blankRecord();
    r.setText("M", "found");
    t->append(r);
  }
  // The memo file is created as mixed.fpt; renamed to mixed.FpT, it must still be found on a
  // case-sensitive file system.
  std::filesystem::rename(dir.file("mixed.fpt"), dir.file("mixed.FpT"));
  EXPECT_EQ(Table::open(dir.file("mixed.dbf"))->read(1).text("M"), "found");
  // With the memo file gone, a table that declares a memo field is refused as corrupt rather than
  // opened without its memos.
  std::filesystem::remove(dir.file("mixed.FpT"));
  EXPECT_THROW(Table::open(dir.file("mixed.dbf")), CorruptFileError);
}

namespace {

// Builds a valid three-record table with fields NAME:C:10 and AGE:N:3:0, so its record length is 1
// + 10 + 3 = 14, with two 32-byte descriptors after the 32-byte file header, and returns its
// bytes.
std::string goodTable(const TempDir& dir) {
  Table::create(dir.file("good.dbf"), parseFieldList("NAME:C:10,AGE:N:3:0"));
  auto t = Table::open(dir.file("good.dbf"));
  for (int i = 0; i < 3; ++i) {
    Record r = t->blankRecord();
    r.setText("NAME", "n");
    t->append(r);
  }
  // The table is closed before the file is read, so the copy holds all three appends.
  t.reset();
  return qvtest::readFile(dir.file("good.dbf"));
}

// `bytes` with one byte replaced.
std::string patched(std::string bytes, std::size_t at, char value) {
  bytes.replace(at, 1, 1, value);
  return bytes;
}

}  // namespace

TEST(Reader, UntrustedFilesFailWithAClearErrorNamingTheFile) {
  TempDir dir;
  const std::string good = goodTable(dir);
  // Each case damages a copy of the good bytes at dBASE header offsets: the record count at 4, the
  // header length at 8, the record length at 10, and the first descriptor at 32, with its type at
  // 32+11 and its width at 32+16.
  struct Case {
    const char* name;
    std::function<std::string(std::string)> damage;
    // The error text must contain this phrase; for example, the record length case matches because
    // 99 disagrees with the 14 that the two fields and the deletion byte add up to.
    const char* says;
  } cases[] = {
      {"empty", [](std::string) { return std::string(); }, "shorter than a table header"},
      {"truncated header", [](std::string b) { return b.substr(0, 40); }, "ends inside its header"},
      {"unknown version", [](std::string b) { return patched(b, 0, 0x77); }, "unknown version"},
      {"record length disagrees", [](std::string b) { putLE16(b.data() + 10, 99); return b; }, "record length"},
      {"header length too small", [](std::string b) { putLE16(b.data() + 8, 20); return b; }, "header length"},
      {"no fields", [](std::string b) { return patched(b, 32, 0x0D); }, "no fields"},
      {"field without name", [](std::string b) { return patched(b, 32, 0); }, "has no name"},
      {"unknown field type", [](std::string b) { return patched(b, 32 + 11, 'Z'); }, "unknown type"},
      {"zero width", [](std::string b) { return patched(b, 32 + 16, 0); }, "width 0"},
      {"header length beyond the file",
       [](std::string b) { putLE16(b.data() + 8, 60000); return b; }, "ends inside its header"},
      // A file long enough for the header it claims, whose records would be
      // read from the wrong place.
      {"header length past the descriptors",
       [](std::string b) { putLE16(b.data() + 8, 2000); b.append(3000, ' '); return b; }, "header length"},
      {"record count far beyond the file",
       [](std::string b) { putLE32(b.data() + 4, 0xFFFFFFFFu); return b; }, "record count"},
  };
  // Each damaged file gets its own path so the message can be checked to name it. An open that
  // succeeds is a failure, and an exception of any other type escapes the try and fails the test.
  for (const Case& c : cases) {
    std::string path = dir.file(std::string(c.name) + ".dbf");
    qvtest::writeFile(path, c.damage(good));
    try {
      Table::open(path, OpenMode::SharedReadOnly);
      ADD_FAILURE() << c.name << ": opened";
    } catch (const CorruptFileError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find(path), std::string::npos) << c.name << ": " << msg;
      EXPECT_NE(msg.find(c.says), std::string::npos) << c.name << ": " << msg;
    }
  }
}

TEST(Reader, ARecordCountJustBeyondTheFileIsCutToTheRecordsPresent) {
  TempDir dir;
  std::string bytes = goodTable(dir);
  // A count of 50 on a file that holds three records is cut down and flagged, while the 0xFFFFFFFF
  // count above is refused outright.
  putLE32(bytes.data() + 4, 50);
  qvtest::writeFile(dir.file("big.dbf"), bytes);
  auto t = Table::open(dir.file("big.dbf"), OpenMode::SharedReadOnly);
  EXPECT_EQ(t->recordCount(), 3u);
  EXPECT_TRUE(t->countRepaired());
  // Record 4 lies past the records actually present, so even a raw read fails.
  EXPECT_THROW(t->rawRecord(4), Error);
}

TEST(Reader, DescriptorsWithoutTerminatorStopAtTheHeaderLength) {
  TempDir dir;
  std::string bytes = goodTable(dir);
  uint16_t headerLength = getLE16(bytes.data() + 8);
  bytes[headerLength - 1] = 'X';  // the 0x0D is gone; records still start at the header length
  qvtest::writeFile(dir.file("noterm.dbf"), bytes);
  auto t = Table::open(dir.file("noterm.dbf"), OpenMode::SharedReadOnly);
  // Descriptors are read only up to the header length, so the missing terminator still yields
  // exactly the two declared fields.
  EXPECT_EQ(t->fieldCount(), 2);
  EXPECT_EQ(t->read(3).text("NAME"), "n");
}
