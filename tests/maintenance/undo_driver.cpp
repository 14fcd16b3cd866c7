// A bulk change and its undo as separate runs, for the checks that kill a
// run or fill its disk (undo_crash_check.py, bench/run_undo_kills.sh):
//   undo_driver make FILE N        an address file of N records
//   undo_driver replace FILE STORE  "e" -> "y" in Last Name, kept in STORE
//   undo_driver undo FILE STORE     what the next start does: read the
//                                   store, rebuild an interrupted index,
//                                   undo
// Each run ends without clean-up of the store (as the program keeps it
// while it runs); exit 0, or 2 with the reason.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/address_file.h"
#include "maintenance/reindex.h"
#include "maintenance/search_replace.h"
#include "maintenance/undo_store.h"
#include "xbase/error.h"
#include "xbase/table.h"

namespace {

[[noreturn]] void leave(int code) {
  std::fflush(stdout);
  std::_Exit(code);
}

int make(const std::string& file, uint32_t n) {
  if (!data::createAddressFile(file, data::defaultFieldWidths())) return 2;
  auto table = xbase::Table::open(file);
  static const char* const names[] = {"Lee", "Smith", "Greene", "Baker", "Ortiz", "Keller", "Nguyen", "Webb"};
  table->beginBulk();
  for (uint32_t i = 1; i <= n; ++i) {
    xbase::Record r = table->blankRecord();
    r.setText("ISDEL", "F");
    r.setText("LNAME", std::string(names[(i * 7) % 8]) + std::to_string(i % 977));
    r.setText("FNAME", "Pat" + std::to_string(i % 31));
    r.setText("STREET", std::to_string(i) + " Elm Street");
    r.setText("CITY", i % 3 ? "Erie" : "Boston");
    r.setText("STATE", "PA");
    r.setText("ZIP", std::to_string(15000 + i % 900));
    table->append(r);
  }
  table->endBulk();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: undo_driver make FILE N | replace FILE STORE | undo FILE STORE\n");
    return 2;
  }
  const std::string command = argv[1], file = argv[2];
  try {
    if (command == "make") return make(file, uint32_t(std::strtoul(argv[3], nullptr, 10)));
    auto* undo = new maintenance::UndoStore(argv[3]);  // kept whatever happens: never destroyed
    if (command == "replace") {
      auto table = xbase::Table::open(file);
      maintenance::ReplaceRequest s;
      s.field = "LNAME";
      s.search = "e";
      s.contains = true;
      s.wholeField = false;
      s.replacement = "y";
      maintenance::BulkOutcome o;
      try {
        undo->begin(table->path(), "Search and Replace");
        o = maintenance::searchAndReplace(*table, s, "", nullptr, undo);
        undo->finish();
      } catch (const xbase::Error& e) {
        o.error = e.what();
      }
      table.reset();
      std::printf("%s\n", maintenance::replacedText(o.records).c_str());
      if (!o.error.empty()) std::printf("The replacing stopped: %s\n", o.error.c_str());
      leave(0);
    }
    if (command == "undo") {
      const std::string notice = undo->recover();
      if (!notice.empty()) std::printf("%s\n", notice.c_str());
      if (!undo->available(file)) {
        std::printf("nothing to undo\n");
        leave(0);
      }
      auto table = xbase::Table::open(file);
      if (table->indexOutOfStep()) {
        const uint32_t before = table->recordCount();
        std::string failure;
        if (!maintenance::rebuildAddressFile(*table, nullptr, {}, &failure) || table->recordCount() != before) {
          std::printf("rebuild failed: %s\n", failure.c_str());
          leave(2);
        }
      }
      const maintenance::BulkOutcome o = undo->undo(*table);
      table.reset();
      if (!o.error.empty()) {
        std::printf("The undo stopped: %s\n", o.error.c_str());
        leave(2);
      }
      std::printf("%s\n", maintenance::restoredText(o).c_str());
      leave(0);
    }
  } catch (const xbase::Error& e) {
    std::printf("%s\n", e.what());
    leave(2);
  }
  return 2;
}
