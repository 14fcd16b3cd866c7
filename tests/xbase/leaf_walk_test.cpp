// The leaf-at-a-time walk over a tag: it meets every entry the entry-by-entry
// walk meets, in the same order, with each leaf's first and last keys as the
// leaf holds them; from a leaf in the middle it goes on from there; on an
// empty tag it meets nothing; and a damaged sibling link is told, not looped on.
#include <cstring>
#include <random>

#include "test_support.h"
#include "xbase/byte_order.h"
#include "xbase/error.h"
#include "xbase/index_set.h"
#include "xbase/leaf_walk.h"
#include "xbase/table.h"

using namespace xbase;
using qvtest::TempDir;

namespace {

struct Entry {
  std::string key;
  uint32_t recno;
  bool operator==(const Entry&) const = default;
};

std::unique_ptr<Table> namesTable(const TempDir& dir, int records, int edits) {
  const std::string path = dir.file("n" + std::to_string(records) + "_" + std::to_string(edits) + ".dbf");
  Table::create(path, parseFieldList("NAME:C:12"));
  auto table = Table::open(path);
  std::mt19937 rng(11);
  auto name = [&] {
    std::string s;
    for (int k = int(rng() % 12); k >= 0; --k) s += char('A' + rng() % 3);  // shared prefixes, trailing blanks
    return s;
  };
  for (int i = 0; i < records; ++i) {
    Record r = table->blankRecord();
    r.setText("NAME", name());
    table->append(r);
  }
  EXPECT_TRUE(table->indexes().createTag("NAME", "NAME"));
  for (int i = 0; i < edits && records > 0; ++i) {
    Record r = table->read(uint32_t(rng() % uint32_t(records) + 1));
    r.setText("NAME", name());
    table->update(r);
  }
  return table;
}

CompactTag& nameTree(Table& table) { return *table.indexes().order(table.indexes().orderNumber("NAME")).tree; }

}  // namespace

TEST(LeafWalk, MeetsEveryEntryInOrderWithEachLeafsEdges) {
  TempDir dir;
  for (auto [records, edits] : {std::pair{0, 0}, {1, 0}, {3000, 0}, {3000, 900}}) {
    SCOPED_TRACE(std::to_string(records) + " records, " + std::to_string(edits) + " edits");
    std::unique_ptr<Table> table = namesTable(dir, records, edits);
    CompactTag& tree = nameTree(*table);
    const uint16_t L = tree.keyForm().length;
    std::vector<Entry> expected, walked, fromMiddle;
    tree.walk([&](const char* key, uint32_t recno) { expected.push_back({std::string(key, L), recno}); });

    CompactTag::Position start = tree.first();
    LeafWalk walk(tree, start.page ? start.page : kNoPage);
    std::vector<uint32_t> leafPages;
    while (walk.next()) {
      const IndexNode& node = walk.node();
      ASSERT_EQ(walk.recnos(), node.recnos);
      if (node.count() == 0) continue;
      EXPECT_EQ(walk.firstKey(), std::string(node.key(0, L), L));
      EXPECT_EQ(walk.lastKey(), std::string(node.key(node.count() - 1, L), L));
      for (std::size_t k = 0; k < node.count(); ++k) walked.push_back({std::string(node.key(k, L), L), node.recnos[k]});
    }
    EXPECT_EQ(walked, expected);

    // From the leaf of an entry in the middle: that leaf's entries and all after.
    if (expected.size() > 2) {
      const Entry& middle = expected[expected.size() / 2];
      CompactTag::Position p = tree.lowerBound(middle.key.data(), L, middle.recno);
      ASSERT_NE(p.page, 0u);
      LeafWalk rest(tree, p.page);
      while (rest.next())
        for (std::size_t k = 0; k < rest.node().count(); ++k)
          fromMiddle.push_back({std::string(rest.node().key(k, L), L), rest.node().recnos[k]});
      ASSERT_GE(fromMiddle.size(), expected.size() - expected.size() / 2);
      EXPECT_TRUE(std::equal(fromMiddle.begin(), fromMiddle.end(), expected.end() - std::ptrdiff_t(fromMiddle.size())));
      EXPECT_EQ(fromMiddle[p.index], middle);
    }
  }
  LeafWalk none(nameTree(*namesTable(dir, 5, 0)), kNoPage);
  EXPECT_FALSE(none.next());
}

TEST(LeafWalk, ADamagedSiblingLinkIsToldNotLoopedOn) {
  TempDir dir;
  std::unique_ptr<Table> table = namesTable(dir, 3000, 0);
  CompactTag& tree = nameTree(*table);
  // Point the second leaf's right link back at the first.
  const uint32_t first = tree.first().page;
  const uint32_t second = getLE32(tree.pages().read(first) + 8);
  ASSERT_NE(second, kNoPage);
  char page[kIndexPageSize];
  std::memcpy(page, tree.pages().read(second), kIndexPageSize);
  putLE32(page + 8, first);
  tree.pages().write(second, page);
  LeafWalk walk(tree, first);
  EXPECT_THROW(
      {
        while (walk.next()) {
        }
      },
      CorruptFileError);
}
