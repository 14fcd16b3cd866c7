// A set of record numbers 1..size as one bit each: what an index tag says
// about a condition, combined with AND, OR and NOT as a query joins them.
#pragma once

#include <cstdint>
#include <vector>

namespace xbase {

class RecordSet {
 public:
  // Records 1..size, none in the set (all of them with `full`).
  explicit RecordSet(uint32_t size = 0, bool full = false);

  uint32_t size() const { return size_; }
  void insert(uint32_t recno) {
    if (recno >= 1 && recno <= size_) words_[(recno - 1) >> 6] |= uint64_t(1) << ((recno - 1) & 63);
  }
  bool contains(uint32_t recno) const {
    return recno >= 1 && recno <= size_ && (words_[(recno - 1) >> 6] >> ((recno - 1) & 63) & 1);
  }
  uint32_t count() const;
  // The least record in the set after `recno` (0 for the first), 0 when none.
  uint32_t nextAfter(uint32_t recno) const;

  // REQUIRES: both sets have the same size.
  RecordSet& operator&=(const RecordSet& other);
  RecordSet& operator|=(const RecordSet& other);
  void invert();

 private:
  uint32_t size_;
  std::vector<uint64_t> words_;
};

}  // namespace xbase
