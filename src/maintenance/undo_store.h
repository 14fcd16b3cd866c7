// "Undo last bulk change": before case conversion, search and replace or a
// bulk deletion writes a record, the values it replaces go into a small
// table in the home ("_UNDO.DBF"); undoing writes them back. Only the last
// bulk change is kept, and only for the file it was made on; emptying a
// file or packing it has no undo. A change that changes no record leaves
// the one kept before in place.
#pragma once

#include <memory>
#include <string>

#include "change_journal.h"
#include "xbase/table.h"

namespace maintenance {

class UndoStore : public ChangeJournal {
 public:
  // The table at `path` (the home's "_UNDO.DBF" by default).
  explicit UndoStore(std::string path = {});
  ~UndoStore() override;

  // Starts keeping a new change of `addressPath`, described as `what`
  // ("Convert Case"); the change kept before stays until this one is
  // finished having changed something.
  void begin(const std::string& addressPath, const std::string& what);
  // The change is complete: when it changed anything, it replaces the one
  // kept before.
  void finish();
  // Drops what is kept (the file was closed, emptied or packed).
  void clear();
  // True when a change of this file can be undone.
  bool available(const std::string& addressPath) const;
  const std::string& description() const { return what_; }

  // Writes the kept values back, the last change first; then nothing is
  // kept. A field edited since the change (it no longer holds what the
  // change wrote) keeps the edit. Records no longer in the file are
  // passed over.
  BulkOutcome undo(xbase::Table& table);

  void fieldChanged(uint32_t recno, const std::string& field, const std::string& before,
                    const std::string& after) override;
  void marksChanged(uint32_t recno, char isdelBefore, bool deletedBefore) override;

 private:
  void dropPending();

  std::string path_;
  std::string pendingPath_;  // where the change under way is written
  std::string file_;         // the address file the kept change was made on
  std::string what_;
  std::string pendingFile_;
  std::string pendingWhat_;
  std::unique_ptr<xbase::Table> table_;    // the kept change
  std::unique_ptr<xbase::Table> pending_;  // the change under way
  bool kept_ = false;  // a complete change is kept
};

// "Restored N records", how many of them are marked deleted, and what
// became of the records edited since: put back apart from those edits, or
// left as they are.
std::string restoredText(const BulkOutcome& outcome);

}  // namespace maintenance
