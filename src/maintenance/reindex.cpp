/*
 * Rebuilds indexes in two ways. rebuildAddressFile works on an already open address table: it
 * reads the user's tags, drops an unreadable index, optionally packs, then writes the production
 * index. rebuildSystemIndexes runs the fixed job list in order; for each job it opens the SYSDATA
 * table exclusively, deletes its production index, packs it and creates its one tag. Callbacks
 * hear each stage first, and failures come back as false with the engine's message, or as the
 * names of the tables that failed.
 */
#include "reindex.h"

#include "data/address_file.h"
#include "platform/home.h"
#include "xbase/error.h"
#include "xbase/index_set.h"

namespace maintenance {

const char* const kCleaningText = "Cleaning out old deleted records";
const char* const kRebuildingText = "Rebuilding indexes";

// The job order here is the order in which the tables are rebuilt and in which failures are
// listed; ".DBF" is added to each table name when it is opened.
const std::array<SystemIndexJob, 6> kSystemIndexJobs = {{
    {"Rebuilding Letters File indexes", "LETTER", "DESCRIPT", "UPPER(DESCRIPT)"},
    {"Rebuilding Label File indexes", "LABEL", "DESCRIPT", "UPPER(DESCRIPT)"},
    {"Rebuilding State/Province File indexes", "CSZ", "STATE", "UPPER(STATE)"},
    {"Rebuilding Label Setup File indexes", "LBLTPL", "DESCRIPT", "UPPER(descript)"},
    {"Rebuilding Envelope File indexes", "ENVELOPE", "DESCRIPT", "UPPER(descript)"},
    {"Rebuilding Report File indexes", "REPORT", "DESCRIPT", "UPPER(descript)"},
}};

bool rebuildAddressFile(xbase::Table& table, xbase::Progress* progress,
                        const std::function<void(const char*, int, int)>& stage, std::string* failure,
                        bool packDeleted) {
  try {
    // The user's own tags survive the rebuild; read them before the old
    // index goes.
    std::vector<xbase::TagSpec> tags = data::addressIndexTags(table);
    // An index that cannot be read is about to be written anew; it goes
    // first, or the pack would refuse to leave it behind.
    if (!table.indexes().error().empty()) table.indexes().deleteProduction();
    if (packDeleted) {
      // The pack gets the first tenth of the gauge (0 to 10) and the tags the rest; without a pack
      // the tags take the whole 0 to 100.
      if (stage) stage(kCleaningText, 0, 10);
      // A pack that returns false ends the rebuild before any tag is written, and `failure` stays
      // untouched, since only a thrown xbase::Error fills it.
      if (!table.pack(progress, false)) return false;
    }
    if (stage) stage(kRebuildingText, packDeleted ? 10 : 0, 100);
    return table.indexes().writeProduction(tags, progress);
  } catch (const xbase::Error& e) {
    if (failure) *failure = e.what();
    return false;
  }
}

std::vector<std::string> rebuildSystemIndexes(const std::string& sysdataFolder, xbase::Progress* progress,
                                              const std::function<void(const SystemIndexJob&, std::size_t)>& status) {
  std::vector<std::string> failed;
  for (std::size_t i = 0; i < kSystemIndexJobs.size(); ++i) {
    const SystemIndexJob& job = kSystemIndexJobs[i];
    if (status) status(job, i);
    try {
      auto table = xbase::Table::open(platform::pathNoCase(sysdataFolder, std::string(job.table) + ".DBF"),
                                      xbase::OpenMode::Exclusive);
      table->indexes().deleteProduction();
      // A failed pack or any thrown error records the table's name and the loop goes on: if LETTER
      // is missing, open throws, "LETTER" is listed and LABEL is tried next.
      if (!table->pack(progress)) {
        failed.push_back(job.table);
        continue;
      }
      table->indexes().createTag(job.tag, job.expression, progress);
    } catch (const xbase::Error&) {
      failed.push_back(job.table);
    }
  }
  return failed;
}

}  // namespace maintenance
