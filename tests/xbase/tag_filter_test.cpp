// Counting and listing a view with the help of the index tags gives exactly
// the records a scan of every record gives: random files (with edits after
// the tags were built) and random queries, under both Exact settings and
// both Deleted settings; and a query the tags answer whole reads no record.
#include <algorithm>
#include <random>

#include "test_support.h"
#include "xbase/cursor.h"
#include "xbase/index_set.h"
#include "xbase/leaf_walk.h"
#include "xbase/table.h"
#include "xbase/tag_filter.h"

using namespace xbase;
using qvtest::TempDir;

namespace {

struct Column {
  const char* name;
  std::size_t width;
};
const Column kColumns[] = {{"LNAME", 6}, {"FNAME", 4}, {"STATE", 2}, {"ZIP", 5}, {"CITY", 4}, {"TAG", 3}};

// Few letters in both cases and blanks, so that values and literals collide.
std::string randomText(std::mt19937& rng, std::size_t maxLength) {
  static const char kLetters[] = "aAbBc ";
  std::size_t n = std::uniform_int_distribution<std::size_t>(0, maxLength)(rng);
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += kLetters[std::uniform_int_distribution<int>(0, 5)(rng)];
  return s;
}

int pick(std::mt19937& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

std::string randomLiteral(std::mt19937& rng, std::size_t width) {
  std::string text = randomText(rng, width + 2);
  for (char& c : text)
    if (pick(rng, 3)) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (pick(rng, 8) == 0) return "\"" + text + "\"+'" + randomText(rng, 1) + "'";  // constant text built by +
  return "\"" + text + "\"";
}

std::string randomCondition(std::mt19937& rng) {
  static const char* kOperators[] = {"=", "==", "<>", "#", "<", "<=", ">", ">="};
  const Column& col = kColumns[pick(rng, 6)];
  std::string field = col.name;
  std::size_t width = col.width;
  switch (pick(rng, 10)) {
    case 0: return "ISDEL";
    case 1: return pick(rng, 2) ? "!ISDEL" : "DELETED()";
    case 2: return randomLiteral(rng, 2) + "$UPPER(" + field + ")";
    case 3: field = "CITY+STATE", width = 6; break;  // a tag over two fields
    case 4: return field + kOperators[pick(rng, 8)] + randomLiteral(rng, width);  // no tag: read
    default: break;
  }
  return "UPPER(" + field + ")" + kOperators[pick(rng, 8)] + randomLiteral(rng, width);
}

std::string randomQuery(std::mt19937& rng, int depth) {
  if (depth == 0 || pick(rng, 3) == 0) return randomCondition(rng);
  switch (pick(rng, 4)) {
    case 0: return "(" + randomQuery(rng, depth - 1) + ") .AND. (" + randomQuery(rng, depth - 1) + ")";
    case 1: return "(" + randomQuery(rng, depth - 1) + ") .OR. (" + randomQuery(rng, depth - 1) + ")";
    case 2: return ".NOT.(" + randomQuery(rng, depth - 1) + ")";
    default: return "!(" + randomQuery(rng, depth - 1) + ") and " + randomCondition(rng);
  }
}

void fillRecord(std::mt19937& rng, Record& r) {
  for (const Column& c : kColumns) r.setText(c.name, randomText(rng, c.width));
  r.setText("ISDEL", pick(rng, 3) == 0 ? "T" : (pick(rng, 4) ? "F" : ""));
}

std::unique_ptr<Table> randomTable(const TempDir& dir, std::mt19937& rng, int round) {
  std::string path = dir.file("t" + std::to_string(round) + ".dbf");
  Table::create(path, parseFieldList("LNAME:C:6,FNAME:C:4,STATE:C:2,ZIP:C:5,CITY:C:4,TAG:C:3,ISDEL:L"));
  auto table = Table::open(path);
  const int records = pick(rng, 4) == 0 ? pick(rng, 3) : pick(rng, 400);
  for (int i = 0; i < records; ++i) {
    Record r = table->blankRecord();
    fillRecord(rng, r);
    r.setDeleted(pick(rng, 5) == 0);
    table->append(r);
  }
  const std::pair<const char*, const char*> tags[] = {
      {"LNAME", "UPPER(LNAME)+UPPER(FNAME)"}, {"FNAME", "UPPER(FNAME)"}, {"STATE", "UPPER(STATE)"},
      {"ZIP", "UPPER(ZIP)"},                  {"CITY", "UPPER(CITY+STATE)"}, {"TAG", "UPPER(TAG)"},
      {"DELETED", "DELETED()"},               {"ISDEL", "ISDEL"},           {"NOTISDEL", "!ISDEL"}};
  for (const auto& [name, expression] : tags) {
    if (pick(rng, 5)) {
      EXPECT_TRUE(table->indexes().createTag(name, expression));
    }
  }
  // Changes after the tags were built keep them in step key by key.
  for (int i = 0; i < records / 4; ++i) {
    uint32_t recno = uint32_t(pick(rng, records) + 1);
    if (pick(rng, 2)) {
      table->setDeleted(recno, !table->isDeleted(recno));
    } else {
      Record r = table->read(recno);
      fillRecord(rng, r);
      table->update(r);
    }
  }
  for (int i = 0; i < pick(rng, 5); ++i) {
    Record r = table->blankRecord();
    fillRecord(rng, r);
    table->append(r);
  }
  return table;
}

TEST(TagFilter, CountsAndViewsAgreeWithTheScan) {
  TempDir dir;
  std::mt19937 rng(20261213);
  int answeredWhole = 0;
  for (int round = 0; round < 30; ++round) {
    std::unique_ptr<Table> table = randomTable(dir, rng, round);
    for (int q = 0; q < 60; ++q) {
      std::string query = randomQuery(rng, 3);
      Environment env;
      env.exact = pick(rng, 2);
      env.deleted = pick(rng, 4) != 0;
      Cursor tagged(*table, env), scanned(*table, env);
      scanned.setUseTags(false);
      tagged.setQuery(query);
      scanned.setQuery(query);
      SCOPED_TRACE(query + (env.exact ? " exact" : "") + (env.deleted ? " hiding deleted" : ""));
      ASSERT_EQ(tagged.count(), scanned.count());
      if (pick(rng, 2) && table->indexes().orderCount() > 0) {
        int order = pick(rng, table->indexes().orderCount()) + 1;
        tagged.setOrder(order);
        scanned.setOrder(order);
      }
      ASSERT_EQ(tagged.viewSnapshot(), scanned.viewSnapshot());
      Expression compiled = Expression::compile(query, table->fields());
      std::optional<TagAnswer> fromTags = answerFromTags(*table, env, &compiled);
      if (fromTags && fromTags->exact) {
        ++answeredWhole;
        EXPECT_EQ(fromTags->records.count(), scanned.count());
      }
    }
  }
  EXPECT_GT(answeredWhole, 100);  // the tags did answer, not only fall back to the scan
}

// A query on tagged fields is answered from the tags alone (exact: no record
// is read); a condition no tag answers leaves a superset to read.
TEST(TagFilter, AQueryTheTagsAnswerReadsNoRecord) {
  TempDir dir;
  Table::create(dir.file("s.dbf"), parseFieldList("STATE:C:2,ISDEL:L"));
  auto table = Table::open(dir.file("s.dbf"));
  const char* states[] = {"ca", "NY", "CA", "tx", "Ca", "ny"};
  for (int i = 0; i < 6; ++i) {
    Record r = table->blankRecord();
    r.setText("STATE", states[i]);
    r.setText("ISDEL", i == 2 ? "T" : "F");
    r.setDeleted(i == 4);
    table->append(r);
  }
  ASSERT_TRUE(table->indexes().createTag("STATE", "UPPER(STATE)"));
  ASSERT_TRUE(table->indexes().createTag("DELETED", "DELETED()"));
  ASSERT_TRUE(table->indexes().createTag("NOTISDEL", "!ISDEL"));
  Environment env;
  Expression query = Expression::compile("(UPPER(STATE)=\"CA\" .or. UPPER(STATE)=\"NY\") .and. !ISDEL", table->fields());
  std::optional<TagAnswer> answer = answerFromTags(*table, env, &query);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->exact);
  std::vector<uint32_t> records;
  for (uint32_t r = answer->records.nextAfter(0); r; r = answer->records.nextAfter(r)) records.push_back(r);
  EXPECT_EQ(records, (std::vector<uint32_t>{1, 2, 6}));

  Expression contains = Expression::compile("\"C\"$UPPER(STATE) .and. UPPER(STATE)=\"C\"", table->fields());
  answer = answerFromTags(*table, env, &contains);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->exact);
  EXPECT_EQ(answer->records.count(), 2u);  // 1 and 3; 5 is deleted
}

}  // namespace

namespace {

// A table of `records` records whose STATE runs through a few values in
// long runs, so that the runs of equal keys cross many leaves, tagged on
// UPPER(STATE); `edits` records changed afterwards (their leaves split and
// no longer lie in file order).
std::unique_ptr<Table> statesTable(const TempDir& dir, int records, int edits) {
  const std::string path = dir.file("states" + std::to_string(records) + "_" + std::to_string(edits) + ".dbf");
  Table::create(path, parseFieldList("STATE:C:3,ISDEL:L"));
  auto table = Table::open(path);
  std::mt19937 rng(7);
  static const char* kStates[] = {"AK", "ca", "CA", "CAB", "NY", "ny ", "TX", "C"};
  for (int i = 0; i < records; ++i) {
    Record r = table->blankRecord();
    r.setText("STATE", kStates[pick(rng, 8)]);
    r.setText("ISDEL", pick(rng, 2) ? "T" : "F");
    r.setDeleted(pick(rng, 6) == 0);
    table->append(r);
  }
  EXPECT_TRUE(table->indexes().createTag("STATE", "UPPER(STATE)"));
  EXPECT_TRUE(table->indexes().createTag("ISDEL", "ISDEL"));
  EXPECT_TRUE(table->indexes().createTag("DELETED", "DELETED()"));
  for (int i = 0; i < edits; ++i) {
    uint32_t recno = uint32_t(pick(rng, records) + 1);
    Record r = table->read(recno);
    r.setText("STATE", kStates[pick(rng, 8)]);
    table->update(r);
    table->setDeleted(uint32_t(pick(rng, records) + 1), pick(rng, 2) == 0);
  }
  return table;
}

}  // namespace

// Key ranges that begin and end at a leaf's first or last key, inside a
// leaf, before every key, after every key and between two keys (empty),
// over many leaves taken whole, with deleted records shown and hidden and
// under both Exact settings: the tags give exactly the scan's records.
TEST(TagFilter, RangesAcrossLeavesAgreeWithTheScan) {
  TempDir dir;
  for (int edits : {0, 600}) {
    std::unique_ptr<Table> table = statesTable(dir, 6000, edits);
    CompactTag& tree = *table->indexes().order(table->indexes().orderNumber("STATE")).tree;
    // Literals at the leaves' edges, and around and between the values.
    std::vector<std::string> literals = {"", "A", "AK", "B", "C", "CA", "CA ", "CAB", "CAC", "NY", "NYA", "TX", "TXX", "ZZ"};
    LeafWalk walk(tree, tree.first().page);
    int leaves = 0;
    while (walk.next()) {
      ++leaves;
      if (walk.recnos().empty()) continue;
      literals.push_back(walk.firstKey());
      literals.push_back(walk.lastKey());
    }
    ASSERT_GT(leaves, 20);  // the runs of equal keys do cross leaves
    std::sort(literals.begin(), literals.end());
    literals.erase(std::unique(literals.begin(), literals.end()), literals.end());
    for (const std::string& literal : literals) {
      for (const char* op : {"=", "==", "<>", "<", "<=", ">", ">="}) {
        for (bool exact : {false, true}) {
          for (bool hideDeleted : {false, true}) {
            const std::string query = "UPPER(STATE)" + std::string(op) + "\"" + literal + "\"";
            SCOPED_TRACE(query + (exact ? " exact" : "") + (hideDeleted ? " hiding deleted" : "") +
                         " after edits: " + std::to_string(edits));
            Environment env;
            env.exact = exact;
            env.deleted = hideDeleted;
            Cursor tagged(*table, env), scanned(*table, env);
            scanned.setUseTags(false);
            tagged.setQuery(query);
            scanned.setQuery(query);
            Expression compiled = Expression::compile(query, table->fields());
            std::optional<TagAnswer> fromTags = answerFromTags(*table, env, &compiled);
            ASSERT_TRUE(fromTags);
            EXPECT_TRUE(fromTags->exact);
            ASSERT_EQ(tagged.viewSnapshot(), scanned.viewSnapshot());
          }
        }
      }
    }
    // The logical tags, walked from both ends at once.
    for (const char* query : {"ISDEL", "!ISDEL", "DELETED()", ".NOT. DELETED()"}) {
      SCOPED_TRACE(query);
      Environment env;
      Cursor tagged(*table, env), scanned(*table, env);
      scanned.setUseTags(false);
      tagged.setQuery(query);
      scanned.setQuery(query);
      ASSERT_EQ(tagged.viewSnapshot(), scanned.viewSnapshot());
    }
  }
}
