// A walk over a tag's leaves in key order along their sibling links, a leaf
// at a time: each page is read once, past the page cache (in runs of pages
// where a bulk build laid the leaves out in order), its record numbers
// taken in one pass, its keys built only when asked for. The walk checks the
// chain as it goes (links agree, no loop, leaves only, and with keys the
// order from one leaf to the next) and throws CorruptFileError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compact_tag.h"

namespace xbase {

class LeafWalk {
 public:
  // Starts at the leaf at offset `leaf` (kNoPage: an empty walk). With
  // `keys` off, only record numbers are decoded (no edge keys, no order check).
  LeafWalk(CompactTag& tag, uint32_t leaf, bool keys = true);

  // Moves to the next leaf (the first on the first call); false after the last.
  bool next();
  uint16_t keyLength() const { return tag_.keyForm().length; }
  // The current leaf's record numbers, in key order.
  const std::vector<uint32_t>& recnos() const { return recnos_; }
  // Its first and last keys (keyForm().length bytes; empty for an empty leaf).
  const std::string& firstKey() const { return firstKey_; }
  const std::string& lastKey() const { return lastKey_; }
  // The current leaf's entries with every key, decoded on the first call.
  const IndexNode& node();

 private:
  CompactTag& tag_;
  const bool keys_;
  uint32_t at_;                // the leaf to visit next, kNoPage after the last
  uint32_t current_ = kNoPage; // the leaf visited now
  uint64_t hops_ = 0;
  std::string run_;            // pages read at once, from runStart_
  uint64_t runStart_ = 0;
  const char* page_ = nullptr; // the current leaf's bytes (in run_)
  std::vector<uint32_t> recnos_;
  std::string firstKey_, lastKey_;
  std::string previousKey_;    // the last key of the leaves before (empty: none yet)
  uint32_t previousRecno_ = 0;
  IndexNode node_;
  bool nodeDecoded_ = false;
};

}  // namespace xbase
