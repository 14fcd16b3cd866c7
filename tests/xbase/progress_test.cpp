// The progress type: when its listener hears, what a cancel does, and the
// engine's reports through it (a pack, the tags of an index as one count).
#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"
#include "xbase/index_set.h"
#include "xbase/progress.h"
#include "xbase/table.h"

using namespace xbase;

namespace {

// The counts at which the listener heard, for steps 1..`steps` over `total`.
std::vector<uint64_t> heard(uint64_t steps, uint64_t total, uint64_t every) {
  std::vector<uint64_t> counts;
  Progress progress([&](Progress& p) { counts.push_back(p.done()); }, every);
  for (uint64_t done = 1; done <= steps; ++done) progress.step(done, total);
  return counts;
}

}  // namespace

TEST(Progress, TheListenerHearsTheFirstStepEveryNthAndEachMoveOfThePercentage) {
  struct Case {
    const char* what;
    uint64_t steps, total, every;
    std::vector<uint64_t> expected;
  };
  std::vector<uint64_t> percents{1};
  for (uint64_t n = 10; n <= 1000; n += 10) percents.push_back(n);
  const std::vector<Case> cases = {
      {"every unit", 5, 5, 1, {1, 2, 3, 4, 5}},
      {"total unknown: every 64th from the first", 200, 0, 64, {1, 65, 129, 193}},
      {"a long run: each percent and the end, not each unit", 1000, 1000, 1000000, percents},
      {"a short run: each unit moves the percentage", 4, 4, 64, {1, 2, 3, 4}},
      {"every third within one percent", 10, 1000, 3, {1, 4, 7, 10}},
      {"past an estimated total", 8, 5, 2, {1, 2, 3, 4, 5, 7}},
  };
  for (const Case& c : cases) EXPECT_EQ(heard(c.steps, c.total, c.every), c.expected) << c.what;
  EXPECT_EQ(heard(200, 200, 1000).back(), 200u) << "the end is heard";
}

TEST(Progress, NewTextsNewTotalsAndCountsStartingOverAreHeardAtOnce) {
  std::vector<std::string> texts;
  std::vector<uint64_t> totals;
  Progress progress([&](Progress& p) {
    texts.push_back(p.text());
    totals.push_back(p.total());
  }, 1000);
  progress.step(1, 10000);  // the first step
  progress.step(2, 10000);  // not due
  progress.setText("Building indexes...");
  progress.step(3, 10000);  // not due
  progress.step(3, 2600);   // another part: another total
  progress.step(4, 2600);   // not due
  progress.step(1, 2600);   // another run over as many: the count starts over
  EXPECT_EQ(texts, (std::vector<std::string>{"", "Building indexes...", "Building indexes...", "Building indexes..."}));
  EXPECT_EQ(totals, (std::vector<uint64_t>{10000, 10000, 2600, 2600}));
  EXPECT_EQ(progress.percent(), 0);
  progress.step(1300, 2600);
  EXPECT_EQ(progress.percent(), 50);
  progress.step(2700, 2600);
  EXPECT_EQ(progress.percent(), 100) << "an estimate overrun shows full, never more";
}

TEST(Progress, ACancelStopsTheWorkAtItsNextStepAndStays) {
  // Nobody listening: the work goes on until someone cancels.
  Progress quiet;
  EXPECT_TRUE(quiet.step(1, 0));
  EXPECT_EQ(quiet.percent(), 0);
  quiet.cancel();
  EXPECT_FALSE(quiet.step(2, 0));
  EXPECT_TRUE(quiet.cancelled());
  EXPECT_EQ(quiet.done(), 2u);

  // A listener that cancels while it hears: the step that reported says stop.
  int reports = 0;
  Progress stopping([&](Progress& p) {
    if (++reports == 3) p.cancel();
  });
  uint64_t stoppedAt = 0;
  for (uint64_t done = 1; done <= 10 && !stoppedAt; ++done)
    if (!stopping.step(done, 10)) stoppedAt = done;
  EXPECT_EQ(stoppedAt, 3u);
  EXPECT_FALSE(stopping.step(4, 10)) << "cancelled stays cancelled";
  stopping.setListener({});
  EXPECT_FALSE(stopping.step(5, 10));
  EXPECT_EQ(reports, 4);
}

TEST(Progress, PartsFillOneCount) {
  std::vector<std::pair<uint64_t, uint64_t>> seen;
  Progress progress([&](Progress& p) { seen.emplace_back(p.done(), p.total()); });
  const ProgressPart first(&progress, 0, 6), second(&progress, 3, 6), alone(&progress);
  for (uint64_t d = 1; d <= 3; ++d) EXPECT_TRUE(first.step(d, 3));
  for (uint64_t d = 1; d <= 3; ++d) EXPECT_TRUE(second.step(d, 3));
  EXPECT_EQ(seen, (std::vector<std::pair<uint64_t, uint64_t>>{{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
  alone.step(2, 9);
  EXPECT_EQ(seen.back(), (std::pair<uint64_t, uint64_t>{2, 9}));
  EXPECT_TRUE(ProgressPart().step(1, 1)) << "no progress: the work goes on";
}

TEST(Progress, TheEngineCountsAPackAndAllTagsOfAnIndexAsOneRun) {
  qvtest::TempDir dir;
  Table::create(dir.file("t.dbf"), parseFieldList("NAME:C:10,AGE:N:3:0"));
  auto t = Table::open(dir.file("t.dbf"));
  t->beginBulk();
  for (int i = 1; i <= 300; ++i) {
    Record r = t->blankRecord();
    r.setText("NAME", "n" + std::to_string(i));
    r.setText("AGE", std::to_string(i % 90));
    r.setDeleted(i % 3 == 0);
    t->append(r);
  }
  t->endBulk();

  // A pack: records read over the records there were.
  std::vector<std::pair<uint64_t, uint64_t>> seen;
  Progress progress([&](Progress& p) { seen.emplace_back(p.done(), p.total()); }, 1000);
  ASSERT_TRUE(t->pack(&progress));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (std::pair<uint64_t, uint64_t>{300, 300}));
  ASSERT_EQ(t->recordCount(), 200u);

  // Three tags: one count of 600 that only grows, heard at each percent.
  seen.clear();
  ASSERT_TRUE(t->indexes().writeProduction({{"NAME", "NAME"}, {"AGE", "AGE"}, {"BOTH", "NAME+STR(AGE,3)"}},
                                           &progress));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (std::pair<uint64_t, uint64_t>{600, 600}));
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_GT(seen[i].first, seen[i - 1].first);
    EXPECT_EQ(seen[i].second, 600u);
  }
  EXPECT_GE(seen.size(), 100u);

  // A reindex counts the same way, and stops where it is cancelled.
  seen.clear();
  ASSERT_TRUE(t->indexes().reindex(&progress));
  ASSERT_FALSE(seen.empty()) << "a second run on the same progress is heard from its start";
  EXPECT_EQ(seen.back(), (std::pair<uint64_t, uint64_t>{600, 600}));
  Progress cancelHalfway([](Progress& p) {
    if (p.done() >= 300) p.cancel();
  });
  EXPECT_FALSE(t->indexes().reindex(&cancelHalfway));
  EXPECT_EQ(cancelHalfway.done(), 300u);
  EXPECT_EQ(t->indexes().orderCount(), 3) << "a cancelled rebuild leaves the index as it was";
}
