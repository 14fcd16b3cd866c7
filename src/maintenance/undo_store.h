// "Undo last bulk change": before case conversion, search and replace or a
// bulk deletion writes a record, the values it replaces go into a small
// table in the home ("_UNDO.DBF"); undoing writes them back. Only the last
// bulk change is kept, and only for the file it was made on; emptying a
// file or packing it has no undo.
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
  // ("Convert Case"); the change kept before is dropped.
  void begin(const std::string& addressPath, const std::string& what);
  // The change is complete: what was kept is written out.
  void finish();
  // Drops what is kept (the file was closed, emptied or packed).
  void clear();
  // True when a change of this file can be undone.
  bool available(const std::string& addressPath) const;
  const std::string& description() const { return what_; }

  // Writes the kept values back, the last change first; then nothing is
  // kept. Records no longer in the file are passed over.
  BulkOutcome undo(xbase::Table& table);

  void fieldChanged(uint32_t recno, const std::string& field, const std::string& before) override;
  void marksChanged(uint32_t recno, bool isdelBefore, bool deletedBefore) override;

 private:
  void open();

  std::string path_;
  std::string file_;   // the address file the change was made on
  std::string what_;
  std::unique_ptr<xbase::Table> table_;
  bool kept_ = false;  // a complete change is kept
};

}  // namespace maintenance
