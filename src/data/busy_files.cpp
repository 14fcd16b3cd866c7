/*
 * Polls files and folders another copy holds, every 50 ms, for as long as waitForBusyFiles allows;
 * all three helpers share that one process-wide wait. With the default wait of zero,
 * openTableWhenFree and FolderTurn try once and give up, and retryWhileBusy does not call `open`
 * at all.
 */
#include "busy_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <thread>

#include "xbase/error.h"

namespace data {

namespace {

constexpr std::chrono::milliseconds kRetryEvery(50);
std::chrono::milliseconds longestWait(0);

}  // namespace

void waitForBusyFiles(std::chrono::milliseconds longest) { longestWait = longest; }

bool retryWhileBusy(const std::function<bool()>& open, const std::function<bool()>& inUse) {
  // The caller's own first open has already failed, so each round sleeps before it tries again:
  // with a 200 ms wait that is at most four retries, at 0, 50, 100 and 150 ms waited.
  for (auto waited = std::chrono::milliseconds(0); waited < longestWait && inUse(); waited += kRetryEvery) {
    std::this_thread::sleep_for(kRetryEvery);
    if (open()) return true;
  }
  return false;
}

std::unique_ptr<xbase::Table> openTableWhenFree(const std::string& path, xbase::OpenMode mode) {
  for (auto waited = std::chrono::milliseconds(0);; waited += kRetryEvery) {
    try {
      return xbase::Table::open(path, mode);
    } catch (const xbase::FileInUseError&) {
      // Only an in-use failure is retried; any other xbase error passes straight to the caller.
      if (waited >= longestWait) throw;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
}

FolderTurn::FolderTurn(const std::string& folder) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened gives no turn to wait for: whatever
  // comes next fails there on its own.
  if (fd_ < 0) {
    held_ = true;
    return;
  }
  for (auto waited = std::chrono::milliseconds(0);; waited += kRetryEvery) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    // Past the wait held_ stays false, and the caller decides what to do without the turn.
    if (waited >= longestWait) return;
    std::this_thread::sleep_for(kRetryEvery);
  }
}

FolderTurn::~FolderTurn() {
  if (fd_ >= 0) ::close(fd_);  // lets go of the lock too
}

}  // namespace data
