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

}  // namespace data
