/*
 * next() checks each sibling link and serves the leaf from a buffered run of pages, reading afresh
 * only when the leaf lies outside it. It then takes the record numbers and, when keys are wanted,
 * the edge keys. node() decodes the whole leaf only on request, once per leaf.
 */
#include "leaf_walk.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"

namespace xbase {

namespace {
constexpr uint32_t kRunPages = 128;  // 64 KiB at once while the leaves lie in order
}

LeafWalk::LeafWalk(CompactTag& tag, uint32_t leaf, bool keys) : tag_(tag), keys_(keys), at_(leaf) {}

bool LeafWalk::next() {
  if (at_ == kNoPage) {
    current_ = kNoPage;
    return false;
  }
  IndexPages& pages = tag_.pages();
  // More hops than the file has pages can only come from a cycle in the links.
  if (hops_++ > pages.size() / kIndexPageSize) tag_.corrupt("a loop in the sibling pointers");
  if (at_ == 0) tag_.corrupt("a sibling pointer is zero");
  if (at_ % kIndexPageSize != 0 || uint64_t(at_) + kIndexPageSize > pages.size())
    tag_.corrupt("a sibling pointer leads outside the file");
  if (at_ < runStart_ || uint64_t(at_) + kIndexPageSize > runStart_ + run_.size()) {
    // A long read pays off only while leaves follow one another on disk; a jump reads a single
    // page.
    const bool inOrder = current_ != kNoPage && at_ == uint64_t(current_) + kIndexPageSize;
    run_.assign(std::size_t(inOrder ? kRunPages : 1) * kIndexPageSize, '\0');
    // The buffer is zero-filled first, so a short read still leaves a whole page to point into.
    run_.resize(std::max<std::size_t>(pages.file().readAt(at_, run_.data(), run_.size()), kIndexPageSize));
    runStart_ = at_;
  }
  page_ = run_.data() + (at_ - runStart_);
  if (!(getLE16(page_) & kAttrLeaf)) tag_.corrupt("a leaf pointer leads to an interior page");
  // The first leaf of a walk may start anywhere: its left link is not checked.
  if (current_ != kNoPage && getLE32(page_ + 4) != current_) tag_.corrupt("sibling links disagree");
  current_ = at_;
  // The right link is taken before decoding, so an empty leaf still leads on.
  at_ = getLE32(page_ + 8);
  nodeDecoded_ = false;
  const uint16_t L = tag_.keyForm().length;
  // Uncompressed pages are decoded in full; compressed ones only as far as the walk needs.
  if (tag_.header().uncompressed) {
    node();
    recnos_ = node_.recnos;
    if (keys_ && node_.count()) {
      firstKey_.assign(node_.key(0, L), L);
      lastKey_.assign(node_.key(node_.count() - 1, L), L);
    } else {
      firstKey_.clear();
      lastKey_.clear();
    }
  } else if (keys_) {
    decodeLeafEdges(page_, L, tag_.keyForm().fill(), pages.path(), recnos_, firstKey_, lastKey_);
  } else {
    decodeLeafRecnos(page_, pages.path(), recnos_);
  }
  if (keys_ && !recnos_.empty()) {
    // Keys must rise strictly across a leaf boundary, with ties broken by record number.
    if (!previousKey_.empty() && tag_.compare(firstKey_.data(), recnos_.front(), previousKey_.data(), L,
                                              previousRecno_) <= 0)
      tag_.corrupt("keys out of order between leaves");
    previousKey_ = lastKey_;
    previousRecno_ = recnos_.back();
  }
  return true;
}

const IndexNode& LeafWalk::node() {
  if (!nodeDecoded_) {
    if (tag_.header().uncompressed) tag_.loadNode(current_, node_);
    else decodeIndexNode(page_, tag_.keyForm().length, tag_.keyForm().fill(), tag_.pages().path(), node_);
    nodeDecoded_ = true;
  }
  return node_;
}

}  // namespace xbase
