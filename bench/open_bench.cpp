// What opening an address file costs, now that the open makes sure its
// production index lists exactly the table's records: the whole open (26
// tags, the check walking the leaves of one tag), the check's walk alone,
// and the same walk over the tag with the longest keys for comparison; each
// with the files in the page cache and after dropping them from it.
//
// usage: open_bench [RECORDS] [FOLDER]     defaults: 1000000, a temporary folder
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "xbase/index_file.h"
#include "xbase/index_set.h"
#include "xbase/table.h"

namespace {

using namespace qvbench;

// Drops a file's pages from the page cache (they are clean), so that the
// next read comes from the disk.
void dropCached(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

double medianMs(int runs, const std::function<void()>& before, const std::function<void()>& work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    before();
    auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  BenchSetup setup(argc, argv);
  const std::string csv = setup.file("addresses.csv");
  const std::string dbf = setup.file("ADD0001.DBF");
  const std::string cdx = setup.file("ADD0001.CDX");
  generateCsv(csv, setup.records);
  run({QVDBF_PATH, "create-address", dbf});
  run({QVDBF_PATH, "append-csv", dbf, csv});

  auto nothing = [] {};
  auto uncache = [&] {
    dropCached(dbf);
    dropCached(cdx);
  };
  auto open = [&] {
    auto t = xbase::Table::open(dbf);
    if (t->indexOutOfStep()) std::fprintf(stderr, "the fresh index was judged out of step\n");
  };
  auto line = [&](const char* what, const std::function<void()>& work) {
    std::printf("%-44s %9.2f ms cached %9.2f ms uncached\n", what, medianMs(5, nothing, work), medianMs(5, uncache, work));
  };
  line("open (26 tags, index checked)", open);

  // The tags the check would and would not choose: shortest and longest keys.
  auto table = xbase::Table::open(dbf, xbase::OpenMode::SharedReadOnly);
  xbase::IndexFile& index = *table->indexes().production();
  std::size_t shortest = 0, longest = 0;
  for (std::size_t i = 0; i < index.tagCount(); ++i) {
    const uint16_t length = index.tag(i).tree->header().keyLength;
    if (length < index.tag(shortest).tree->header().keyLength) shortest = i;
    if (length > index.tag(longest).tree->header().keyLength) longest = i;
  }
  auto walk = [&](std::size_t i) {
    return [&, i] {
      uint64_t n = 0;
      index.tag(i).tree->forEachRecno([&](const uint32_t*, std::size_t count) { n += count; });
      if (n != uint64_t(table->recordCount())) std::fprintf(stderr, "walk of %s found %llu keys\n",
                                                            index.tag(i).name.c_str(), (unsigned long long)n);
    };
  };
  line(("walk of the checked tag " + index.tag(shortest).name + " (key " +
        std::to_string(index.tag(shortest).tree->header().keyLength) + " bytes)").c_str(),
       walk(shortest));
  line(("walk of tag " + index.tag(longest).name + " (key " +
        std::to_string(index.tag(longest).tree->header().keyLength) + " bytes)").c_str(),
       walk(longest));
  return 0;
}
