// The sort behind a tag build: (key, record number) entries in ascending
// order, in bounded memory. Entries gather in memory up to a budget; a full
// buffer is sorted and spilled as a run to a temporary file beside the
// index, and the runs are merged as the tree is written. A sort that fits
// its budget never touches the disk. The temporary file's name is removed
// as soon as it is open, so nothing of it outlives the sorter or the
// process, whether the build ended, failed, was cancelled or was killed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace xbase {

// The bytes one sort may hold in memory.
std::size_t keySortBudget();
// Changes it (at least one entry's worth is always used); for tests that
// want runs from small tables, and for tuning.
void setKeySortBudget(std::size_t bytes);

class KeySorter {
 public:
  // `besidePath`: the index file the temporary file is named after;
  // `expected`: about how many entries will come (memory is set aside for
  // them, up to the budget, so that the buffer never grows past it).
  KeySorter(std::size_t keyLength, std::string besidePath, std::size_t expected);
  ~KeySorter();
  KeySorter(const KeySorter&) = delete;
  KeySorter& operator=(const KeySorter&) = delete;

  // REQUIRES: finish() not called yet. Throws Error when a run cannot be written.
  void add(const char* key, uint32_t recno);
  // Ends the adding; next() then gives the entries in (key, recno) order.
  void finish();
  // The next entry; the key stays valid until the next call. False after the last.
  bool next(const char*& key, uint32_t& recno);
  // The runs spilled to the disk so far (0: the sort stayed in memory).
  std::size_t runCount() const { return runs_.size(); }
  // The name the temporary file was made under (gone from the folder once
  // open), for messages; empty while there is none.
  const std::string& spillPath() const { return spillPath_; }

 private:
  struct Item {
    uint64_t prefix;  // the key's first 8 bytes, big-endian: most comparisons end here
    uint32_t slot;    // where the whole key is in keys_
    uint32_t recno;
  };
  struct Run {
    uint64_t offset;     // where the run's next unread entry is in the file
    uint64_t remaining;  // entries not yet read
    std::string buffer;  // entries read ahead
    std::size_t at = 0;  // the current entry in `buffer`
  };
  void sortBuffer();
  void spill();
  bool refill(Run& run);
  const char* runEntry(const Run& run) const { return run.buffer.data() + run.at * entryBytes_; }
  bool runLess(std::size_t a, std::size_t b) const;

  std::size_t length_;
  std::size_t entryBytes_;  // key and record number in a run
  std::string besidePath_;
  std::size_t capacity_;    // entries held in memory before a spill
  std::vector<Item> items_;
  std::string keys_;
  std::size_t emitted_ = 0;  // in-memory sort: the next item to give
  std::string spillPath_;
  std::FILE* spill_ = nullptr;
  uint64_t spilled_ = 0;     // bytes written to the file
  std::vector<Run> runs_;
  std::vector<std::size_t> heap_;  // runs with entries left, least first
  std::string current_;            // the key last given from the runs
  bool finished_ = false;
};

}  // namespace xbase
