// How far long work has gone, what it is doing now, and whether it should
// go on: the one progress type of the program. The work (a pack, an index
// build, an import, a copy, a search, a sort, a print run) calls step()
// after each unit and setText() when it starts another stage; whoever shows
// the work listens (a task window), or nobody does (a headless command).
//
// Cancelling has one meaning: cancel() asks the work to stop, and from then
// on step() returns false, so the work stops after the unit in hand and says
// that it was cancelled. step() returns whether to go on.
//
// step() costs a few compares until a report is due: the listener hears one
// when `every` units have passed since the last, when the whole percentage
// moves, when the count goes back or the total changes (another run or
// stage), and at once on a new text.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace xbase {

class Progress {
 public:
  // Hears the reports; it may call cancel().
  using Listener = std::function<void(Progress&)>;

  // Nobody listens: the work only learns whether it was cancelled.
  Progress() = default;
  explicit Progress(Listener listener, uint64_t every = 1) { setListener(std::move(listener), every); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Another listener (none: nobody), hearing the next step at once, then at
  // most every `every` units besides the moves of the percentage.
  void setListener(Listener listener, uint64_t every = 1);

  // After a unit of work: `done` units of `total` (0: not known). False once
  // cancelled: the work stops after the unit in hand.
  bool step(uint64_t done, uint64_t total) {
    const bool due = done >= due_ || done < done_ || total != total_;
    done_ = done;
    total_ = total;
    if (due) report();
    return !cancelled_;
  }
  // What the work is doing now ("Reading record 300"); the listener hears it at once.
  void setText(std::string text);

  // Asks the work to stop at its next step; it stays cancelled.
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }

  uint64_t done() const { return done_; }
  uint64_t total() const { return total_; }
  // Done over total in whole percent, 0 to 100; 0 while the total is not known.
  int percent() const;
  const std::string& text() const { return text_; }

 private:
  // Tells the listener and sets the count at which it next hears.
  void report();

  Listener listener_;
  uint64_t every_ = 1;
  uint64_t due_ = std::numeric_limits<uint64_t>::max();  // never while nobody listens
  uint64_t done_ = 0;
  uint64_t total_ = 0;
  std::string text_;
  bool cancelled_ = false;
};

// A share of work that fills a single Progress with others: the share's own
// counts start `before` units into a whole of `whole` units (0: the share is
// the whole). The tags of an index, built one after another, fill one gauge.
struct ProgressPart {
  ProgressPart() = default;
  ProgressPart(Progress* p) : progress(p) {}  // implicit: a progress alone is the whole work
  ProgressPart(Progress* p, uint64_t unitsBefore, uint64_t wholeUnits)
      : progress(p), before(unitsBefore), whole(wholeUnits) {}

  // As Progress::step, with the share's counts; true without a progress.
  bool step(uint64_t done, uint64_t total) const {
    return !progress || progress->step(before + done, whole ? whole : total);
  }

  Progress* progress = nullptr;
  uint64_t before = 0;
  uint64_t whole = 0;
};

}  // namespace xbase
