// Benchmark of the import and export loops on synthetic address records,
// beside SQLite 3 doing the same work:
//   a CSV import into a new address file with its 26 tags, against
//   sqlite3's .import into a new table plus 26 expression indexes;
//   a text export of every record in last-name order, against sqlite3's CSV
//   output of the same rows in the same order;
//   a DBF import (the address file copied out as DBF, imported again).
// Each step runs in a child process; the peak memory is that child's.
// Usage: import_bench [RECORDS] [FOLDER]
#include <cstdio>

#include "bench_support.h"
#include "data/address_file.h"
#include "data/address_layout.h"
#include "tools/ascii_import.h"
#include "tools/copy_out.h"
#include "tools/dbf_import.h"
#include "tools/import_targets.h"
#include "xbase/cursor.h"

using namespace qvbench;

namespace {

// The same keys as the 26 tags, as SQLite expressions over the imported text.
const char* kSqlIndexes[] = {
    "upper(LNAME||FNAME)", "upper(LNAME)||upper(FNAME)", "upper(FNAME)", "upper(TITLE)", "upper(ORG)",
    "upper(STREET)", "upper(STREET2)", "upper(CITY||STATE)", "upper(STATE)", "upper(ZIP)", "upper(COUNTRY)",
    "upper(PHONE)", "upper(PHONE2)", "upper(EMAIL)", "upper(FAX)", "upper(USER1)", "upper(USER2)", "upper(DATE)",
    "upper(TAG)", "upper(CODES)", "upper(PREFIX)", "upper(MIDDLE)", "ISDEL='D'", "upper(STATE||ZIP)", "ISDEL",
    "ISDEL<>'T'",
};

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  BenchSetup setup(argc, argv);
  const long records = setup.records;
  const std::string csv = setup.file("addresses.csv");
  const std::string dbf = setup.file("ADD0001.DBF");
  const std::string db = setup.file("address.sqlite");
  generateCsv(csv, records);
  std::printf("CSV: %.1f MiB\n", double(std::filesystem::file_size(csv)) / (1 << 20));

  // --- ours: CSV into a new address file, tags included
  Measure ours = inChild([&] {
    data::createAddressFile(dbf, data::defaultFieldWidths());
    auto table = xbase::Table::open(dbf);
    auto start = std::chrono::steady_clock::now();
    tools::dropIndexForImport(*table);
    std::vector<std::string> columns(std::begin(kColumns), std::end(kColumns));
    tools::ImportCounts counts = tools::importRows(*table, csv, {}, columns, {});
    const double loop = since(start);
    start = std::chrono::steady_clock::now();
    tools::rebuildAddressTags(*table, {});
    char out[160];
    std::snprintf(out, sizeof out, "%u records, the loop %.2f s, the 26 tags %.2f s", counts.imported, loop, since(start));
    return std::string(out);
  });
  report("CSV import + 26 tags", records, ours);
  std::printf("    (%s)\n", ours.output.c_str());

  // --- SQLite: .import into a new table, then 26 expression indexes
  std::string schema = "CREATE TABLE t(";
  for (std::size_t i = 0; i < std::size(kColumns); ++i) schema += std::string(i ? "," : "") + kColumns[i] + " TEXT";
  schema += ");";
  std::string indexes;
  for (std::size_t i = 0; i < std::size(kSqlIndexes); ++i)
    indexes += "CREATE INDEX i" + std::to_string(i) + " ON t(" + kSqlIndexes[i] + ");";
  std::filesystem::remove(db);
  Measure sql = run({"sqlite3", db, schema, ".mode csv", ".import " + csv + " t", indexes});
  report("sqlite3 .import + 26 indexes", records, sql);

  // --- text export of every record in last-name order
  const std::string text = setup.file("export.txt");
  Measure exportOurs = inChild([&] {
    auto table = xbase::Table::open(dbf, xbase::OpenMode::SharedReadOnly);
    xbase::Environment env;
    xbase::Cursor view(*table, env);
    view.setOrder("LNAME");
    view.setQuery("!ISDEL");
    return std::to_string(tools::copyToText(view, text, {}).copied);
  });
  report("text export (LNAME order)", records, exportOurs);
  std::printf("    (%s lines, %.1f MiB)\n", exportOurs.output.c_str(), double(std::filesystem::file_size(text)) / (1 << 20));
  Measure exportSql = run({"sqlite3", db, ".mode csv", ".once " + setup.file("sqlite.csv"),
                           "SELECT PREFIX,FNAME,MIDDLE,LNAME,TITLE,ORG,STREET,STREET2,CITY,STATE,ZIP,COUNTRY,PHONE,"
                           "PHONE2,EMAIL,FAX,DATE,USER1,USER2,CODES FROM t WHERE ISDEL<>'T' "
                           "ORDER BY upper(LNAME)||upper(FNAME);"});
  report("sqlite3 CSV output (same order)", records, exportSql);

  // --- DBF import: the file copied out as DBF, imported into a new address file
  const std::string copy = setup.file("COPY.DBF");
  inChild([&] {
    auto table = xbase::Table::open(dbf, xbase::OpenMode::SharedReadOnly);
    xbase::Environment env;
    xbase::Cursor view(*table, env);
    return std::to_string(tools::copyToDbf(view, copy, {}).copied);
  });
  const std::string second = setup.file("ADD0002.DBF");
  Measure dbfImport = inChild([&] {
    data::createAddressFile(second, data::defaultFieldWidths());
    auto table = xbase::Table::open(second);
    auto source = xbase::Table::open(copy, xbase::OpenMode::SharedReadOnly);
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> match = tools::guessDbfMatch(*source, tools::dbfTargets(*table));
    tools::dropIndexForImport(*table);
    tools::ImportCounts counts = tools::importDbf(*table, *source, match, {});
    const double loop = since(start);
    start = std::chrono::steady_clock::now();
    tools::rebuildAddressTags(*table, {});
    char out[160];
    std::snprintf(out, sizeof out, "%u records, the loop %.2f s, the 26 tags %.2f s", counts.imported, loop, since(start));
    return std::string(out);
  });
  report("DBF import + 26 tags", records, dbfImport);
  std::printf("    (%s)\n", dbfImport.output.c_str());

  std::printf("import: %.2fx sqlite3; text export: %.2fx sqlite3 (higher is faster)\n", sql.seconds / ours.seconds,
              exportSql.seconds / exportOurs.seconds);
  return 0;
}
