// Tables: creation, field values as text and typed, the header kept
// consistent after every write, locking, bulk appends, pack, zap, and
// records surviving a kill right after their append returned.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"
#include "xbase/byte_order.h"
#include "xbase/error.h"
#include "xbase/table.h"

using namespace xbase;
using qvtest::TempDir;

namespace {

// Fields of every kind the tests write. With the deletion byte, a record is 1 + 10 + 8 + 4 + 1 + 8
// + 10 = 42 bytes, and the memo field makes create write a .fpt file beside the table.
const char* kFields = "NAME:C:10,AMOUNT:N:8:2,COUNT:N:4:0,OK:L,BORN:D,NOTE:M";

// Opens with the default mode, which the tests below show to be exclusive, so the caller holds the
// file until the pointer is reset.
std::unique_ptr<Table> makeTable(const TempDir& dir, const std::string& name = "t.dbf") {
  Table::create(dir.file(name), parseFieldList(kFields));
  return Table::open(dir.file(name));
}

// The header's count, and whether the file ends with 0x1A right after the last record.
void expectConsistent(const std::string& path, uint32_t records) {
  // Reads the file as it is on disk, so this checks what another program would see, not the
  // table's in-memory state.
  std::string bytes = qvtest::readFile(path);
  ASSERT_GE(bytes.size(), 32u);
  uint32_t count = getLE32(bytes.data() + 4);
  uint16_t headerLength = getLE16(bytes.data() + 8), recordLength = getLE16(bytes.data() + 10);
  EXPECT_EQ(count, records);
  // The size must equal the header, plus count records, plus one end byte; three 42-byte records
  // after the header give headerLength + 126 + 1.
  EXPECT_EQ(bytes.size(), std::size_t(headerLength) + std::size_t(count) * recordLength + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
}

}  // namespace

// A table without memo fields gets version 0x03 and no memo file, while one with a memo gets 0xF5
// and a .fpt file.
TEST(Table, CreatesFoxProFilesWithTheDeclaredStructure) {
  TempDir dir;
  Table::create(dir.file("plain.dbf"), parseFieldList("A:C:5"));
  Table::create(dir.file("memo.dbf"), parseFieldList(kFields));
  std::string plain = qvtest::readFile(dir.file("plain.dbf"));
  EXPECT_EQ(uint8_t(plain[0]), 0x03);
  // 65 is the 32-byte file header, plus one 32-byte descriptor, plus the 0x0D terminator, which
  // sits at byte 64.
  EXPECT_EQ(getLE16(plain.data() + 8), 32 + 32 + 1);
  EXPECT_EQ(plain[64], '\x0D');
  EXPECT_FALSE(fileExists(dir.file("plain.fpt")));

  std::string memo = qvtest::readFile(dir.file("memo.dbf"));
  EXPECT_EQ(uint8_t(memo[0]), 0xF5);
  std::string fpt = qvtest::readFile(dir.file("memo.fpt"));
  ASSERT_EQ(fpt.size(), 512u);
  // The memo header is big-endian, with the next free block at 0 and the block size at 6; 512
  // header bytes in 64-byte blocks put the first free block at 8.
  EXPECT_EQ(getBE32(fpt.data()), 8u);
  EXPECT_EQ(getBE16(fpt.data() + 6), 64u);

  auto t = Table::open(dir.file("memo.dbf"));
  ASSERT_EQ(t->fieldCount(), 6);
  EXPECT_EQ(t->field(1).name, "AMOUNT");
  EXPECT_EQ(t->field(1).width, 8);
  EXPECT_EQ(t->field(1).decimals, 2);
  // Offset 11 is the deletion byte plus NAME's width of 10.
  EXPECT_EQ(t->field(1).offset, 11u);
  // Memo fields take 10 bytes of each record.
  EXPECT_EQ(t->field(5).width, 10);
  EXPECT_EQ(t->recordLength(), 1 + 10 + 8 + 4 + 1 + 8 + 10);
  expectConsistent(dir.file("memo.dbf"), 0);
}

// create rejects a name starting with a digit, character widths of 0 and 255, a numeric width of
// 21, 4 decimals in a width of 5, an unknown type, a second name equal to the first except for
// case, and a name over the length limit.
TEST(Table, RejectsInvalidFieldLists) {
  TempDir dir;
  for (const char* bad : {"1A:C:5", "A:C:0", "A:C:255", "A:N:21", "A:N:5:4", "A:X:5", "A:C:5,a:C:3",
                          "TOOLONGNAME1:C:5"}) {
    EXPECT_THROW(Table::create(dir.file("bad.dbf"), parseFieldList(bad)), Error) << bad;
  }
  // A field missing its width, or both its type and width, already fails in parsing.
  EXPECT_THROW(parseFieldList("A:C"), Error);
  EXPECT_THROW(parseFieldList("A"), Error);
}

TEST(Table, StoresValuesInTheirFieldFormats) {
  TempDir dir;
  auto t = makeTable(dir);
  Record r = t->blankRecord();
  r.setText("NAME", "Smith  ");
  r.setText("AMOUNT", "12.5");
  r.setText("COUNT", " 7 ");
  r.setText("OK", "T");
  r.setText("BORN", "19970428");
  r.setText("NOTE", "first line\r\nsecond line");
  t->append(r);

  // With the memo field left out, the raw bytes are a blank deletion byte, NAME padded right to
  // 10, AMOUNT right-aligned to 8 with 2 decimals, COUNT right-aligned to 4, the T, and the date
  // as eight digits.
  const char* raw = t->rawRecord(1);
  EXPECT_EQ(std::string(raw, t->recordLength() - 10),
            " Smith        12.50   7T19970428");
  Record back = t->read(1);
  EXPECT_EQ(back.text("NAME"), "Smith");  // trailing blanks removed
  EXPECT_EQ(back.text("AMOUNT"), "12.50");
  EXPECT_EQ(back.text("COUNT"), "7");
  EXPECT_EQ(back.text("OK"), "T");
  EXPECT_EQ(back.text("BORN"), "19970428");
  EXPECT_EQ(back.text("NOTE"), "first line\r\nsecond line");
  EXPECT_DOUBLE_EQ(back.value(1).number, 12.5);
  EXPECT_TRUE(back.value(3).logical);
  EXPECT_EQ(formatDtos(back.value(4).date), "19970428");

  Record blank = t->blankRecord();
  t->append(blank);
  Record b = t->read(2);
  EXPECT_EQ(b.text("NAME"), "");
  EXPECT_EQ(b.text("AMOUNT"), "");
  // A blank logical field reads as ? in text, yet as false through value().
  EXPECT_EQ(b.text("OK"), "?");
  EXPECT_EQ(b.text("BORN"), "");
  EXPECT_EQ(b.text("NOTE"), "");
  EXPECT_FALSE(b.value(3).logical);
  // A blank date has day number 0.
  EXPECT_EQ(b.value(4).date, 0);

  Record typed = t->read(2);
  typed.setValue(1, Value::numeric(-3.456));
  typed.setValue(3, Value::boolean(false));
  typed.setValue(4, Value::dateValue(toJulian(2026, 12, 9)));
  t->update(typed);
  // -3.456 is rounded to the field's two decimals, giving -3.46.
  EXPECT_EQ(t->read(2).text("AMOUNT"), "-3.46");
  EXPECT_EQ(t->read(2).text("OK"), "F");
  EXPECT_EQ(t->read(2).text("BORN"), "20261209");
}

TEST(Table, RefusesValuesThatDoNotFitAndLeavesTheRecordAlone) {
  TempDir dir;
  auto t = makeTable(dir);
  Record r = t->blankRecord();
  r.setText("NAME", "A name that is far too long");
  EXPECT_EQ(r.text("NAME"), "A name tha");  // character values are cut to the width
  const std::string before = r.bytes();
  // Every case is refused and leaves the record's bytes unchanged: 12x is not a number, 123456.78
  // needs 9 characters in a width of 8, 99999 needs 5 in 4, maybe is not a logical, 19970230 is no
  // calendar day, and 1997-04-28 is not in eight-digit form.
  struct Case {
    const char* field;
    const char* text;
  } cases[] = {{"AMOUNT", "12x"}, {"AMOUNT", "123456.78"}, {"COUNT", "99999"},
               {"OK", "maybe"},   {"BORN", "19970230"},    {"BORN", "1997-04-28"}};
  for (const auto& c : cases) {
    EXPECT_THROW(r.setText(c.field, c.text), Error) << c.field << "=" << c.text;
    EXPECT_EQ(r.bytes(), before) << c.field << "=" << c.text;
  }
  // The error message names the field that refused the value.
  try {
    r.setText("AMOUNT", "abc");
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("AMOUNT"), std::string::npos);
  }
}

TEST(Table, KeepsHeaderCountAndEndMarkerConsistentAfterEveryWrite) {
  TempDir dir;
  auto t = makeTable(dir);
  // A fixed today makes the header's last-update bytes predictable: bytes 1 to 3 get the year's
  // last two digits, the month and the day.
  setTodayFunction([] { return CalendarDate{2026, 12, 9}; });
  for (int i = 1; i <= 3; ++i) {
    Record r = t->blankRecord();
    r.setText("NAME", "n" + std::to_string(i));
    // append returns the new record number, and the file must be consistent after each single
    // append, not only on close.
    EXPECT_EQ(t->append(r), uint32_t(i));
    expectConsistent(dir.file("t.dbf"), uint32_t(i));
  }
  std::string bytes = qvtest::readFile(dir.file("t.dbf"));
  EXPECT_EQ(int(bytes[1]), 26);
  EXPECT_EQ(int(bytes[2]), 12);
  EXPECT_EQ(int(bytes[3]), 9);
  // Clears the fixed clock so that later tests use the real date.
  setTodayFunction({});

  Record r = t->read(2);
  r.setText("NAME", "changed");
  t->update(r);
  // Neither an update nor a deletion mark changes the count or the end marker.
  t->setDeleted(3, true);
  expectConsistent(dir.file("t.dbf"), 3);
  EXPECT_TRUE(t->isDeleted(3));
  EXPECT_EQ(t->read(2).text("NAME"), "changed");

  // Reopening after the close shows that the change and the deletion mark reached the file.
  t.reset();
  auto again = Table::open(dir.file("t.dbf"));
  EXPECT_EQ(again->recordCount(), 3u);
  EXPECT_EQ(again->read(2).text("NAME"), "changed");
  EXPECT_TRUE(again->read(3).deleted());
}

TEST(Table, ExclusiveOpenExcludesEveryOtherOpen) {
  TempDir dir;
  auto t = makeTable(dir);
  // While t is held exclusively, every further open fails, whether exclusive or read-only.
  EXPECT_THROW(Table::open(dir.file("t.dbf")), FileInUseError);
  EXPECT_THROW(Table::open(dir.file("t.dbf"), OpenMode::SharedReadOnly), FileInUseError);
  try {
    Table::open(dir.file("t.dbf"));
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("t.dbf"), std::string::npos);
  }

  // From another process too.
  pid_t child = fork();
  if (child == 0) {
    try {
      Table::open(dir.file("t.dbf"));
      _exit(0);
    } catch (const FileInUseError&) {
      _exit(3);
    } catch (...) {
      _exit(4);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 3);

  // Once t is released, read-only opens can share the file, but an exclusive open, an append
  // through a read-only table and re-creating the file are all refused.
  t.reset();
  auto shared1 = Table::open(dir.file("t.dbf"), OpenMode::SharedReadOnly);
  auto shared2 = Table::open(dir.file("t.dbf"), OpenMode::SharedReadOnly);
  EXPECT_THROW(Table::open(dir.file("t.dbf")), FileInUseError);
  Record r = shared1->blankRecord();
  EXPECT_THROW(shared1->append(r), Error);
  EXPECT_THROW(Table::create(dir.file("t.dbf"), parseFieldList("A:C:1")), FileInUseError);
}

// Spreadsheets, file servers and scripts hold files with POSIX record locks
// (lockf, fcntl); such a file is in use for us too, and ours for them.
TEST(Table, RecordLocksOfOtherProgramsCount) {
  // A child takes a POSIX lock with lockf. The ready pipe says it holds the lock and the done pipe
  // tells it to exit, so the opens below run while the lock is held.
  TempDir dir;
  makeTable(dir).reset();
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  if (child == 0) {
    int fd = ::open(dir.file("t.dbf").c_str(), O_RDWR);
    // lockf with length 0 at offset 0 locks through the end of the file; exit codes 4 and 5 mark
    // setup failures.
    if (fd < 0 || lockf(fd, F_LOCK, 0) != 0) _exit(4);
    char c = 1;
    if (write(ready[1], &c, 1) != 1 || read(done[0], &c, 1) != 1) _exit(5);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_THROW(Table::open(dir.file("t.dbf")), FileInUseError);
  EXPECT_THROW(Table::open(dir.file("t.dbf"), OpenMode::SharedReadOnly), FileInUseError);
  // Releasing the child ends its process, which drops its lock, so the exclusive open after it
  // succeeds.
  ASSERT_EQ(write(done[1], &c, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NO_THROW(Table::open(dir.file("t.dbf")));

  // And while we hold it, their lock attempt fails.
  auto t = Table::open(dir.file("t.dbf"));
  child = fork();
  // With our table open, the child's non-blocking F_TLOCK must fail and exit with 3; a granted
  // lock and a failed open both exit with 0.
  if (child == 0) {
    int fd = ::open(dir.file("t.dbf").c_str(), O_RDWR);
    _exit(fd >= 0 && lockf(fd, F_TLOCK, 0) != 0 ? 3 : 0);
  }
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

// The child appends 50 records with memos, signals, then waits to be killed by SIGKILL, so no
// destructor or close runs; every record must already be in both files.
TEST(Table, PostedRecordSurvivesAKillRightAfterTheAppend) {
  TempDir dir;
  makeTable(dir).reset();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    auto t = Table::open(dir.file("t.dbf"));
    for (int i = 0; i < 50; ++i) {
      Record r = t->blankRecord();
      r.setText("NAME", "rec" + std::to_string(i));
      r.setText("NOTE", "memo " + std::to_string(i));
      t->append(r);
    }
    char c = 'x';
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();  // killed here, with the table still open
    _exit(0);
  }
  // Closing the parent's write end makes the read return end-of-file, instead of hanging, if the
  // child dies before signalling.
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);

  auto t = Table::open(dir.file("t.dbf"));
  ASSERT_EQ(t->recordCount(), 50u);
  EXPECT_EQ(t->read(50).text("NAME"), "rec49");
  EXPECT_EQ(t->read(50).text("NOTE"), "memo 49");
  expectConsistent(dir.file("t.dbf"), 50);
}

// A header count one too high and a missing end marker are repaired on open; the next append then
// gets number 4 and leaves the file consistent.
TEST(Table, OpensATableWhoseLastAppendWasCutShort) {
  TempDir dir;
  {
    auto t = makeTable(dir);
    for (int i = 0; i < 3; ++i) {
      Record r = t->blankRecord();
      r.setText("NAME", "r" + std::to_string(i));
      t->append(r);
    }
  }
  // The header claims a fourth record whose bytes never reached the file.
  std::string bytes = qvtest::readFile(dir.file("t.dbf"));
  putLE32(bytes.data() + 4, 4);
  bytes.pop_back();  // and the end marker went too
  qvtest::writeFile(dir.file("t.dbf"), bytes);
  auto t = Table::open(dir.file("t.dbf"));
  EXPECT_TRUE(t->countRepaired());
  EXPECT_EQ(t->recordCount(), 3u);
  Record r = t->blankRecord();
  r.setText("NAME", "next");
  EXPECT_EQ(t->append(r), 4u);
  expectConsistent(dir.file("t.dbf"), 4);
}

// In bulk mode appends may wait in a buffer; reads and updates must still see buffered records,
// and endBulk must leave the file consistent with every record and memo written.
TEST(Table, BulkAppendsAreReadableBeforeAndAfterTheyAreWritten) {
  TempDir dir;
  auto t = makeTable(dir);
  t->beginBulk();
  for (int i = 1; i <= 5000; ++i) {
    Record r = t->blankRecord();
    r.setText("NAME", std::to_string(i));
    if (i % 100 == 0) r.setText("NOTE", "memo " + std::to_string(i));
    t->append(r);
  }
  EXPECT_EQ(t->recordCount(), 5000u);
  EXPECT_EQ(t->read(4999).text("NAME"), "4999");  // still in the buffer
  Record r = t->read(5000);
  r.setText("NAME", "last");
  t->update(r);
  t->endBulk();
  expectConsistent(dir.file("t.dbf"), 5000);
  t.reset();
  auto again = Table::open(dir.file("t.dbf"));
  EXPECT_EQ(again->read(1).text("NAME"), "1");
  EXPECT_EQ(again->read(5000).text("NAME"), "last");
  EXPECT_EQ(again->read(4900).text("NOTE"), "memo 4900");
}

// Even-numbered records are deleted, so pack keeps five records renumbered 1 to 5, where record i
// was r(2i-1); for example, record 3 was r5, with 200 'f' characters.
TEST(Table, PackRemovesDeletedRecordsAndUnusedMemoSpace) {
  TempDir dir;
  auto t = makeTable(dir);
  for (int i = 1; i <= 10; ++i) {
    Record r = t->blankRecord();
    r.setText("NAME", "r" + std::to_string(i));
    r.setText("NOTE", std::string(200, char('a' + i)));
    r.setDeleted(i % 2 == 0);
    t->append(r);
  }
  // A memo that outgrew its blocks leaves them behind.
  Record grown = t->read(1);
  grown.setText("NOTE", std::string(1000, 'z'));
  t->update(grown);
  auto fptSize = [&] { return qvtest::readFile(dir.file("t.fpt")).size(); };
  std::size_t before = fptSize();

  std::vector<uint32_t> calls;
  // The progress callback sees a total of 10, the record count before packing, and its last report
  // must reach 10.
  Progress progress([&](Progress& p) {
    calls.push_back(uint32_t(p.done()));
    EXPECT_EQ(p.total(), 10u);
  });
  EXPECT_TRUE(t->pack(&progress));
  EXPECT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), 10u);
  EXPECT_EQ(t->recordCount(), 5u);
  expectConsistent(dir.file("t.dbf"), 5);
  // The memo file shrinks because pack drops the blocks that record 1's grown memo left behind.
  EXPECT_LT(fptSize(), before);
  for (uint32_t i = 1; i <= 5; ++i) {
    Record r = t->read(i);
    EXPECT_FALSE(r.deleted());
    EXPECT_EQ(r.text("NAME"), "r" + std::to_string(2 * i - 1));
    EXPECT_EQ(r.text("NOTE"), i == 1 ? std::string(1000, 'z') : std::string(200, char('a' + 2 * i - 1)));
  }
  // The table is still held exclusively and still writable after the swap.
  EXPECT_THROW(Table::open(dir.file("t.dbf"), OpenMode::SharedReadOnly), FileInUseError);
  EXPECT_THROW(Table::open(dir.file("t.fpt"), OpenMode::SharedReadOnly), Error);
  Record r = t->blankRecord();
  r.setText("NOTE", "after pack");
  EXPECT_EQ(t->append(r), 6u);
  EXPECT_EQ(t->read(6).text("NOTE"), "after pack");
  // No file with .packing in its name may remain after the swap.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().string().find(".packing"), std::string::npos) << entry.path();
}

// A third of the 3000 records are deleted. Cancelling once 2000 are done makes pack return false
// and leaves the table file byte for byte unchanged.
TEST(Table, CancelledPackLeavesTheTableAsItWas) {
  TempDir dir;
  auto t = makeTable(dir);
  t->beginBulk();
  for (int i = 1; i <= 3000; ++i) {
    Record r = t->blankRecord();
    r.setText("NAME", std::to_string(i));
    r.setDeleted(i % 3 == 0);
    t->append(r);
  }
  t->endBulk();
  std::string before = qvtest::readFile(dir.file("t.dbf"));
  Progress stopAt2000([](Progress& p) {
    if (p.done() >= 2000) p.cancel();
  });
  EXPECT_FALSE(t->pack(&stopAt2000));
  EXPECT_EQ(qvtest::readFile(dir.file("t.dbf")), before);
  EXPECT_EQ(t->recordCount(), 3000u);
  // Only t.dbf and t.fpt remain, so the cancelled pack left none of its own files behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(Table, ZapAndCopyOfTheStructure) {
  TempDir dir;
  auto t = makeTable(dir);
  for (int i = 0; i < 3; ++i) {
    Record r = t->blankRecord();
    r.setText("NOTE", "x");
    t->append(r);
  }
  // The copy takes the structure of a table that has records, yet it must come out with no records
  // and its own memo file.
  Table::createLike(dir.file("copy.dbf"), *t);
  t->zap();
  EXPECT_EQ(t->recordCount(), 0u);
  expectConsistent(dir.file("t.dbf"), 0);
  // Zap cuts the memo file back to its 512-byte header.
  EXPECT_EQ(qvtest::readFile(dir.file("t.fpt")).size(), 512u);
  EXPECT_THROW(t->rawRecord(1), Error);

  auto copy = Table::open(dir.file("copy.dbf"));
  EXPECT_EQ(copy->recordCount(), 0u);
  ASSERT_EQ(copy->fieldCount(), t->fieldCount());
  for (int i = 0; i < t->fieldCount(); ++i) {
    EXPECT_EQ(copy->field(i).name, t->field(i).name);
    EXPECT_EQ(copy->field(i).width, t->field(i).width);
    EXPECT_EQ(copy->field(i).decimals, t->field(i).decimals);
  }
  EXPECT_TRUE(fileExists(dir.file("copy.fpt")));
}
