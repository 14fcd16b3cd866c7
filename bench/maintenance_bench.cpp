// Benchmark of the maintenance checks on synthetic address records, beside
// SQLite 3 doing the same work on the same rows already in its table:
//   `quillvane check --duplicates name` and `street` (the whole run, start-up
//   included) against a GROUP BY with HAVING count(*) > 1;
//   `--state-zip` against a lookup in the state table with a range test;
//   `--zip-counts` against a GROUP BY on the first five characters;
//   a search and replace on one field against an UPDATE;
//   `--duplicates similar` alone (no SQL counterpart);
//   the duplicate check's window (name and similar) against the command;
//   the ZIP count report of 40,000 distinct ZIPs made into a preview stream.
// Each step runs in a child process. Usage: maintenance_bench [RECORDS] [FOLDER]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench_support.h"
#include "data/address_file.h"
#include "data/data_set.h"
#include "maintenance/dup_check_window.h"
#include "maintenance/search_replace.h"
#include "maintenance/zip_count.h"
#include "maintenance/zip_report.h"
#include "print/page_stream.h"
#include "print/print_job.h"
#include <QApplication>
#include <QGuiApplication>
#include "xbase/table.h"

using namespace qvbench;

namespace {

// Prints the two measures one after the other, then the speed ratio as sqlite's seconds over ours,
// so above 1 means quillvane was faster: 3.0 s against 1.5 s prints 2.00x; sqlite's output is cut
// to 60 characters.
void compare(const char* what, long records, const Measure& ours, const Measure& sql) {
  report((std::string(what) + " (quillvane)").c_str(), records, ours);
  std::printf("    %s", ours.output.c_str());
  report((std::string(what) + " (sqlite3)").c_str(), records, sql);
  std::printf("    %s    quillvane %.2fx sqlite3 (higher is faster); cpu %.2f s against %.2f s\n",
              sql.output.substr(0, 60).c_str(), sql.seconds / ours.seconds, ours.cpuSeconds, sql.cpuSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  BenchSetup setup(argc, argv);
  const long records = setup.records;
  // The children look for DATA and SYSDATA under the folder named by QUILLVANE_HOME, which is set
  // to this same folder below.
  std::filesystem::create_directories(setup.file("DATA"));
  std::filesystem::create_directories(setup.file("SYSDATA"));
  // Overwriting keeps a rerun in an existing folder from failing on files already copied.
  for (const char* f : {"CSZ.DBF", "CSZ.CDX"})
    std::filesystem::copy_file(std::string(QV_SYSDATA) + "/" + f, setup.file(std::string("SYSDATA/") + f),
                               std::filesystem::copy_options::overwrite_existing);
  // Set before the first run so every child process inherits both variables.
  setenv("QUILLVANE_HOME", setup.folder.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string csv = setup.file("addresses.csv");
  const std::string dbf = setup.file("DATA/ADD0001.DBF");
  const std::string db = setup.file("address.sqlite");
  generateCsv(csv, records);
  // Only the empty file with its fields is made here; append-csv then loads the same CSV that
  // sqlite imports, so both sides hold the same rows.
  if (!data::createAddressFile(dbf, data::defaultFieldWidths())) return 1;
  run({QVDBF_PATH, "append-csv", dbf, csv});

  // One TEXT column per entry of kColumns, in their order, so the CSV's columns line up when
  // sqlite imports it.
  std::string schema = "CREATE TABLE t(";
  for (std::size_t i = 0; i < std::size(kColumns); ++i) schema += std::string(i ? "," : "") + kColumns[i] + " TEXT";
  schema += "); CREATE TABLE csz(NAME TEXT, STATE TEXT, LOW_ZIP TEXT, HIGH_ZIP TEXT); CREATE INDEX cszstate ON csz(STATE);";
  // Removing the old database keeps CREATE TABLE from failing when the folder is reused.
  std::filesystem::remove(db);
  run({"sqlite3", db, schema, ".mode csv", ".import " + csv + " t", ".import --skip 1 " QV_RESOURCES "/csz.csv csz"});

  const std::string q = QUILLVANE_PATH;
  // sum(c - 1) counts every record past the first of each group: a group of three names gives 2,
  // matching a count of duplicates rather than of groups.
  compare("duplicates, last + first", records,
          run({q, "check", "--file", dbf, "--duplicates", "name"}),
          run({"sqlite3", db,
               "SELECT sum(c - 1) FROM (SELECT count(*) c FROM t WHERE ISDEL<>'T' AND LNAME<>'' "
               "GROUP BY upper(LNAME), upper(FNAME) HAVING count(*) > 1);"}));
  // The window's check fills its grid through the temporary index: within
  // twice the command's time, however many pairs it finds.
  const Measure nameCommand = run({q, "check", "--file", dbf, "--duplicates", "name"});
  // For the name kind, the command's time measured just above is reused rather than run again.
  for (const char* kind : {"name", "similar"}) {
    const bool similarKind = std::string(kind) == "similar";
    // The window needs a QApplication, so it is built inside the child; the Measure covers the
    // whole child, start-up included.
    Measure window = inChild([&] {
      int qargc = 1;
      char name[] = "maintenance_bench";
      char* qargv[] = {name, nullptr};
      QApplication app(qargc, qargv);
      xbase::Environment env;
      data::DataSet dataSet(env);
      dataSet.declare(data::DataSet::addressRecordView());
      if (!dataSet.openTableFile(dbf)) return std::string("cannot open\n");
      // Leaves deleted records out, as the SQL side does with ISDEL<>'T'.
      dataSet.cursor().setQuery("!ISDEL");
      dataSet.first();
      maintenance::TDupCheck check(dataSet, {});
      (similarKind ? check.rbSimilar : check.rbName)->setChecked(true);
      // Only the button's work is timed here, so the fill time in the output excludes opening the
      // table.
      const auto start = std::chrono::steady_clock::now();
      check.PerformButtonClick();
      const double fill = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return check.StatusLabel->text().toStdString() + ", " + std::to_string(check.Results->Grid->model()->rowCount()) +
             " rows in the grid, filled in " + std::to_string(fill) + " s\n";
    });
    const Measure command = similarKind ? run({q, "check", "--file", dbf, "--duplicates", "similar"}) : nameCommand;
    report((std::string("duplicate window, ") + kind).c_str(), records, window);
    // Here the ratio is window over command, so lower is better, unlike compare.
    std::printf("    %s    window %.2fx the command's %.2f s (goal at most 2x)\n", window.output.c_str(),
                window.seconds / command.seconds, command.seconds);
  }
  // Streets are grouped on their first 30 characters, upper-cased.
  compare("duplicates, street", records,
          run({q, "check", "--file", dbf, "--duplicates", "street"}),
          run({"sqlite3", db,
               "SELECT sum(c - 1) FROM (SELECT count(*) c FROM t WHERE ISDEL<>'T' AND STREET<>'' "
               "GROUP BY upper(substr(STREET,1,30)) HAVING count(*) > 1);"}));
  // Counts records whose ZIP falls in no range listed for their state; BETWEEN compares the ZIPs
  // as text.
  compare("state and zip", records,
          run({q, "check", "--file", dbf, "--state-zip"}),
          run({"sqlite3", db,
               "SELECT count(*) FROM t WHERE t.ISDEL<>'T' AND t.STATE<>'' AND t.ZIP<>'' AND NOT EXISTS "
               "(SELECT 1 FROM csz WHERE csz.STATE = t.STATE AND t.ZIP BETWEEN csz.LOW_ZIP AND csz.HIGH_ZIP);"}));
  // Both sides write their counts to a file: .once sends the next query's output to sqlite's file.
  compare("zip counts", records,
          run({q, "check", "--file", dbf, "--zip-counts", "--csv", setup.file("zips.csv")}),
          run({"sqlite3", db, ".once " + setup.file("sqlzips.csv"),
               "SELECT substr(ZIP,1,5), count(*) FROM t WHERE ISDEL<>'T' GROUP BY upper(substr(ZIP,1,5)) ORDER BY 1;"}));
  // This changes the DBF itself, so the similar check run after it sees the replaced city names.
  Measure replace = inChild([&] {
    auto table = xbase::Table::open(dbf);
    maintenance::ReplaceRequest request;
    request.field = "CITY";
    request.search = "Springfield";
    request.replacement = "Springfeld";
    maintenance::BulkOutcome o = maintenance::searchAndReplace(*table, request, "");
    return "Replaced " + std::to_string(o.records) + " records\n";
  });
  compare("search and replace, CITY", records, replace,
          run({"sqlite3", db, "UPDATE t SET CITY='Springfeld' WHERE CITY='Springfield'; SELECT changes();"}));
  // The similar check has no SQL counterpart, so it is reported on its own.
  Measure similar = run({q, "check", "--file", dbf, "--duplicates", "similar"});
  report("similar names and addresses", records, similar);
  std::printf("    %s", similar.output.c_str());

  Measure preview = inChild([&] {
    int qargc = 1;
    char name[] = "maintenance_bench";
    char* qargv[] = {name, nullptr};
    QGuiApplication app(qargc, qargv);
    maintenance::ZipCounter counter;
    // Values run 10000, 10002, … up to 89998, each distinct and five digits long, so the report
    // holds 40,000 lines.
    for (int i = 0; i < 40000; ++i) counter.add(std::to_string(10000 + i * 2));
    const std::vector<std::string> lines = counter.lines();
    print::PrintJob job;
    job.setPaper(maintenance::zipReportSheet());
    job.onPrint = [&](print::Canvas& canvas) { maintenance::printZipReport(canvas, lines); };
    print::PageStream stream;
    // The pages are kept in a stream in memory, as the preview does; no PDF is written.
    job.runToStream(stream);
    return std::to_string(stream.pageCount()) + " pages\n";
  });
  // 40000 is passed as the record count, since this step reads no records.
  report("zip report of 40,000 ZIPs, preview", 40000, preview);
  std::printf("    %s", preview.output.c_str());
  return 0;
}
