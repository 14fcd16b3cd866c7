/*
 * Record n is bit n-1 of a vector of 64-bit words. invert() clears the bits past size_, so count()
 * and nextAfter() see only real records.
 */
#include "record_set.h"

#include <bit>

namespace xbase {

RecordSet::RecordSet(uint32_t size, bool full) : size_(size), words_((std::size_t(size) + 63) / 64, 0) {
  if (full) invert();
}

uint32_t RecordSet::count() const {
  uint64_t n = 0;
  for (uint64_t w : words_) n += uint64_t(std::popcount(w));
  return uint32_t(n);
}

uint32_t RecordSet::nextAfter(uint32_t recno) const {
  uint64_t bit = recno;  // bit index of record recno + 1
  if (bit >= size_) return 0;
  std::size_t w = std::size_t(bit >> 6);
  // With recno 70 this is word 1 from bit 6 up, so record 71 is the first one that can be found.
  uint64_t word = words_[w] & (~uint64_t(0) << (bit & 63));
  while (true) {
    if (word) {
      uint64_t found = uint64_t(w) * 64 + uint64_t(std::countr_zero(word));
      return found < size_ ? uint32_t(found + 1) : 0;
    }
    if (++w >= words_.size()) return 0;
    word = words_[w];
  }
}

RecordSet& RecordSet::operator&=(const RecordSet& other) {
  for (std::size_t i = 0; i < words_.size(); ++i) words_[i] &= other.words_[i];
  return *this;
}

RecordSet& RecordSet::operator|=(const RecordSet& other) {
  for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
  return *this;
}

void RecordSet::invert() {
  for (uint64_t& w : words_) w = ~w;
  // With size 70, the last word keeps only its low 6 bits (records 65 to 70); the inverted bits
  // above them would count as records.
  if (size_ % 64) words_.back() &= (uint64_t(1) << (size_ % 64)) - 1;
}

}  // namespace xbase
