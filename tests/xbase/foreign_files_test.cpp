// Tables and indexes written by other programs, as they really are: Visual
// FoxPro's varchar, integer and nullable keys, descending and collated
// tags, padding with NULs, damaged memo pointers, and production indexes
// this engine cannot keep up to date.
#include <algorithm>
#include <cstring>

#include "test_support.h"
#include "xbase/byte_order.h"
#include "xbase/cursor.h"
#include "xbase/error.h"
#include "xbase/expression.h"
#include "xbase/field_codec.h"
#include "xbase/index_check.h"
#include "xbase/index_set.h"
#include "xbase/table.h"

using namespace xbase;
using qvtest::fixture;
using qvtest::TempDir;

namespace {

// Builds the path of a file under the realworld-xbase fixture directory, from a path relative to
// it.
std::string realWorld(const std::string& relative) { return fixture("realworld-xbase/" + relative); }

// Returns the record numbers in the cursor's visiting order, calling first() and then next() until
// one returns false. The result is empty when the cursor shows no record.
std::vector<uint32_t> walk(Cursor& c) {
  std::vector<uint32_t> out;
  for (bool ok = c.first(); ok; ok = c.next()) out.push_back(c.recno());
  return out;
}

// Overwrites bytes.size() characters starting at offset `at`, so the file keeps its length when
// that span lies inside it.
void patch(const std::string& path, std::size_t at, const std::string& bytes) {
  std::string all = qvtest::readFile(path);
  all.replace(at, bytes.size(), bytes);
  qvtest::writeFile(path, all);
}

}  // namespace

TEST(ForeignFiles, AProductionIndexThatCannotBeOpenedRefusesWrites) {
  TempDir dir;
  const std::string dbf = dir.file("names.dbf");
  Table::create(dbf, parseFieldList("NAME:C:20,CITY:C:20"));
  uint32_t cityHeader = 0;
  {
    auto t = Table::open(dbf);
    Record r = t->blankRecord();
    r.setText("NAME", "Ada");
    t->append(r);
    ASSERT_TRUE(t->indexes().createTag("NAME", "UPPER(NAME)"));
    ASSERT_TRUE(t->indexes().createTag("CITY", "CITY"));
    // Orders are numbered from 1 in creation order, so order 2 is CITY. Its header offset is read
    // while the table is still open.
    cityHeader = t->indexes().order(2).tree->headerOffset();
  }
  // Another program's expression that this engine cannot compile.
  const std::string cdx = dir.file("names.cdx");
  // The tag's expression text sits 512 bytes into its header. Checking "CITY" and its NUL first
  // makes sure the patch below lands on the expression.
  ASSERT_EQ(qvtest::readFile(cdx).substr(cityHeader + 512, 5), std::string("CITY\0", 5));
  // Four bytes replace "CITY" and leave the NUL in place, so the stored expression becomes NOPE,
  // which names no field.
  patch(cdx, cityHeader + 512, "NOPE");
  // Snapshot used at the end to show that none of the refused writes touched the index file.
  const std::string before = qvtest::readFile(cdx);

  auto t = Table::open(dbf);
  // The open itself succeeds; the broken tag is reported through indexes().error() instead of an
  // exception.
  EXPECT_NE(t->indexes().error(), "");
  Record r = t->blankRecord();
  r.setText("NAME", "Bo");
  try {
    t->append(r);
    FAIL() << "the append was taken";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be changed until its index is rebuilt"), std::string::npos) << e.what();
  }
  Record first = t->read(1);
  first.setText("CITY", "Rome");
  // Edits, deletion marks and zap are refused in the same way as the append.
  EXPECT_THROW(t->update(first), Error);
  EXPECT_THROW(t->setDeleted(1, true), Error);
  EXPECT_THROW(t->zap(), Error);
  EXPECT_EQ(t->recordCount(), 1u);
  // The record count stays at 1 and the CDX is byte for byte what it was before.
  EXPECT_EQ(qvtest::readFile(cdx), before);
  // Rebuilding the index from scratch makes the table writable again.
  t->indexes().deleteProduction();
  // With the production index gone, the same append is taken and the count goes from 1 to 2.
  t->append(r);
  EXPECT_EQ(t->recordCount(), 2u);
}

TEST(ForeignFiles, VisualFoxProIndexExpressions) {
  std::vector<FieldDef> fields(3);
  fields[0].name = "BIN1";
  fields[0].width = 10;
  // Offset 1 because byte 0 of a record holds the deletion flag. BIN1 spans bytes 1–10, COUNT
  // 11–14 and OK 15.
  fields[0].offset = 1;
  fields[1].name = "COUNT";
  fields[1].type = FieldType::Integer;
  fields[1].width = 4;
  fields[1].offset = 11;
  fields[2].name = "OK";
  fields[2].type = FieldType::Logical;
  fields[2].width = 1;
  fields[2].offset = 15;
  // A space for the deletion flag, then BIN1's ten bytes.
  std::string record = " abc       ";
  char count[4];
  // COUNT is stored as a 4-byte little-endian binary integer, not as digits.
  putLE32(count, 42);
  record.append(count, 4);
  record += "T";
  // Record 1 is evaluated from the raw bytes alone, with no table or environment behind it.
  EvalContext ctx{record.data(), 1, nullptr, nullptr};
  struct Case {
    const char* expression;
    const char* value;
  } cases[] = {
      {"Table1.bin1", "abc       "},            // alias-qualified, as FoxPro writes it
      {"table1->BIN1", "abc       "},
      {"PADL(count,8)", "      42"},            // a number padded as text
      {"padl(COUNT, 5, '0')", "00042"},
      {"PADR(COUNT*1.5,6)", "63    "},
      {"IIF(OK.AND.OK,\"y\",\"n\")", "y"},     // a dotted operator is not an alias
      {"IIF(.NOT.OK,\"y\",\"n\")", "n"},
  };
  for (const Case& k : cases) {
    // In the PADR case, 42*1.5 gives 63, padded on the right to six characters.
    Expression e = Expression::compile(k.expression, fields);
    EXPECT_EQ(std::string(e.characters(ctx)), k.value) << k.expression;
  }
}

TEST(ForeignFiles, NulPaddingAndVarcharValuesReadAsTheirText) {
  QV_SKIP_WITHOUT_FIXTURES();
  auto socios = Table::open(realWorld("dbase3-socios/socios.dbf"), OpenMode::SharedReadOnly);
  Record r = socios->read(1);
  // These fields are filled with NUL bytes in the file and must read as empty text.
  for (const char* name : {"NCED", "ESTADO", "APORTACION", "FECSALIDA"}) EXPECT_EQ(r.text(name), "") << name;
  // The typed value path must give the same empty text as text().
  EXPECT_EQ(r.value(socios->fieldIndex("NCED")).text, "");

  // Varchar: the length in the last byte when the _NullFlags bit says so.
  auto vf9 = Table::open(realWorld("vfp9-VF9_Table/VF9_Table.dbf"), OpenMode::SharedReadOnly);
  Record v = vf9->read(1);
  EXPECT_EQ(v.text("NAME").size(), 4u);
  EXPECT_EQ(v.text("ADDRESS").size(), 20u);
  auto test = Table::open(realWorld("vfp9-godbase-TEST/TEST.DBF"), OpenMode::SharedReadOnly);
  EXPECT_EQ(test->read(1).text("VAR_NIL"), "Test value with variable length");
  // A varbinary value comes back as its raw bytes, cut at its stored length.
  EXPECT_EQ(test->read(1).text("VARBIN_NIL"), "\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA");
  EXPECT_EQ(test->read(2).text("VARBIN_NIL"), "\xAA\xBB\xCC");
  EXPECT_EQ(test->read(3).text("VAR"), "Test");
  // In record 3, VAR_NIL reads as empty while VAR in the same record holds text.
  EXPECT_EQ(test->read(3).text("VAR_NIL"), "");
}

TEST(ForeignFiles, ABadMemoPointerCostsOnlyItsValue) {
  QV_SKIP_WITHOUT_FIXTURES();
  auto t = Table::open(realWorld("vfp-vfp_alltypes/vfp.dbf"), OpenMode::SharedReadOnly);
  int bad = 0, good = 0;
  // Record numbers run from 1 through recordCount() inclusive.
  for (uint32_t r = 1; r <= t->recordCount(); ++r) {
    Record rec = t->read(r);
    for (int f = 0; f < t->fieldCount(); ++f) {
      if (!t->field(f).isMemo()) continue;
      // Each memo value is read on its own, so a CorruptFileError loses only that value and
      // reading goes on with the next field and record.
      try {
        rec.text(f);
        ++good;
      } catch (const CorruptFileError&) {
        ++bad;
      }
    }
  }
  // The fixture has at least one broken pointer, but readable memos still outnumber broken ones.
  EXPECT_GE(bad, 1);
  EXPECT_GT(good, bad);
}

TEST(ForeignFiles, SeeksOnIntegerAndNullableKeys) {
  QV_SKIP_WITHOUT_FIXTURES();
  struct Case {
    const char* table;
    const char* tag;
    const char* field;
  } cases[] = {
      {"vfp-payments/payments.dbf", "PRIMARYKEY", "PAYMENTID"},
      {"vfp-payments/payments.dbf", "PROJECTID", "PROJECTID"},
      {"vfp-xs-employees/employees.dbf", "PRIMARYKEY", "EMPLOYEEID"},
      {"vfp-xs-employees/employees.dbf", "LASTNAME", "LASTNAME"},
      {"vfp-xs-employees/employees.dbf", "POSTALCODE", "POSTALCODE"},
  };
  for (const Case& k : cases) {
    auto t = Table::open(realWorld(k.table), OpenMode::SharedReadOnly);
    Environment env;
    Cursor c(*t, env);
    c.setOrder(k.tag);
    for (uint32_t r = 1; r <= t->recordCount(); ++r) {
      std::string value = t->read(r).text(k.field);
      // Empty field values are not sought.
      if (value.empty()) continue;
      // The field's text is passed to seek as a user would type it, whether the tag's key is an
      // integer, a nullable field or characters.
      ASSERT_TRUE(c.seek(value)) << k.table << " " << k.tag << " " << value;
      // For tags with duplicate keys the found record may differ from r, so only the field value
      // is compared.
      EXPECT_EQ(t->read(c.recno()).text(k.field), value);
    }
    // 99999 is taken as a value none of these tags holds.
    EXPECT_FALSE(c.seek("99999")) << k.table << " " << k.tag;
    // checkIndexes returns a list of problems, and an empty list means every tag agrees with the
    // records.
    EXPECT_EQ(checkIndexes(*t), std::vector<std::string>{}) << k.table;
  }
}

TEST(ForeignFiles, DescendingTagsWalkFromTheTop) {
  QV_SKIP_WITHOUT_FIXTURES();
  auto t = Table::open(realWorld("foxpro2-cb-example/EXAMPLE.DBF"), OpenMode::SharedReadOnly);
  Environment env;
  // Deleted records stay visible, so the walk must cover every record.
  env.deleted = false;
  Cursor c(*t, env);
  c.setOrder("CLASS_LIST");
  std::vector<uint32_t> order = walk(c);
  ASSERT_EQ(order.size(), t->recordCount());
  // Each grade must be no smaller than the next one, meaning the tag runs from the highest grade
  // down.
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_GE(t->read(order[i - 1]).value(t->fieldIndex("GRADE")).number,
              t->read(order[i]).value(t->fieldIndex("GRADE")).number);
  // A seek stands on the first match in the tag's own order.
  std::string grade = t->read(order[1]).text("GRADE");
  ASSERT_TRUE(c.seek(grade));
  EXPECT_EQ(t->read(c.recno()).text("GRADE"), grade);
  ASSERT_TRUE(c.previous());
  EXPECT_EQ(c.recno(), order[0]);
}

TEST(ForeignFiles, TagsOutsideWhatTheEngineComputesAreNamed) {
  QV_SKIP_WITHOUT_FIXTURES();
  auto t = Table::open(realWorld("vfp-syspara/syspara.dbf"), OpenMode::SharedReadOnly);
  // A collated tag does not make the open fail.
  EXPECT_EQ(t->indexes().error(), "");
  Environment env;
  Cursor c(*t, env);
  c.setOrder("VARNAME");
  // Walking needs only the stored keys, so the PINYIN tag can still be walked in full.
  EXPECT_EQ(walk(c).size(), t->recordCount());
  try {
    // A seek would need a key built under that collation, so it throws with an error naming
    // PINYIN.
    c.seek("X");
    FAIL() << "a seek on a PINYIN tag was answered";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("PINYIN"), std::string::npos) << e.what();
  }
  std::vector<std::string> problems = checkIndexes(*t);
  ASSERT_EQ(problems.size(), 1u);
  // The collated tag is reported as not checked, not as a mismatch.
  EXPECT_NE(problems[0].find("not checked"), std::string::npos) << problems[0];
}

TEST(ForeignFiles, CheckFindsAStaleKeyInAUniqueTag) {
  TempDir dir;
  const std::string dbf = dir.file("u.dbf");
  Table::create(dbf, parseFieldList("NAME:C:10"));
  {
    auto t = Table::open(dbf);
    // Ann is both record 1 and record 3.
    for (const char* n : {"Ann", "Bob", "Ann", "Cy"}) {
      Record r = t->blankRecord();
      r.setText("NAME", n);
      t->append(r);
    }
    ASSERT_TRUE(t->indexes().createTag("NAME", "NAME"));
  }
  // Make the tag UNIQUE and drop the second Ann, as FoxPro's UNIQUE tag has it.
  {
    auto t = Table::open(dbf);
    IndexTag& tag = t->indexes().order(1);
    std::string key;
    // keyOf builds record 3's key from its raw bytes; it returns false for a record the tag does
    // not take.
    ASSERT_TRUE(tag.keyOf(*t, t->rawRecord(3), 3, key));
    // Only the key paired with record 3 is removed, so the tag keeps Ann for record 1 alone.
    ASSERT_TRUE(tag.tree->remove(key.data(), 3));
    uint32_t header = tag.tree->headerOffset();
    // The table is closed before its CDX is edited directly on disk.
    t.reset();
    std::string cdx = qvtest::readFile(dir.file("u.cdx"));
    // Byte 14 of the tag header holds the option bits; OR sets the unique bit and keeps the
    // others.
    cdx[header + 14] = char(cdx[header + 14] | kOptionUnique);
    qvtest::writeFile(dir.file("u.cdx"), cdx);
  }
  {
    auto t = Table::open(dbf, OpenMode::SharedReadOnly);
    // Under the unique option, one entry for the two Anns counts as correct.
    EXPECT_EQ(checkIndexes(*t), std::vector<std::string>{});
  }
  // Another program changes a name without telling the index.
  std::string table = qvtest::readFile(dbf);
  std::size_t at = table.find("Bob");
  ASSERT_NE(at, std::string::npos);
  // Bea has the same length as Bob, so the record layout is unchanged while the index still holds
  // BOB.
  patch(dbf, at, "Bea");
  auto t = Table::open(dbf, OpenMode::SharedReadOnly);
  std::vector<std::string> problems = checkIndexes(*t);
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].find("differs from its expression's value"), std::string::npos) << problems[0];
}

TEST(ForeignFiles, DBaseIVIndexFlagAndUncompressedIdxFiles) {
  QV_SKIP_WITHOUT_FIXTURES();
  auto client = Table::open(realWorld("dbase4-client/client.dbf"), OpenMode::SharedReadOnly);
  // The table header's index bit is read as pointing to an MDX, so the open looks for no CDX and
  // reports no error.
  EXPECT_EQ(client->indexes().error(), "");  // its header bit announces an MDX, not a CDX

  // FoxBASE's uncompressed IDX files (older than the table: they hold 41 and
  // 74 of its 90 records): walked in their key order and searched.
  auto setpath = Table::open(realWorld("vfp-setpath/setpath.DBF"), OpenMode::SharedReadOnly);
  struct Case {
    const char* file;
    std::size_t entries;
  } cases[] = {{"vfp-setpath/xx.IDX", 41}, {"vfp-setpath/_tmp_ath.IDX", 74}};
  for (const Case& k : cases) {
    // openStandalone returns the order number the new IDX gets in the set.
    int order = setpath->indexes().openStandalone(realWorld(k.file));
    IndexTag& tag = setpath->indexes().order(order);
    std::vector<std::pair<std::string, uint32_t>> stored;
    tag.tree->walk([&](const char* key, uint32_t recno) {
      // Keys are not NUL-terminated, so each is copied at the tag's key length.
      stored.emplace_back(std::string(key, tag.keyForm.length), recno);
    });
    ASSERT_EQ(stored.size(), k.entries) << k.file;  // the walk also checks the order of the keys
    Environment env;
    env.deleted = false;
    Cursor c(*setpath, env);
    c.setOrder(order);
    std::vector<uint32_t> records = walk(c);
    ASSERT_EQ(records.size(), stored.size()) << k.file;
    // The cursor's walk must visit records in exactly the order the IDX stores them.
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i], stored[i].second) << k.file;
    // The middle key with its trailing spaces removed, so the seek matches on a prefix of the
    // stored key.
    std::string text = stored[stored.size() / 2].first;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    ASSERT_TRUE(c.seek(text)) << k.file;
    const std::size_t at = std::size_t(std::find(records.begin(), records.end(), c.recno()) - records.begin());
    ASSERT_LT(at, stored.size());
    // The found record's key must begin with the sought text.
    EXPECT_EQ(stored[at].first.substr(0, text.size()), text);
    // The table was opened SharedReadOnly, so adding a key throws.
    EXPECT_THROW(setpath->indexes().addKey(order, 1), Error);  // read only
  }
}
