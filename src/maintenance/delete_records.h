// "Delete Records": marking the records of a choice deleted (ISDEL set and
// the engine's deletion mark), or emptying the whole file.
#pragma once

#include <string>

#include "change_journal.h"
#include "xbase/progress.h"
#include "xbase/table.h"

namespace maintenance {

enum class DeleteScope { All, Filtered, NotFiltered };

// The condition the records to mark meet: the filter, ".not.(" + filter +
// ")", or none (every record).
std::string deletionCondition(DeleteScope scope, const std::string& filter);

// How many records deleteRecords() would delete: all the file holds, or
// those meeting the condition that are not marked deleted yet. Throws
// xbase::Error for a filter that does not compile.
uint32_t recordsToDelete(const xbase::Table& table, DeleteScope scope, const std::string& filter);

// With DeleteScope::All the file is emptied (zap) and the count is the
// number of records it held; a journal keeps the file as it was first. Otherwise each record meeting the
// condition that does not carry the deletion mark yet gets both marks.
// Throws xbase::Error for a filter that does not compile.
BulkOutcome deleteRecords(xbase::Table& table, DeleteScope scope, const std::string& filter,
                          xbase::Progress* progress = nullptr, ChangeJournal* journal = nullptr);

// "Deleted " + count + " records"
std::string deletedText(uint32_t count);
extern const char* const kOptimumSpaceText;

}  // namespace maintenance
