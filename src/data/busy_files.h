// Tables another copy holds for a moment: how long an open keeps trying
// before it says the file is in use. A window tells at once and never
// freezes (no wait, the default); a headless command waits a little, so
// that scripts running several commands side by side on one home or one
// address file take turns instead of failing.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "xbase/table.h"

namespace data {

void waitForBusyFiles(std::chrono::milliseconds longest);

// Runs `open` again while it reports the file in use, until the wait set
// above has passed; true once it succeeds.
bool retryWhileBusy(const std::function<bool()>& open, const std::function<bool()>& inUse);

// xbase::Table::open, tried again while another copy holds the file; the
// last xbase::FileInUseError is thrown when the wait runs out.
std::unique_ptr<xbase::Table> openTableWhenFree(const std::string& path, xbase::OpenMode mode);

// One copy at a time through a step that must not run side by side with
// itself in another copy, such as finding that a table is missing and
// making it: a lock on the folder, waited for as long as an open waits. Two
// copies that both found the table missing would otherwise each make it,
// the second emptying or putting aside what the first had just written.
class FolderTurn {
 public:
  explicit FolderTurn(const std::string& folder);
  ~FolderTurn();
  FolderTurn(const FolderTurn&) = delete;
  FolderTurn& operator=(const FolderTurn&) = delete;
  // False when another copy kept its turn past the wait.
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace data
