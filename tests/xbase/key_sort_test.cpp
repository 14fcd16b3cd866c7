// The tag build's sort in bounded memory: with a budget far below the
// keys, the runs spilled beside the index merge into the same tree as a
// sort in memory; the temporary file is gone after the build, after a
// cancel and after a failure.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "test_support.h"
#include "xbase/cursor.h"
#include "xbase/error.h"
#include "xbase/index_set.h"
#include "xbase/key_sort.h"
#include "xbase/progress.h"
#include "xbase/table.h"

using namespace xbase;
using qvtest::TempDir;

namespace {

// Restores the budget whatever a test does.
struct Budget {
  explicit Budget(std::size_t bytes) : before(keySortBudget()) { setKeySortBudget(bytes); }
  ~Budget() { setKeySortBudget(before); }
  std::size_t before;
};

std::vector<std::string> sortFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".sort") found.push_back(e.path().filename().string());
  return found;
}

std::unique_ptr<Table> tableOfNames(const TempDir& dir, int records) {
  Table::create(dir.file("k.dbf"), parseFieldList("NAME:C:12,CITY:C:6"));
  auto table = Table::open(dir.file("k.dbf"));
  std::mt19937 rng(7);
  table->beginBulk();
  for (int i = 0; i < records; ++i) {
    Record r = table->blankRecord();
    std::string name;
    for (int k = std::uniform_int_distribution<int>(0, 12)(rng); k > 0; --k)
      name += "abAB z"[std::uniform_int_distribution<int>(0, 5)(rng)];
    r.setText("NAME", name);  // few letters: many equal keys, ordered by record number
    r.setText("CITY", std::to_string(i % 97));
    table->append(r);
  }
  table->endBulk();
  return table;
}

// The tag's entries in file order, by walking it.
std::vector<std::pair<std::string, uint32_t>> entries(Table& table, const char* tag) {
  std::vector<std::pair<std::string, uint32_t>> out;
  IndexTag& t = table.indexes().order(table.indexes().orderNumber(tag));
  t.tree->walk([&](const char* key, uint32_t recno) { out.emplace_back(std::string(key, t.keyForm.length), recno); });
  return out;
}

TEST(KeySort, SpilledRunsMergeIntoTheTreeAnInMemorySortBuilds) {
  TempDir dir;
  auto table = tableOfNames(dir, 5000);
  ASSERT_TRUE(table->indexes().createTag("NAME", "UPPER(NAME)+CITY"));
  const auto inMemory = entries(*table, "NAME");
  {
    Budget small(2000);  // about 70 entries a run
    ASSERT_TRUE(table->indexes().createTag("NAME", "UPPER(NAME)+CITY"));
  }
  EXPECT_EQ(entries(*table, "NAME"), inMemory);
  ASSERT_EQ(inMemory.size(), 5000u);
  EXPECT_TRUE(std::is_sorted(inMemory.begin(), inMemory.end()));
  EXPECT_EQ(sortFilesIn(dir.path()), std::vector<std::string>{});

  // The sorter itself: runs were spilled beside the index, under a name
  // removed as soon as the file was open.
  std::string spill;
  {
    Budget small(200);
    KeySorter sorter(3, dir.file("x.cdx"), 100);
    for (uint32_t r = 1; r <= 100; ++r) sorter.add(std::to_string(1000 - r % 37).substr(1).c_str(), r);
    sorter.finish();
    EXPECT_GT(sorter.runCount(), 1u);
    spill = sorter.spillPath();
    EXPECT_FALSE(spill.empty());
    EXPECT_FALSE(std::filesystem::exists(spill));
    EXPECT_EQ(std::filesystem::path(spill).parent_path(), dir.path());
    std::string last;
    uint32_t lastRecno = 0, count = 0;
    const char* key;
    uint32_t recno;
    while (sorter.next(key, recno)) {
      std::string k(key, 3);
      EXPECT_TRUE(k > last || (k == last && recno > lastRecno)) << k << " " << recno;
      last = k;
      lastRecno = recno;
      ++count;
    }
    EXPECT_EQ(count, 100u);
  }
  EXPECT_FALSE(std::filesystem::exists(spill));
}

// A build killed while its runs are on the disk leaves no file behind.
TEST(KeySort, AKilledSortLeavesNoFile) {
  TempDir dir;
  const pid_t pid = fork();
  if (pid == 0) {
    Budget small(200);
    auto* sorter = new KeySorter(3, dir.file("x.cdx"), 1000);  // never destroyed, as in a kill
    for (uint32_t r = 1; r <= 1000; ++r) sorter->add(std::to_string(1000 - r % 37).substr(1).c_str(), r);
    _exit(sorter->runCount() > 1 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(sortFilesIn(dir.path()), std::vector<std::string>{});
}

TEST(KeySort, TheTemporaryFileGoesOnCancelAndOnFailure) {
  TempDir dir;
  auto table = tableOfNames(dir, 3000);
  Budget small(2000);
  {
    // Cancelled once runs are on the disk.
    Progress progress([](Progress& p) {
      if (p.done() >= 2500) p.cancel();
    });
    EXPECT_FALSE(table->indexes().createTag("NAME", "UPPER(NAME)", &progress));
    EXPECT_EQ(sortFilesIn(dir.path()), std::vector<std::string>{});
  }
  {
    // A failure in the middle of the build (here one the listener throws).
    Progress progress([](Progress& p) {
      if (p.done() >= 2500) throw Error("test", "failed on purpose");
    });
    EXPECT_THROW(table->indexes().createTag("NAME", "UPPER(NAME)", &progress), Error);
    EXPECT_EQ(sortFilesIn(dir.path()), std::vector<std::string>{});
  }
  EXPECT_TRUE(table->indexes().createTag("NAME", "UPPER(NAME)"));
  EXPECT_EQ(entries(*table, "NAME").size(), 3000u);
}

}  // namespace
