// Benchmark of "Tag All Filter Matches" on 200,000 synthetic address records
// in last-name order, with a filter that lets about 6,800 of them through:
// prints the time the tagging takes and how many it tagged, and for
// comparison the time of tagging them record by record through the data
// set (edit, write, post, back to the record, next), as the window once did.
//
// usage: tag_all_bench [RECORDS] [FOLDER]     defaults: 200000, a temporary folder
#include <ctime>

#include "bench_support.h"
#include "data/address_file.h"
#include "data/filters.h"
#include "platform/prompts.h"

using namespace qvbench;

int main(int argc, char** argv) {
  BenchSetup setup(argc, argv, 200000);
  const std::string csv = setup.file("addresses.csv");
  const std::string dbf = setup.file("ADD0001.DBF");
  generateCsv(csv, setup.records);
  if (!data::createAddressFile(dbf, data::defaultFieldWidths())) return 1;
  run({QVDBF_PATH, "append-csv", dbf, csv});
  run({QVDBF_PATH, "reindex", dbf});

  Measure m = inChild([&] {
    xbase::Environment env;
    data::DataSet set(env);
    bool indexValid = false;
    if (!data::openAddressFile(set, dbf, indexValid) || !indexValid) return std::string("open failed");
    set.cursor().setOrder("LNAME");
    data::FilterState filter;
    filter.values.entries[0] = "SMI;JO";  // last names Smith..., Jo... (4 of 23)
    filter.values.entries[8] = "IL;CA";   // two states of ten
    set.disableControls();
    uint32_t matches = data::applyFilter(filter, set.cursor(), "TAGID");
    set.first();
    set.enableControls();
    auto start = std::chrono::steady_clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    const std::clock_t oneByOneStart = std::clock();
    uint32_t oneByOne = 0;
    set.disableControls();
    for (bool more = set.first(); more && set.recno() != 0;) {
      const uint32_t current = set.recno();
      set.edit();
      set.setText("TAG", "OLDID");
      if (!set.post()) break;
      ++oneByOne;
      set.go(current);
      more = set.next();
    }
    set.enableControls();
    set.first();
    const double recordByRecord = seconds();
    const double recordByRecordCpu = double(std::clock() - oneByOneStart) / CLOCKS_PER_SEC;
    start = std::chrono::steady_clock::now();
    const std::size_t listed = set.cursor().viewSnapshot().size();
    const double listing = seconds();
    start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    uint32_t tagged = data::tagAllRecords(set, "TAGID", nullptr);
    const double onePass = seconds();
    const double onePassCpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    char buf[300];
    std::snprintf(buf, sizeof buf,
                  "tagging %u of %u records in view: %.3f s (processor time %.3f s); listing the view alone %.3f s"
                  " (%zu records)\nrecord by record through the data set: %u in %.3f s (processor time %.3f s)\n",
                  tagged, matches, onePass, onePassCpu, listing, listed, oneByOne, recordByRecord, recordByRecordCpu);
    return std::string(buf);
  });
  std::printf("%s", m.output.c_str());
  std::printf("peak memory %.1f MiB\n", double(m.maxRssKb) / 1024.0);
  return 0;
}
