/*
 * Sets due_, the count at which step() next calls the listener, and turns the counts into whole
 * percent.
 */
#include "progress.h"

#include <algorithm>

namespace xbase {

void Progress::setListener(Listener listener, uint64_t every) {
  listener_ = std::move(listener);
  every_ = std::max<uint64_t>(every, 1);
  // Zero: the next step reports at once.
  due_ = listener_ ? 0 : std::numeric_limits<uint64_t>::max();
}

void Progress::setText(std::string text) {
  text_ = std::move(text);
  if (listener_) listener_(*this);
}

int Progress::percent() const {
  if (total_ == 0) return 0;
  return int(std::min<uint64_t>(done_ * 100 / total_, 100));
}

void Progress::report() {
  if (!listener_) {
    due_ = std::numeric_limits<uint64_t>::max();
    return;
  }
  uint64_t next = done_ + every_;
  if (done_ < total_) {
    // The first count at which the whole percentage moves on.
    const uint64_t shown = done_ * 100 / total_;
    // Done 5 of 300 shows 1%; (2*300+99)/100 = 6 is the first count that shows 2%.
    next = std::min(next, ((shown + 1) * total_ + 99) / 100);
  }
  due_ = next;
  listener_(*this);
}

}  // namespace xbase
