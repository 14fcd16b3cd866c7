// What every import shares: how a run ended and the message that reports
// it, and the frame around the record loop (the index file removed before,
// the 26 tags rebuilt after, whatever happened). The loops report through an
// xbase::Progress (a window's, or none); a cancel stops them after the
// record in hand.
#pragma once

#include <cstdint>
#include <string>

#include "xbase/progress.h"
#include "xbase/table.h"

namespace tools {

struct ImportCounts {
  enum class End { Complete, Cancelled, ReadError, WriteError };
  End end = End::Complete;
  uint32_t imported = 0;       // records posted
  std::size_t approximated = 0;  // characters stored in their closest form
  std::size_t skipped = 0;       // damaged input the loop passed over (vCards)
  std::size_t shortened = 0;     // values longer than their field, cut to fit
  uint32_t firstShortenedRecord = 0;  // the first of them: its record (1 = the first imported)
  std::string firstShortenedField;    // and its field
  std::string readFault;  // what could not be read from the source (naming its file), when known
  std::size_t unclosedQuotes = 0;    // text lines with a quote never closed (the rest of the line one value)
  long firstUnclosedQuoteLine = 0;   // the first of them: its line in the file (1 = the first)
  std::string writeFault; // what could not be written to the data file, when known (the engine's words)
};

// The closing message the user sees, with a line for characters stored in
// their closest form, one for values shortened to fit their fields, one for
// damaged entries passed over and one for lines with an unclosed quote, when any.
std::string importMessage(const ImportCounts& counts);

// Before the loop: closes the table's indexes and deletes the index file of
// order 1 (or the production index), so that appending updates no tag.
void dropIndexForImport(xbase::Table& table);

// After the loop: builds the 26 tags (BuildAddressIndexes), `progress`
// counting over all of them. The tags are built to the end, as their loss
// would leave the file unusable: whoever shows `progress` lets nobody cancel
// it. False when the tags could not be built.
bool rebuildAddressTags(xbase::Table& table, xbase::Progress* progress = nullptr);

// After a write failed during an import's bulk append: writes what it can
// of the rest, marks the run a write error, and counts as imported only the
// records the file's header on disk holds beyond the `before` it had.
void endFailedImport(xbase::Table& destination, uint32_t before, ImportCounts& counts, const std::string& fault = {});

// The record every import starts from: blank, with ISDEL false (not deleted).
xbase::Record importedRecordTemplate(const xbase::Table& table);

}  // namespace tools
