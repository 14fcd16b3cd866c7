/*
 * Sorts fixed-length keys, each paired with a record number, by key and then by record number,
 * within a memory budget. add() buffers entries until the buffer holds as many as the budget
 * allows, then spill() sorts them and appends them as one run to an unnamed temporary file.
 * finish() must come after the last add() and before next(): with no run written it sorts in
 * memory, otherwise it spills the rest and starts a heap merge of the runs. next() then hands out
 * the entries in order.
 */
#include "key_sort.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "error.h"

namespace xbase {

namespace {

// Shared by every sorter and read only in the constructor, so a new budget applies to sorters made
// after it is set.
std::atomic<std::size_t> budget{48u * 1024 * 1024};

// Read-ahead per run while merging.
constexpr std::size_t kRunBufferBytes = 256 * 1024;

// Little-endian: 0x01020304 is written as the bytes 04 03 02 01.
void putRecno(char* out, uint32_t recno) {
  for (int i = 0; i < 4; ++i) out[i] = char(recno >> (8 * i));
}

uint32_t getRecno(const char* in) {
  uint32_t r = 0;
  for (int i = 3; i >= 0; --i) r = (r << 8) | static_cast<unsigned char>(in[i]);
  return r;
}

}  // namespace

std::size_t keySortBudget() { return budget.load(); }
void setKeySortBudget(std::size_t bytes) { budget.store(bytes); }

KeySorter::KeySorter(std::size_t keyLength, std::string besidePath, std::size_t expected)
    : length_(keyLength), entryBytes_(keyLength + 4), besidePath_(std::move(besidePath)) {
  // Entries the buffer may hold before spilling, counting each entry's item and its key bytes; at
  // least one, even for a budget of zero.
  capacity_ = std::max<std::size_t>(1, keySortBudget() / (sizeof(Item) + length_));
  // A small expected count reserves only what it needs, not the whole budget.
  items_.reserve(std::min(capacity_, expected));
  keys_.reserve(items_.capacity() * length_);
}

KeySorter::~KeySorter() {
  if (spill_) std::fclose(spill_);
}

void KeySorter::add(const char* key, uint32_t recno) {
  if (items_.size() >= capacity_) spill();
  uint64_t prefix = 0;
  // The first 8 key bytes as a big-endian integer, zero-padded for shorter keys, so comparing
  // prefixes orders as memcmp does: key "AB" of length 2 gives 0x4142000000000000.
  for (std::size_t i = 0; i < 8; ++i) prefix = (prefix << 8) | (i < length_ ? static_cast<unsigned char>(key[i]) : 0u);
  items_.push_back({prefix, uint32_t(items_.size()), recno});
  keys_.append(key, length_);
}

void KeySorter::sortBuffer() {
  const char* base = keys_.data();
  const std::size_t L = length_;
  std::sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    // Keys up to 8 bytes are settled by the prefix alone; equal keys fall back to record number,
    // so the order is total.
    if (L > 8) {
      int c = std::memcmp(base + std::size_t(a.slot) * L + 8, base + std::size_t(b.slot) * L + 8, L - 8);
      if (c) return c < 0;
    }
    return a.recno < b.recno;
  });
}

void KeySorter::spill() {
  if (items_.empty()) return;
  if (!spill_) {
    // A name of its own beside the index (made here, so removed here).
    std::string name = besidePath_ + ".XXXXXX.sort";
    // The 5 is the length of ".sort", the suffix mkstemps keeps after the replaced X's.
    int fd = ::mkstemps(name.data(), 5);
    if (fd < 0) throw Error(besidePath_, std::string("cannot create a temporary sort file: ") + std::strerror(errno));
    spillPath_ = name;
    // Read and written through the descriptor only: without a name, the
    // file goes with the process however it ends (a kill included).
    ::unlink(name.c_str());
    spill_ = ::fdopen(fd, "w+b");
    if (!spill_) {
      ::close(fd);
      throw Error(spillPath_, std::string("cannot open the temporary sort file: ") + std::strerror(errno));
    }
  }
  sortBuffer();
  Run run;
  // A run is a byte offset into the file and a count of entries, each written as key then 4
  // record-number bytes.
  run.offset = spilled_;
  run.remaining = items_.size();
  std::string out;
  out.reserve(std::min<std::size_t>(items_.size(), 8192) * entryBytes_);
  auto flush = [&] {
    if (std::fwrite(out.data(), 1, out.size(), spill_) != out.size())
      throw Error(spillPath_, std::string("cannot write the temporary sort file: ") + std::strerror(errno));
    spilled_ += out.size();
    out.clear();
  };
  char recno[4];
  for (const Item& item : items_) {
    out.append(keys_.data() + std::size_t(item.slot) * length_, length_);
    putRecno(recno, item.recno);
    out.append(recno, 4);
    if (out.size() >= 8192 * entryBytes_) flush();
  }
  flush();
  runs_.push_back(std::move(run));
  items_.clear();
  keys_.clear();
}

void KeySorter::finish() {
  finished_ = true;
  // Nothing was spilled: next() reads the sorted items_ straight from memory.
  if (runs_.empty()) {
    sortBuffer();  // it all fits: no file at all
    return;
  }
  // The flush makes everything written through the stream visible to pread on the descriptor.
  spill();
  if (std::fflush(spill_) != 0)
    throw Error(spillPath_, std::string("cannot write the temporary sort file: ") + std::strerror(errno));
  // Swapping with empty containers frees the buffer's memory before the merge buffers are filled.
  std::vector<Item>().swap(items_);
  std::string().swap(keys_);
  for (std::size_t i = 0; i < runs_.size(); ++i)
    if (refill(runs_[i])) heap_.push_back(i);
  // Reversing the comparison makes the std heap a min-heap: its front is the run whose current
  // entry is smallest.
  auto greater = [this](std::size_t a, std::size_t b) { return runLess(b, a); };
  std::make_heap(heap_.begin(), heap_.end(), greater);
}

bool KeySorter::refill(Run& run) {
  if (run.remaining == 0) return false;
  // About 256 KiB of whole entries per read, at least one entry.
  const std::size_t per = std::max<std::size_t>(1, kRunBufferBytes / entryBytes_);
  const std::size_t n = std::size_t(std::min<uint64_t>(run.remaining, per));
  run.buffer.resize(n * entryBytes_);
  if (::pread(::fileno(spill_), run.buffer.data(), run.buffer.size(), off_t(run.offset)) != ssize_t(run.buffer.size()))
    throw Error(spillPath_, "cannot read the temporary sort file back");
  run.offset += run.buffer.size();
  run.remaining -= n;
  run.at = 0;
  return true;
}

bool KeySorter::runLess(std::size_t a, std::size_t b) const {
  const char* x = runEntry(runs_[a]);
  const char* y = runEntry(runs_[b]);
  int c = std::memcmp(x, y, length_);
  if (c) return c < 0;
  return getRecno(x + length_) < getRecno(y + length_);
}

bool KeySorter::next(const char*& key, uint32_t& recno) {
  if (runs_.empty()) {
    if (emitted_ >= items_.size()) return false;
    const Item& item = items_[emitted_++];
    key = keys_.data() + std::size_t(item.slot) * length_;
    recno = item.recno;
    return true;
  }
  if (heap_.empty()) return false;
  auto greater = [this](std::size_t a, std::size_t b) { return runLess(b, a); };
  std::pop_heap(heap_.begin(), heap_.end(), greater);
  Run& run = runs_[heap_.back()];
  const char* entry = runEntry(run);
  // Copied because refilling the run overwrites the buffer the entry points into; the key stays
  // valid only until the next call.
  current_.assign(entry, length_);
  recno = getRecno(entry + length_);
  key = current_.data();
  // A run whose buffer and file part are both used up leaves the heap; otherwise it returns with
  // its next entry.
  if (++run.at * entryBytes_ >= run.buffer.size() && !refill(run)) {
    heap_.pop_back();
  } else {
    std::push_heap(heap_.begin(), heap_.end(), greater);
  }
  return true;
}

}  // namespace xbase
