/*
 * Holds the pieces the import loops share. A loop calls dropIndexForImport first and fills copies
 * of importedRecordTemplate. When a write fails, it calls endFailedImport. importMessage turns its
 * counts into text, and rebuildAddressTags writes the tags again.
 */
#include "import_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/address_file.h"
#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/index_set.h"
#include "platform/counted.h"

namespace tools {

namespace {

// Treats the fault as a full disk or quota when it contains the system's text for ENOSPC or
// EDQUOT.
bool diskFull(const std::string& fault) {
  for (int e : {ENOSPC, EDQUOT})
    if (fault.find(std::strerror(e)) != std::string::npos) return true;
  return false;
}

}  // namespace

// Notes after the first line are joined with "\r\n". For example, 3 shortened values, the first at
// record 12 in CITY, add "3 values were longer than their fields and were shortened (the first:
// record 12, CITY)."
std::string importMessage(const ImportCounts& counts) {
  const std::string n = platform::counted(counts.imported, "record");
  std::string text;
  switch (counts.end) {
    case ImportCounts::End::ReadError:
      text = counts.readFault.empty() ? "Unknown error reading ASCII file after importing " + n + "."
                                      : "Unable to read the source file after importing " + n + ": " + counts.readFault;
      break;
    case ImportCounts::End::WriteError:
      // A full disk is the user's to mend (room made, the import run again):
      // said as such, never as an unknown error.
      text = diskFull(counts.writeFault)
                 ? "The disk is full: unable to write to the data file after importing " + n + "."
                 : "Unknown error writing to data file after importing " + n + ".";
      break;
    case ImportCounts::End::Cancelled: text = "Import cancelled after importing " + n + "."; break;
    case ImportCounts::End::Complete: text = "Import complete. Imported " + n + "."; break;
  }
  if (counts.approximated)
    text += "\r\n" + platform::counted(counts.approximated, "character") +
            (counts.approximated == 1 ? " that this file cannot hold was stored in its closest form."
                                      : " that this file cannot hold were stored in their closest form.");
  if (counts.shortened)
    text += "\r\n" + std::to_string(counts.shortened) +
            (counts.shortened == 1 ? " value was longer than its field and was shortened (record "
                                   : " values were longer than their fields and were shortened (the first: record ") +
            std::to_string(counts.firstShortenedRecord) + ", " + counts.firstShortenedField + ").";
  if (counts.skipped)
    text += "\r\n" + platform::counted(counts.skipped, "damaged entry", "damaged entries") +
            (counts.skipped == 1 ? " was skipped." : " were skipped.");
  if (counts.unclosedQuotes == 1)
    text += "\r\nLine " + std::to_string(counts.firstUnclosedQuoteLine) +
            " has a quote that is never closed: it was imported as a record of its own, without the lines after it; check how "
            "its values were split.";
  else if (counts.unclosedQuotes > 1)
    text += "\r\n" + std::to_string(counts.unclosedQuotes) + " lines have a quote that is never closed (the first: line " +
            std::to_string(counts.firstUnclosedQuoteLine) +
            "): each was imported as a record of its own, without the lines after it; check how their values were split.";
  return text;
}

void dropIndexForImport(xbase::Table& table) {
  xbase::IndexSet& indexes = table.indexes();
  // An index missing or past reading is written anew after the import as
  // well: it goes now, or it would stop the first record being added.
  if (!indexes.error().empty()) {
    indexes.deleteProduction();
    return;
  }
  // Uses the file of order 1, or the production path if that file exists. With neither there is
  // nothing to remove. The indexes are closed before the file is removed.
  std::string file = indexes.orderFile(1);
  if (file.empty() && xbase::fileExists(indexes.productionPath())) file = indexes.productionPath();
  if (file.empty()) return;
  indexes.closeAll();
  std::remove(file.c_str());
}

bool rebuildAddressTags(xbase::Table& table, xbase::Progress* progress) {
  return data::buildAddressIndexes(table, progress);
}

namespace {

// The record count the file's header on disk says it holds (appends gathered
// in memory and not yet written do not count).
uint32_t recordsOnDisk(const std::string& dbfPath) {
  std::FILE* f = std::fopen(dbfPath.c_str(), "rb");
  if (!f) return 0;
  unsigned char header[8] = {};
  const bool ok = std::fread(header, 1, sizeof header, f) == sizeof header;
  std::fclose(f);
  if (!ok) return 0;
  // Bytes 4 to 7 of the header hold a little-endian count. For example, 0x10 0x27 0 0 gives 0x2710
  // = 10000. A missing or short file gives 0.
  return uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 | uint32_t(header[7]) << 24;
}

}  // namespace

void endFailedImport(xbase::Table& destination, uint32_t before, ImportCounts& counts, const std::string& fault) {
  counts.end = ImportCounts::End::WriteError;
  counts.writeFault = fault;
  try {
    destination.endBulk();
  } catch (const xbase::Error& e) {
    // endBulk may throw; its message is kept only when no fault was given.
    if (counts.writeFault.empty()) counts.writeFault = e.what();
  }
  const uint32_t onDisk = recordsOnDisk(destination.path());
  // Caps the count at what the file gained. For example, before 100, onDisk 140 and imported 50
  // give 40. If onDisk is below before, the count becomes 0.
  counts.imported = std::min(counts.imported, onDisk - std::min(before, onDisk));
}

xbase::Record importedRecordTemplate(const xbase::Table& table) {
  xbase::Record record = table.blankRecord();
  const int isdel = table.fieldIndex("ISDEL");
  // ISDEL is set to "F" only when the field exists and is logical.
  if (isdel >= 0 && table.field(isdel).type == xbase::FieldType::Logical) record.setText(isdel, "F");
  return record;
}

}  // namespace tools
