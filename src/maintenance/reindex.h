// Rebuilding indexes: the open address file (its marked records packed out,
// its 26 tags built anew) and the six system tables of SYSDATA (each
// opened exclusively, packed and given its one tag; a table that fails is
// passed over and the next one done).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "xbase/progress.h"
#include "xbase/table.h"

namespace maintenance {

// The stages of an address file's rebuild, as its window shows them.
extern const char* const kCleaningText;    // "Cleaning out old deleted records"
extern const char* const kRebuildingText;  // "Rebuilding indexes"

// Packs the table and writes its tags anew (the 26 of an address file and
// any of the user's own). `stage` hears each stage's text first. False when
// it failed; the table is then as it was, or packed with its index marked
// out of step for the next rebuild. With `packDeleted` false the deleted
// records stay (a bulk change cut short can still bring them back) and
// only the tags are written.
bool rebuildAddressFile(xbase::Table& table, xbase::Progress* progress = nullptr,
                        const std::function<void(const char* stageText, int gaugeFrom, int gaugeTo)>& stage = {},
                        std::string* failure = nullptr, bool packDeleted = true);

struct SystemIndexJob {
  const char* status;      // "Rebuilding Letters File indexes"
  const char* table;       // "LETTER"
  const char* tag;         // "DESCRIPT"
  const char* expression;  // "UPPER(DESCRIPT)"
};
extern const std::array<SystemIndexJob, 6> kSystemIndexJobs;

// Rebuilds each system table found in `sysdataFolder`; `status` hears each
// job's text before it starts. Returns the tables that could not be
// rebuilt (missing, held by another window, damaged), in job order.
std::vector<std::string> rebuildSystemIndexes(const std::string& sysdataFolder, xbase::Progress* progress = nullptr,
                                              const std::function<void(const SystemIndexJob&, std::size_t)>& status = {});

}  // namespace maintenance
