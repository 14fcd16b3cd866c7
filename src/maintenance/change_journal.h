// What a bulk change tells before it writes a record: the values it is about
// to replace, so that the change can be undone. The undo store keeps them;
// a change run without one keeps nothing. The rows told are made durable
// (commit()) before the records they describe are written, so a change
// stopped by a full disk or a crash never holds a record its journal lacks.
#pragma once

#include <cstdint>
#include <string>

namespace xbase {
class Table;
}

namespace maintenance {

class ChangeJournal {
 public:
  virtual ~ChangeJournal() = default;
  // Before a field of a record is rewritten: its value as it was and the
  // value about to be written (as the field holds it).
  virtual void fieldChanged(uint32_t recno, const std::string& field, const std::string& before,
                            const std::string& after) = 0;
  // Before a record is marked deleted: its ISDEL field's byte (blank, T, F
  // or whatever another program wrote) and deletion mark as they were.
  virtual void marksChanged(uint32_t recno, char isdelBefore, bool deletedBefore) = 0;
  // Before the whole file is emptied: the file as it is is kept whole.
  // Throws xbase::Error when it cannot be kept (nothing may be emptied then).
  virtual void beforeEmptying(const xbase::Table& table) = 0;
  // The rows told so far are on disk. Throws xbase::Error when they cannot
  // be written; the rows not yet committed are then lost, and the records
  // they describe must not be written.
  virtual void commit() = 0;
};

// How far a bulk change went.
struct BulkOutcome {
  uint32_t records = 0;    // records changed (or deleted); for an undo, records put back
  uint32_t changedSince = 0;  // undo only: records edited after the change (their edits stay)
  bool cancelled = false;  // stopped early; what was changed stays changed
  std::string error;       // why it stopped, when the engine refused a write
  // Undo only: of the records edited since, those that still had other
  // fields as the change left them, and so were put back in part (they are
  // counted in `records` as well).
  uint32_t partlyRestored = 0;
  // Undo only: records put back that are marked deleted (deleted since).
  uint32_t markedDeleted = 0;
  // Undo of an emptied file only: records added since, kept after those put back.
  uint32_t addedSince = 0;
  // Search and replace only: new values longer than the field, cut to its width.
  uint32_t cut = 0;
};

}  // namespace maintenance
