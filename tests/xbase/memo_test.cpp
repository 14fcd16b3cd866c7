// Memo files: FPT allocation and reuse, and pointers or headers that lead
// nowhere giving errors instead of crashes.
#include "test_support.h"
#include "xbase/byte_order.h"
#include "xbase/error.h"
#include "xbase/memo_file.h"
#include "xbase/table.h"

using namespace xbase;
using qvtest::TempDir;

// Every block number here assumes the 64-byte block size that the file-size checks below rely on,
// with the 512-byte header filling blocks 0 to 7.
TEST(Memo, FptReusesBlocksWhenTheTextFitsAndAppendsOtherwise) {
  TempDir dir;
  auto memo = createFpt(dir.file("m.fpt"));
  uint32_t a = memo->write(0, "short");
  EXPECT_EQ(a, 8u);  // the first block after the 512-byte header
  // "short" fits in block 8, so the next free block is 9.
  uint32_t b = memo->write(0, std::string(100, 'b'));
  EXPECT_EQ(b, 9u);
  // New text that still fits the blocks the memo already holds is rewritten in place, so the same
  // number comes back.
  EXPECT_EQ(memo->write(a, "still short"), a);
  // 300 bytes no longer fit in block 8, so the text moves to the end of the file, after b's block.
  uint32_t moved = memo->write(a, std::string(300, 'c'));
  EXPECT_GT(moved, b);
  EXPECT_EQ(memo->read(moved), std::string(300, 'c'));
  EXPECT_EQ(memo->read(b), std::string(100, 'b'));
  // Writing empty text frees the pointer and returns 0, and block 0 reads as empty text.
  EXPECT_EQ(memo->write(b, ""), 0u);
  EXPECT_EQ(memo->read(0), "");
  memo.reset();

  std::string bytes = qvtest::readFile(dir.file("m.fpt"));
  // The file grows in whole blocks, and its first big-endian word, the next free block, equals the
  // number of blocks in the file.
  EXPECT_EQ(bytes.size() % 64, 0u);
  EXPECT_EQ(getBE32(bytes.data()), bytes.size() / 64);
  EXPECT_EQ(getBE32(bytes.data() + 8 * 64), 1u);  // text block type
}

TEST(Memo, ANextFreePointerBehindTheDataIsNotTrusted) {
  TempDir dir;
  {
    auto memo = createFpt(dir.file("m.fpt"));
    memo->write(0, std::string(500, 'x'));
  }
  std::string bytes = qvtest::readFile(dir.file("m.fpt"));
  putBE32(bytes.data(), 8);  // as if the header write had been lost
  qvtest::writeFile(dir.file("m.fpt"), bytes);
  auto memo = openMemoFile(dir.file("m.fpt"), MemoKind::Fpt, File::Mode::Exclusive);
  // The write must be placed past the existing memo instead of overwriting block 8.
  uint32_t next = memo->write(0, "new");
  EXPECT_GE(next, 16u);  // 8 + 500 bytes fill blocks 8 to 15
  EXPECT_EQ(memo->read(8), std::string(500, 'x'));
}

TEST(Memo, DamagedMemoFilesGiveErrorsNamingTheFile) {
  TempDir dir;
  {
    auto memo = createFpt(dir.file("m.fpt"));
    memo->write(0, "hello");
  }
  auto memo = openMemoFile(dir.file("m.fpt"), MemoKind::Fpt, File::Mode::SharedReadOnly);
  // Blocks 1 and 7 lie inside the header, and 9 and 1000 lie past the one data block. At 64 bytes
  // a block, 0xFFFFFFFF gives an offset too large for 32 bits.
  for (uint32_t block : {1u, 7u, 9u, 1000u, 0xFFFFFFFFu}) {
    try {
      memo->read(block);
      ADD_FAILURE() << "block " << block << " read";
    } catch (const CorruptFileError& e) {
      EXPECT_NE(std::string(e.what()).find("m.fpt"), std::string::npos);
    }
  }
  memo.reset();

  // A length that runs past the end of the file.
  std::string bytes = qvtest::readFile(dir.file("m.fpt"));
  // The length word sits 4 bytes into block 8, right after the type word checked in the first
  // test.
  putBE32(bytes.data() + 8 * 64 + 4, 0x7FFFFFFF);
  qvtest::writeFile(dir.file("m.fpt"), bytes);
  auto damaged = openMemoFile(dir.file("m.fpt"), MemoKind::Fpt, File::Mode::SharedReadOnly);
  EXPECT_THROW(damaged->read(8), CorruptFileError);
  damaged.reset();

  // Block size 0, and a file shorter than its header.
  putBE16(bytes.data() + 6, 0);
  qvtest::writeFile(dir.file("zero.fpt"), bytes);
  EXPECT_THROW(openMemoFile(dir.file("zero.fpt"), MemoKind::Fpt, File::Mode::SharedReadOnly), CorruptFileError);
  // Three bytes are fewer than the 512-byte header.
  qvtest::writeFile(dir.file("short.fpt"), "abc");
  EXPECT_THROW(openMemoFile(dir.file("short.fpt"), MemoKind::Fpt, File::Mode::SharedReadOnly), CorruptFileError);
}

TEST(Memo, AFileWhoseHeaderIsNotAMemoHeaderIsNeverWrittenInto) {
  TempDir dir;
  std::string good;
  {
    auto memo = createFpt(dir.file("m.fpt"));
    memo->write(0, "hello");
  }
  good = qvtest::readFile(dir.file("m.fpt"));
  std::string beyond = good;
  putBE32(beyond.data(), 5000);  // a next free block far past the end
  std::string inside = good;
  putBE32(inside.data(), 2);  // a next free block inside the header
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a text document", "This is my thesis, chapter one.\n" + std::string(2000, 'x')},
      {"a short document", std::string("Dear reader,\n")},
      {"next free beyond the end", beyond},
      {"next free inside the header", inside},
  };
  for (const auto& c : cases) {
    qvtest::writeFile(dir.file("x.fpt"), c.bytes);
    try {
      auto memo = openMemoFile(dir.file("x.fpt"), MemoKind::Fpt, File::Mode::Exclusive);
      memo->write(0, "new text");
      ADD_FAILURE() << c.name << ": written";
    } catch (const CorruptFileError& e) {
      EXPECT_NE(std::string(e.what()).find("x.fpt"), std::string::npos) << c.name << ": " << e.what();
    }
    // Whatever was refused, the file's bytes must be exactly as they were written.
    EXPECT_EQ(qvtest::readFile(dir.file("x.fpt")), c.bytes) << c.name;
  }
  // A sound memo file takes writes as before.
  auto memo = openMemoFile(dir.file("m.fpt"), MemoKind::Fpt, File::Mode::Exclusive);
  EXPECT_GT(memo->write(0, "more"), 8u);
}

TEST(Memo, ARecordWithABadMemoPointerStillReadsItsOtherFields) {
  TempDir dir;
  Table::create(dir.file("t.dbf"), parseFieldList("NAME:C:5,NOTE:M"));
  {
    auto t = Table::open(dir.file("t.dbf"));
    Record r = t->blankRecord();
    r.setText("NAME", "ann");
    r.setText("NOTE", "text");
    t->append(r);
  }
  std::string bytes = qvtest::readFile(dir.file("t.dbf"));
  // The little-endian word at offset 8 of a table file is the header length, where the first
  // record starts.
  std::size_t header = getLE16(bytes.data() + 8);
  // The record begins with its deletion flag and NAME's 5 bytes, so NOTE's 10-character block
  // number starts at offset 6.
  bytes.replace(header + 6, 10, "    999999");
  qvtest::writeFile(dir.file("t.dbf"), bytes);
  auto t = Table::open(dir.file("t.dbf"), OpenMode::SharedReadOnly);
  Record r = t->read(1);
  EXPECT_EQ(r.text("NAME"), "ann");
  // The bad pointer fails only when the memo text itself is asked for, and the record read above
  // still succeeds.
  EXPECT_THROW(r.text("NOTE"), CorruptFileError);
}
