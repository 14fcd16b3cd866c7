// Nothing lost: a kill at any moment, a write that fails (a file size limit
// standing in for a full disk), an interrupted pack, a damaged memo header.
// Children are forked and killed or limited; the parent then opens the files
// and checks them.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "test_support.h"
#include "xbase/byte_order.h"
#include "xbase/error.h"
#include "xbase/index_check.h"
#include "xbase/index_set.h"
#include "xbase/table.h"

using namespace xbase;
using qvtest::TempDir;
namespace fs = std::filesystem;

namespace {

// A table of names with memos that say whose they are, indexed on the name.
void makeTable(const std::string& path, uint32_t records, bool withMemos = true) {
  Table::create(path, withMemos ? std::vector<FieldSpec>{{"NAME", 'C', 12, 0}, {"NOTE", 'M', 10, 0}}
                                : std::vector<FieldSpec>{{"NAME", 'C', 12, 0}});
  auto t = Table::open(path);
  t->indexes().createTag("NAME", "NAME");
  t->beginBulk();
  for (uint32_t i = 1; i <= records; ++i) {
    Record r = t->blankRecord();
    r.setText("NAME", "N" + std::to_string(i));
    if (withMemos) r.setText("NOTE", "memo of N" + std::to_string(i));
    t->append(r);
  }
  t->endBulk();
}

// True when every record's memo is its own.
bool memosPaired(const Table& t) {
  for (uint32_t r = 1; r <= t.recordCount(); ++r) {
    Record rec = t.read(r);
    if (rec.text("NOTE") != "memo of " + rec.text("NAME")) return false;
  }
  return true;
}

std::string cdxMark(const std::string& cdx) { return qvtest::readFile(cdx).substr(36, 4); }

// Runs `work` in a child process; returns its exit status (or -signal).
template <typename Work>
int inChild(Work work, int killAfterMicroseconds = -1) {
  pid_t pid = fork();
  if (pid == 0) {
    int code = 0;
    try {
      code = work();
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  if (killAfterMicroseconds >= 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds));
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

TEST(Durability, AnIndexMarkedAsChangingIsOutOfStepUntilRebuilt) {
  TempDir dir;
  const std::string path = dir.file("t.dbf"), cdx = dir.file("t.cdx");
  makeTable(path, 50);
  EXPECT_EQ(cdxMark(cdx), std::string(4, '\0'));  // cleared once the keys are in
  {
    auto t = Table::open(path);
    EXPECT_FALSE(t->indexOutOfStep());
  }
  // As a kill between the records and their keys leaves it.
  std::string bytes = qvtest::readFile(cdx);
  bytes.replace(36, 4, "QVCH");
  qvtest::writeFile(cdx, bytes);
  auto t = Table::open(path);
  EXPECT_TRUE(t->indexOutOfStep());
  ASSERT_FALSE(checkIndexes(*t).empty());
  EXPECT_NE(checkIndexes(*t)[0].find("out of step"), std::string::npos);
  Record r = t->blankRecord();
  r.setText("NAME", "late");
  EXPECT_THROW(t->append(r), Error);
  Record first = t->read(1);
  first.setText("NAME", "changed");
  EXPECT_THROW(t->update(first), Error);
  EXPECT_EQ(t->recordCount(), 50u);
  ASSERT_TRUE(t->indexes().reindex());
  EXPECT_FALSE(t->indexOutOfStep());
  EXPECT_EQ(t->append(r), 51u);
  t.reset();
  EXPECT_EQ(cdxMark(cdx), std::string(4, '\0'));
  auto again = Table::open(path);
  EXPECT_FALSE(again->indexOutOfStep());
  EXPECT_TRUE(checkIndexes(*again).empty());
}

TEST(Durability, AnIndexThatListsOtherRecordsThanTheTableIsOutOfStepAtOpen) {
  // No mark on the file, yet the index does not describe these records: a
  // table restored or cut back beside a newer index, an index from a copy.
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> spoil;
  };
  auto appendTo = [](const std::string& path, int n) {
    auto t = Table::open(path);
    for (int i = 0; i < n; ++i) {
      Record r = t->blankRecord();
      r.setText("NAME", "extra" + std::to_string(i));
      t->append(r);
    }
  };
  const Case cases[] = {
      {"table and its header cut to one record fewer",
       [](const std::string& dir) {
         std::string dbf = qvtest::readFile(dir + "/t.dbf");
         const uint32_t count = getLE32(dbf.data() + 4), length = getLE16(dbf.data() + 10);
         putLE32(dbf.data() + 4, count - 1);
         dbf.resize(dbf.size() - 1 - length);
         qvtest::writeFile(dir + "/t.dbf", dbf + '\x1a');
       }},
      {"index of a copy that got more records",
       [&](const std::string& dir) {
         fs::create_directory(dir + "/copy");
         fs::copy_file(dir + "/t.dbf", dir + "/copy/t.dbf");
         fs::copy_file(dir + "/t.cdx", dir + "/copy/t.cdx");
         appendTo(dir + "/copy/t.dbf", 5);
         fs::copy_file(dir + "/copy/t.cdx", dir + "/t.cdx", fs::copy_options::overwrite_existing);
       }},
      {"index from before the last records were added",
       [&](const std::string& dir) {
         const std::string old = qvtest::readFile(dir + "/t.cdx");
         appendTo(dir + "/t.dbf", 3);
         qvtest::writeFile(dir + "/t.cdx", old);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("t.dbf");
    makeTable(path, 30, false);
    c.spoil(dir.path().string());
    auto t = Table::open(path);
    EXPECT_TRUE(t->indexOutOfStep());
    Record r = t->blankRecord();
    r.setText("NAME", "late");
    EXPECT_THROW(t->append(r), Error);
    ASSERT_TRUE(t->indexes().reindex());
    EXPECT_FALSE(t->indexOutOfStep());
    t->append(r);
    t.reset();
    auto again = Table::open(path);
    EXPECT_FALSE(again->indexOutOfStep());
    std::vector<std::string> problems = checkIndexes(*again);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
  }
}

TEST(Durability, AKillAtAnyMomentLeavesTheIndexInStepOrMarked) {
  // Bulk runs large enough to rebuild the tags and small ones that insert
  // keys, then single updates; each killed at a spread of moments over the
  // time a whole run takes.
  TempDir dir;
  for (uint32_t adding : {20000u, 300u}) {
    auto work = [adding](const std::string& path) {
      return [adding, path] {
        auto t = Table::open(path);
        t->beginBulk();
        for (uint32_t i = 0; i < adding; ++i) {
          Record r = t->blankRecord();
          r.setText("NAME", "A" + std::to_string(i * 7919 % 100000));
          t->append(r);
        }
        t->endBulk();
        for (uint32_t i = 1; i <= 100; ++i) t->setDeleted(i, true);
        return 0;
      };
    };
    const std::string timed = dir.file("timed" + std::to_string(adding) + ".dbf");
    makeTable(timed, 3000, false);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(inChild(work(timed)), 0);
    const long whole = long(std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - start).count());
    int killed = 0, marked = 0;
    const int runs = 12;
    for (int run = 0; run < runs; ++run) {
      const std::string path = dir.file("k" + std::to_string(adding) + "_" + std::to_string(run) + ".dbf");
      makeTable(path, 3000, false);
      killed += inChild(work(path), int(whole * (run + 1) / (runs + 1))) == -SIGKILL;
      auto t = Table::open(path);
      if (t->indexOutOfStep()) {
        ++marked;
        ASSERT_TRUE(t->indexes().reindex());
      }
      std::vector<std::string> problems = checkIndexes(*t);
      EXPECT_TRUE(problems.empty()) << path << ": " << (problems.empty() ? "" : problems[0]);
    }
    std::printf("%u appended: a whole run takes %ld us; %d of %d runs killed, %d left the index marked out of step,"
                " the others in step\n", adding, whole, killed, runs, marked);
  }
}

TEST(Durability, AFailedWriteKeepsExactlyTheRecordsItReports) {
  // A file size limit fails the writes as a full disk does (EFBIG for ENOSPC).
  TempDir dir;
  signal(SIGXFSZ, SIG_IGN);
  for (long limit : {20000L, 70000L, 200000L, 450000L}) {
    const std::string path = dir.file("f" + std::to_string(limit) + ".dbf");
    makeTable(path, 10);
    const std::string countFile = path + ".count";
    int status = inChild([&] {
      rlimit lim{rlim_t(limit), rlim_t(limit)};
      setrlimit(RLIMIT_FSIZE, &lim);
      auto t = Table::open(path);
      t->beginBulk();
      try {
        for (uint32_t i = 0; i < 30000; ++i) {
          Record r = t->blankRecord();
          r.setText("NAME", "B" + std::to_string(i));
          r.setText("NOTE", "memo of B" + std::to_string(i));
          t->append(r);
        }
        t->endBulk();
      } catch (const Error&) {
        try {
          t->endBulk();
        } catch (const Error&) {
        }
        rlimit none{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &none);
        qvtest::writeFile(countFile, std::to_string(t->recordCount()));
        return 1;
      }
      return 0;
    });
    ASSERT_EQ(status, 1) << "limit " << limit << ": the writes should have failed";
    auto t = Table::open(path);
    EXPECT_EQ(std::to_string(t->recordCount()), qvtest::readFile(countFile)) << limit;
    EXPECT_EQ(fs::file_size(path), t->header().headerLength + uint64_t(t->recordCount()) * t->recordLength() + 1);
    EXPECT_TRUE(memosPaired(*t)) << limit;
    if (!t->indexOutOfStep()) {
      EXPECT_TRUE(checkIndexes(*t).empty()) << limit;
    }
    std::printf("limit %ld bytes: %u records stored, reported the same; index %s\n", limit, t->recordCount(),
                t->indexOutOfStep() ? "marked out of step" : "in step");
  }
  signal(SIGXFSZ, SIG_DFL);
}

// A new tag that the disk cannot hold leaves the index as it was: the tags
// before it in step, the file byte for byte, the table open to changes.
TEST(Durability, AFailedNewTagLeavesTheIndexAsItWas) {
  TempDir dir;
  signal(SIGXFSZ, SIG_IGN);
  const std::string path = dir.file("wide.dbf");
  makeTable(path, 3000, false);
  const std::string cdx = dir.file("wide.cdx");
  for (long room : {0L, 512L, 8192L}) {
    const std::string before = qvtest::readFile(cdx);
    const long limit = long(before.size()) + room;
    int status = inChild([&] {
      rlimit lim{rlim_t(limit), rlim_t(limit)};
      setrlimit(RLIMIT_FSIZE, &lim);
      auto t = Table::open(path);
      try {
        t->indexes().createTag("WIDE", "NAME+NAME+NAME");
      } catch (const Error&) {
        return t->indexOutOfStep() ? 2 : 1;
      }
      return 0;
    });
    EXPECT_EQ(status, 1) << "room " << room << ": the new tag should have failed, the index staying in step";
    EXPECT_TRUE(qvtest::readFile(cdx) == before) << room;
    auto t = Table::open(path);
    EXPECT_FALSE(t->indexOutOfStep()) << room;
    EXPECT_TRUE(checkIndexes(*t).empty()) << room;
    Record r = t->blankRecord();
    r.setText("NAME", "AFTER");
    EXPECT_NO_THROW(t->append(r)) << room;
  }
  signal(SIGXFSZ, SIG_DFL);
}

TEST(Durability, AnInterruptedPackIsFinishedOrUndoneByTheNextOpen) {
  TempDir dir;
  const std::string original = dir.file("orig.dbf");
  makeTable(original, 40);
  {
    auto t = Table::open(original);
    for (uint32_t r = 1; r <= 40; r += 3) t->setDeleted(r, true);
  }
  // The packed files, as a complete pack writes them.
  fs::create_directory(dir.file("packed"));
  for (const char* ext : {".dbf", ".fpt", ".cdx"})
    fs::copy_file(dir.file(std::string("orig") + ext), dir.file(std::string("packed/t") + ext));
  Table::open(dir.file("packed/t.dbf"))->pack();
  const uint32_t packedCount = 26;

  struct Case {
    const char* moment;
    bool newMemoInPlace;     // T.FPT already replaced
    bool committed;          // T.DBF.packed present
    bool memoStillPending;   // T.FPT.packing present
    uint32_t expected;
  } cases[] = {
      {"while writing", false, false, true, 40},
      // The table and its own memo file are whole until the memo is swapped:
      // the pack is undone, its deleted records kept for an undo.
      {"after the commit", false, true, true, 40},
      {"between the two renames", true, true, false, packedCount},
      // The packed table beside the old memo file, the new one lost (tidied
      // away, left out of a copy): going forward would give every record
      // another's memo, so the table and its own memos stay.
      {"with the new memo file lost", false, true, false, 40},
  };
  for (const Case& c : cases) {
    const std::string folder = dir.file(std::string("case") + std::to_string(&c - cases));
    fs::create_directory(folder);
    const std::string t = folder + "/t.dbf";
    for (const char* ext : {".dbf", ".fpt", ".cdx"})
      fs::copy_file(dir.file(std::string("orig") + ext), folder + "/t" + ext);
    if (c.newMemoInPlace) fs::copy_file(dir.file("packed/t.fpt"), folder + "/t.fpt", fs::copy_options::overwrite_existing);
    if (c.committed) fs::copy_file(dir.file("packed/t.dbf"), t + ".packed");
    if (!c.committed) fs::copy_file(dir.file("packed/t.dbf"), t + ".packing");
    if (c.memoStillPending) fs::copy_file(dir.file("packed/t.fpt"), folder + "/t.fpt.packing");
    {
      // The pack marks the index before its first rename.
      std::string cdx = qvtest::readFile(folder + "/t.cdx");
      cdx.replace(36, 4, "QVCH");
      qvtest::writeFile(folder + "/t.cdx", cdx);
    }
    const std::string originalBytes = qvtest::readFile(dir.file("orig.dbf"));
    auto table = Table::open(t);
    EXPECT_EQ(table->recordCount(), c.expected) << c.moment;
    EXPECT_TRUE(memosPaired(*table)) << c.moment;
    if (c.expected == packedCount) {
      // Finished, the pack's index is written for the packed records at once:
      // a reader that cannot rebuild it (a command) finds it in step.
      EXPECT_FALSE(table->indexOutOfStep()) << c.moment;
    } else {
      EXPECT_EQ(qvtest::readFile(t), originalBytes) << c.moment;
      EXPECT_TRUE(table->indexOutOfStep()) << c.moment;
      ASSERT_TRUE(table->indexes().reindex());
    }
    EXPECT_TRUE(checkIndexes(*table).empty()) << c.moment;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string name = entry.path().filename().string();
      EXPECT_TRUE(name.find(".pack") == std::string::npos) << c.moment << ": " << name << " left behind";
    }
  }
}

// What lies beside a table under a pack's names but is not the table's own
// (a link, or a file another user put there in a shared folder) is no
// interrupted pack: the open neither takes it nor removes it, and the table
// opens as it is.
TEST(Durability, APlantedPackIsNeitherTakenNorRemoved) {
  TempDir dir;
  const std::string path = dir.file("t.dbf"), other = dir.file("other.dbf");
  makeTable(path, 5);
  makeTable(other, 9);
  const std::string before = qvtest::readFile(path);
  fs::create_symlink(other, path + ".packed");
  {
    auto table = Table::open(path);
    EXPECT_EQ(table->recordCount(), 5u);
  }
  EXPECT_EQ(qvtest::readFile(path), before);
  EXPECT_TRUE(fs::is_symlink(path + ".packed"));
  fs::remove(path + ".packed");
  if (::geteuid() == 0) {
    fs::copy_file(other, path + ".packed");
    ASSERT_EQ(::chown((path + ".packed").c_str(), 65534, 65534), 0);
    qvtest::writeFile(path + ".packing", "another user's file");
    ASSERT_EQ(::chown((path + ".packing").c_str(), 65534, 65534), 0);
    auto table = Table::open(path, OpenMode::SharedReadOnly);
    EXPECT_EQ(table->recordCount(), 5u);
    EXPECT_TRUE(fs::exists(path + ".packed"));
    EXPECT_TRUE(fs::exists(path + ".packing"));
  }
}

// A file of the table's own user at the committed pack's name that is no
// packed copy of the table (a PDF printed there, a table of other fields, a
// copy of another list) never replaces the table: the open keeps the table
// and leaves the file.
TEST(Durability, AFileThatIsNoPackedCopyNeverReplacesTheTable) {
  TempDir dir;
  const std::string path = dir.file("t.dbf"), other = dir.file("other.dbf"), twin = dir.file("twin.dbf");
  makeTable(path, 5);
  const std::string before = qvtest::readFile(path);
  xbase::Table::create(other, {{"CITY", 'C', 20, 0}});
  makeTable(twin, 3);  // the same fields, other records: a copy of another list
  {
    auto t = Table::open(twin);
    xbase::Record r = t->read(1);
    r.setText("NAME", "INTRUDER");
    t->update(r);
  }
  const struct {
    const char* what;
    std::string bytes;
  } planted[] = {
      {"a PDF", "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n"},
      {"a table of other fields", qvtest::readFile(other)},
      {"a table of the same fields with other records", qvtest::readFile(twin)},
      {"the table cut short", before.substr(0, before.size() / 2)},
  };
  for (const auto& p : planted) {
    SCOPED_TRACE(p.what);
    qvtest::writeFile(path + ".packed", p.bytes);
    {
      auto table = Table::open(path);
      EXPECT_EQ(table->recordCount(), 5u);
    }
    EXPECT_EQ(qvtest::readFile(path), before);
    EXPECT_EQ(qvtest::readFile(path + ".packed"), p.bytes);
  }
}

// The table's undeleted records copied by hand to the pack's name (memo
// pointers and all) look like a pack's output, but no pack swapped the memo
// file: the table keeps the records it marked deleted, which an undo may
// still bring back.
TEST(Durability, ACopyOfTheUndeletedRecordsNeverTakesTheTablesPlace) {
  TempDir dir;
  const std::string path = dir.file("t.dbf");
  makeTable(path, 8);
  std::string copy;
  {
    auto t = Table::open(path);
    t->setDeleted(3, true);
    t->setDeleted(6, true);
    // The copy: the header with the count of the records kept, and those records.
    const std::string bytes = qvtest::readFile(path);
    copy = bytes.substr(0, t->header().headerLength);
    for (uint32_t r = 1; r <= 8; ++r)
      if (r != 3 && r != 6) copy += bytes.substr(t->header().headerLength + (r - 1) * t->recordLength(), t->recordLength());
    copy += '\x1A';
    const uint32_t kept = 6;
    copy.replace(4, 4, std::string(reinterpret_cast<const char*>(&kept), 4));
  }
  const std::string before = qvtest::readFile(path), memo = qvtest::readFile(dir.file("t.fpt"));
  for (const bool withMemoWorkFile : {false, true}) {
    SCOPED_TRACE(withMemoWorkFile ? "beside a memo work file" : "alone");
    qvtest::writeFile(path + ".packed", copy);
    if (withMemoWorkFile) qvtest::writeFile(dir.file("t.fpt.packing"), memo);
    {
      auto table = Table::open(path);
      EXPECT_EQ(table->recordCount(), 8u);
      EXPECT_TRUE(table->isDeleted(3));
      EXPECT_TRUE(memosPaired(*table));
    }
    EXPECT_EQ(qvtest::readFile(path), before);
    EXPECT_EQ(qvtest::readFile(dir.file("t.fpt")), memo);
    // A copy of what the table holds goes; nothing is lost with it.
    EXPECT_FALSE(fs::exists(path + ".packed"));
    EXPECT_FALSE(fs::exists(dir.file("t.fpt.packing")));
  }
}

TEST(Durability, ASharedOpenRemovesWhatAKilledPackWasWriting) {
  // Another reader holds the table, so the open cannot take it exclusively;
  // holding its own lock it still knows no pack runs, and the pack's
  // half-written files go. A committed pack's files stay for an open that can
  // finish it.
  TempDir dir;
  const std::string path = dir.file("t.dbf");
  makeTable(path, 5);
  auto reader = Table::open(path, OpenMode::SharedReadOnly);
  qvtest::writeFile(path + ".packing", "half a table");
  qvtest::writeFile(dir.file("t.fpt.packing"), "half a memo file");
  auto second = Table::open(path, OpenMode::SharedReadOnly);
  EXPECT_EQ(second->recordCount(), 5u);
  EXPECT_FALSE(fs::exists(path + ".packing"));
  EXPECT_FALSE(fs::exists(dir.file("t.fpt.packing")));

  qvtest::writeFile(path + ".packed", "a whole table");
  qvtest::writeFile(dir.file("t.fpt.packing"), "its memo file");
  auto third = Table::open(path, OpenMode::SharedReadOnly);
  EXPECT_TRUE(fs::exists(path + ".packed"));
  EXPECT_TRUE(fs::exists(dir.file("t.fpt.packing")));
}

TEST(Durability, PackRefusesMemosItCannotReadAndChangesNothing) {
  TempDir dir;
  const std::string path = dir.file("t.dbf");
  makeTable(path, 12);
  {
    auto t = Table::open(path);
    t->setDeleted(2, true);
  }
  // Record 5's memo pointer leads past the end of the memo file.
  std::string bytes = qvtest::readFile(path);
  auto t0 = Table::open(path);
  const uint64_t at = t0->header().headerLength + 4ull * t0->recordLength() + 1 + 12;
  t0.reset();
  bytes.replace(at, 10, "     99999");
  qvtest::writeFile(path, bytes);
  const std::string memoBefore = qvtest::readFile(dir.file("t.fpt"));
  auto t = Table::open(path);
  try {
    t->pack();
    ADD_FAILURE() << "the pack went through";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("record 5"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("not packed"), std::string::npos) << e.what();
  }
  t.reset();
  EXPECT_EQ(qvtest::readFile(path), bytes);
  EXPECT_EQ(qvtest::readFile(dir.file("t.fpt")), memoBefore);
  EXPECT_FALSE(fs::exists(path + ".packing"));
  EXPECT_FALSE(fs::exists(dir.file("t.fpt.packing")));
  EXPECT_FALSE(Table::open(path)->indexOutOfStep());
}

// A next-free pointer past the end is not a memo file's header: whatever
// the file is, nothing is written into it, and the record is not added.
TEST(Durability, AMemoNextFreePointerPastTheEndIsDamageAndNothingIsWritten) {
  TempDir dir;
  const std::string path = dir.file("t.dbf"), fpt = dir.file("t.fpt");
  makeTable(path, 3);
  std::string memo = qvtest::readFile(fpt);
  putBE32(memo.data(), 0x7FFFFFFF);
  qvtest::writeFile(fpt, memo);
  const std::string tableBefore = qvtest::readFile(path);
  {
    auto t = Table::open(path);
    Record r = t->blankRecord();
    r.setText("NAME", "N4");
    r.setText("NOTE", "memo of N4");
    try {
      t->append(r);
      ADD_FAILURE() << "appended";
    } catch (const CorruptFileError& e) {
      EXPECT_NE(std::string(e.what()).find("t.fpt"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t->recordCount(), 3u);
  }
  EXPECT_EQ(qvtest::readFile(fpt), memo);
  EXPECT_EQ(qvtest::readFile(path).size(), tableBefore.size());
}

TEST(Durability, ChangingRecordsOfABulkRunKeepsOneKeyEach) {
  TempDir dir;
  const std::string path = dir.file("t.dbf");
  makeTable(path, 5);
  auto t = Table::open(path);
  t->beginBulk();
  for (int i = 0; i < 3; ++i) {
    Record r = t->blankRecord();
    r.setText("NAME", "bulk" + std::to_string(i));
    t->append(r);
  }
  Record r = t->read(7);
  r.setText("NAME", "renamed");
  t->update(r);
  t->endBulk();
  std::vector<std::string> problems = checkIndexes(*t);
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
}

TEST(Durability, RebuildsReplaceTheIndexFileWhole) {
  // A rebuild writes a new file and renames it over the old one: the old
  // file's inode is never written, so a kill leaves it whole.
  TempDir dir;
  const std::string path = dir.file("t.dbf"), cdx = dir.file("t.cdx");
  makeTable(path, 100);
  const std::string before = qvtest::readFile(cdx);
  struct stat st {};
  ::stat(cdx.c_str(), &st);
  const ino_t oldInode = st.st_ino;
  fs::create_hard_link(cdx, dir.file("old.cdx"));
  auto t = Table::open(path);
  ASSERT_TRUE(t->indexes().reindex());
  ::stat(cdx.c_str(), &st);
  EXPECT_NE(st.st_ino, oldInode);
  EXPECT_EQ(qvtest::readFile(dir.file("old.cdx")), before);
  EXPECT_FALSE(fs::exists(cdx + ".new"));
  // A cancelled rebuild leaves the index as it was.
  Progress cancelled([](Progress& p) { p.cancel(); });
  ASSERT_FALSE(t->indexes().reindex(&cancelled));
  EXPECT_FALSE(fs::exists(cdx + ".new"));
  EXPECT_TRUE(checkIndexes(*t).empty());
}

TEST(Durability, ARecordWriteThatFailsLeavesTheMemoFileAsItWas) {
  // A file size limit stands in for a full disk: it fails either the memo
  // (part of its blocks written) or the record after its memo was stored.
  enum class Limit { MemoFile, TableEnd, LastMemoPointer };
  struct Case {
    const char* what;
    uint32_t records;       // records (without memos) already in the table
    std::size_t memoBytes;  // the memo given to the new or last record
    Limit limit;
    bool update;            // the last record gets the memo (else a new one)
  };
  const Case cases[] = {
      {"a new record whose memo's blocks cannot all be written", 2, 3000, Limit::MemoFile, false},
      {"a new record that cannot be written after its memo", 300, 100, Limit::TableEnd, false},
      {"a record changed whose memo pointer cannot be written", 300, 100, Limit::LastMemoPointer, true},
  };
  TempDir dir;
  signal(SIGXFSZ, SIG_IGN);
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir.file(std::to_string(++n) + ".dbf");
    const std::string fpt = dir.file(std::to_string(n) + ".fpt");
    Table::create(path, {{"NAME", 'C', 12, 0}, {"NOTE", 'M', 10, 0}});
    {
      auto t = Table::open(path);
      t->indexes().createTag("NAME", "NAME");
      for (uint32_t i = 1; i <= c.records; ++i) {
        Record r = t->blankRecord();
        r.setText("NAME", "N" + std::to_string(i));
        t->append(r);
      }
    }
    const std::string dbfBefore = qvtest::readFile(path), fptBefore = qvtest::readFile(fpt);
    auto t = Table::open(path);
    Record r = c.update ? t->read(c.records) : t->blankRecord();
    if (!c.update) r.setText("NAME", "NEW");
    r.setText("NOTE", std::string(c.memoBytes, 'm'));
    // The last record ends with its memo pointer (10 bytes) before the end mark.
    const uint64_t limit = c.limit == Limit::MemoFile ? fptBefore.size() + 100
                           : c.limit == Limit::TableEnd ? dbfBefore.size()
                                                         : dbfBefore.size() - 11;
    ASSERT_LT(c.limit == Limit::MemoFile ? dbfBefore.size() : fptBefore.size() + c.memoBytes + 64, limit) << c.what;
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lim{rlim_t(limit), old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lim);
    if (c.update) EXPECT_THROW(t->update(r), Error) << c.what;
    else EXPECT_THROW(t->append(r), Error) << c.what;
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(qvtest::readFile(fpt), fptBefore) << c.what;
    EXPECT_EQ(qvtest::readFile(path), dbfBefore) << c.what;
    // Tried again with room: the record is stored with its own memo, right
    // after the memos that were there.
    if (c.update) t->update(r);
    else EXPECT_EQ(t->append(r), c.records + 1) << c.what;
    EXPECT_EQ(t->read(t->recordCount()).text("NOTE"), std::string(c.memoBytes, 'm')) << c.what;
    EXPECT_EQ(fs::file_size(fpt), fptBefore.size() + (8 + c.memoBytes + 63) / 64 * 64) << c.what;
  }
  signal(SIGXFSZ, SIG_DFL);
}
