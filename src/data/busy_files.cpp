#include "busy_files.h"

#include <thread>

#include "xbase/error.h"

namespace data {

namespace {

constexpr std::chrono::milliseconds kRetryEvery(50);
std::chrono::milliseconds longestWait(0);

}  // namespace

void waitForBusyFiles(std::chrono::milliseconds longest) { longestWait = longest; }

bool retryWhileBusy(const std::function<bool()>& open, const std::function<bool()>& inUse) {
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
      if (waited >= longestWait) throw;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
}

}  // namespace data
