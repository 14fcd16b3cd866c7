// Putting a packed table in place. A pack writes the new table and memo file
// under temporary names, then swaps them in with renames; the steps are
// ordered so that a process killed at any moment leaves either the old table
// with its own memos or the packed table with its own, and the next open of
// the table finishes (or undoes) what was left half done.
//
//   T.DBF.packing, T.FPT.packing   being written; discarded if found later
//   T.DBF.packed                   complete
//   T.FPT.packing -> T.FPT         from here the pack goes through
//   T.DBF.packed -> T.DBF
#pragma once

#include <string>

namespace xbase {

struct PackNames {
  explicit PackNames(const std::string& tablePath);
  std::string table;         // the table as it is named
  std::string memo;          // its FPT (whether or not the table has one)
  std::string newTable;      // the packed table while it is written
  std::string newMemo;       // the packed memo file while it is written
  std::string packedTable;   // the packed table once it is complete
};

// Finishes or undoes a pack that was interrupted, when the table is free to
// be taken exclusively (else it is left for the next open): it goes forward
// only where the memo file was already swapped, and is undone otherwise.
// True when it went forward: the index is then out of step with the
// packed records. Throws Error when a rename it needs fails.
bool recoverInterruptedPack(const std::string& tablePath);

// Removes the half-written files of a pack that was killed before its commit.
// Call only while holding a lock on the table: a pack holds the table
// exclusively for its whole run, so none can be running then. A committed
// pack is left for recoverInterruptedPack (its renames need the table free).
void discardUnfinishedPack(const std::string& tablePath);

}  // namespace xbase
