// "Undo last bulk change": before case conversion, search and replace or a
// bulk deletion writes a record, the values it replaces go into a small
// table in the home ("_UNDO.DBF"); undoing writes them back. Emptying the
// whole file keeps the file as it was ("_UNDO_ALL" and its extension, in
// the home) and the undo copies it back byte for byte, the records added
// since appended after. Only the last bulk change is kept, and only for the
// file it was made on; packing the file has no undo. A change that changes
// no record leaves the one kept before in place. What is kept stays when
// the program is closed: the next start reads it and offers the undo.
//
// The store is written ahead of the records (see change_journal.h) and
// names the file, the change and its time in its first rows, so a run
// killed part-way leaves a store the next start reads (recover()): the
// change it describes can be undone, and an undo cut short can be run
// again to the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "change_journal.h"
#include "xbase/table.h"

namespace maintenance {

// Told when the store cannot be read as this program wrote it.
extern const char* const kUndoDamagedText;
// Told when another run kept a change of another file since.
extern const char* const kUndoReplacedText;

class UndoStore : public ChangeJournal {
 public:
  // The table at `path` (the home's "_UNDO.DBF" by default).
  explicit UndoStore(std::string path = {});
  ~UndoStore() override;

  // Starts keeping a new change of `addressPath`, described as `what`
  // ("Convert Case"); the change kept before stays until this one is
  // finished having changed something. Throws xbase::Error (saying the
  // change cannot be made undoable) when the store cannot be started.
  void begin(const std::string& addressPath, const std::string& what);
  // The change is complete: when it changed anything, it replaces the one
  // kept before.
  void finish();
  // Drops what is kept (the file was closed, emptied or packed).
  void clear();
  // True when a change of this file can be undone.
  bool available(const std::string& addressPath) const;
  // As above, for the open table, and only while it still holds every record
  // the change touched.
  bool available(const xbase::Table& table) const;
  const std::string& description() const { return what_; }
  // "Undo the last bulk change (Convert Case in ADD0001.DBF)?": the change
  // and the file it undoes.
  std::string undoQuestion() const;
  // The address file the kept change was made on.
  const std::string& file() const { return file_; }
  // True when the kept change emptied the file: restoreWholeFile() undoes it.
  bool keepsWholeFile() const { return kept_ && wholeFile_; }

  // Reads what an earlier run left in the home: a change stopped part-way
  // (killed, or the machine went down) becomes the change kept. Returns
  // what to tell the user: that the change or its undo stopped part-way,
  // that the undo information is damaged (it is then dropped), or "".
  std::string recover();

  // Writes the kept values back, the last change first; then nothing is
  // kept. A field edited since the change (it no longer holds what the
  // change wrote) keeps the edit. Records no longer in the file are
  // passed over; a field already holding its old value (an undo cut short
  // before) is left. A store that does not read as written changes nothing
  // and is dropped (the error is kUndoDamagedText).
  BulkOutcome undo(xbase::Table& table);
  // Puts back the file a whole-file change emptied, with its memo and
  // index files, byte for byte; the records added since are appended after
  // it (counted in addedSince). The table must be closed.
  BulkOutcome restoreWholeFile();

  void fieldChanged(uint32_t recno, const std::string& field, const std::string& before,
                    const std::string& after) override;
  void marksChanged(uint32_t recno, char isdelBefore, bool deletedBefore) override;
  void beforeEmptying(const xbase::Table& table) override;
  void commit() override;

 private:
  struct Header;
  void dropPending();
  void removeCopies() const;
  std::string copyPath(const std::string& extension) const;
  // Reads the store's first rows; false when they are not as written.
  static bool readHeader(const std::string& path, Header& header);
  void markUndoing();
  // True (and nothing is kept any more) when the store on disk now holds
  // another file's change.
  bool replacedSince(BulkOutcome& outcome);

  std::string path_;
  std::string pendingPath_;  // where the change under way is written
  std::string file_;         // the address file the kept change was made on
  std::string what_;
  std::string when_;
  bool wholeFile_ = false;
  uint32_t highestRecord_ = 0;  // the highest record number the kept change touched
  std::string pendingFile_;
  std::string pendingWhat_;
  std::unique_ptr<xbase::Table> pending_;  // the change under way
  std::vector<xbase::Record> told_;        // its rows not yet committed
  uint32_t pendingChanges_ = 0;            // rows of the change under way, its first rows aside
  bool pendingWhole_ = false;
  uint32_t pendingHighest_ = 0;
  bool kept_ = false;  // a complete change is kept
  // The kept change or an undo of it stopped part-way: a record holding its
  // old value again is one already put back, not one edited since.
  bool resumable_ = false;
};

// "Restored N records", how many of them are marked deleted, and what
// became of the records edited since: put back apart from those edits, or
// left as they are.
std::string restoredText(const BulkOutcome& outcome);

}  // namespace maintenance
