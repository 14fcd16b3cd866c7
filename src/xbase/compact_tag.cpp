/*
 * Reads, builds and edits one tag of a compact index: a B-tree whose interior pages route by each
 * child's last key and record number, and whose leaves are chained left and right. readTagHeader
 * and writeTagHeader parse and write a tag's header; buildTree lays out a whole tree bottom up
 * from sorted entries. A CompactTag finds entries by descending from the root with binary searches
 * and keeps one decoded leaf cached (cachedLeaf_, cachedNode_). A Position is a leaf page plus an
 * index, and step moves it across sibling leaves. insert, remove and applySorted move the cached
 * leaf out, edit it and hand it to store, which splits pages, fixes parent keys and grows a new
 * root as needed. Every edit clears the leaf cache and bumps version_.
 */
#include "compact_tag.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "error.h"
#include "leaf_walk.h"

namespace xbase {

namespace {

constexpr int kMaxDepth = 32;  // far beyond any real tree; stops pointer loops
// buildTree gathers pages into one run and writes it once the run reaches 1 MiB (1048576 bytes),
// so a bulk build makes a few large writes instead of one per page.
constexpr std::size_t kBuildRunBytes = 1024 * 1024;

}  // namespace

// FoxBASE's uncompressed IDX: a 512-byte header (0 root, 12 key length, 14
// options, 16 the key expression and 236 the FOR expression, 220 bytes
// each, NUL-ended), nodes of key + u32 BE record number (leaves) or child
// page (interior), no compression.
TagHeader readUncompressedHeader(IndexPages& pages, const std::string& what) {
  // Builds an error naming the file, the tag (`what`) and the reason; callers throw it.
  auto bad = [&](const std::string& why) { return CorruptFileError(pages.path(), what + ": " + why); };
  // Only page 0 is parsed, so both expression fields must lie inside it: 16 + 220 = 236 and 236 +
  // 220 = 456.
  const char* h = pages.read(0);
  TagHeader t;
  t.uncompressed = true;
  t.root = getLE32(h);
  t.keyLength = getLE16(h + 12);
  t.options = uint8_t(h[14]);
  if (t.keyLength < 1 || t.keyLength > kMaxKeyLength) throw bad("its key length is out of range");
  // The cast to 64 bits keeps root + page size from wrapping: in 32 bits 0xFFFFFE00 + 512 would
  // wrap to 0 and pass the size check.
  if (t.root == 0 || t.root % kIndexPageSize != 0 || uint64_t(t.root) + kIndexPageSize > pages.size())
    throw bad("its root page lies outside the file");
  // Reads at most 220 bytes and stops at the first NUL; a field with no NUL yields all 220 bytes.
  auto text = [&](std::size_t at) {
    std::size_t end = at;
    while (end < at + 220 && h[end] != '\0') ++end;
    return std::string(h + at, end - at);
  };
  t.expression = text(16);
  t.forExpression = text(236);
  if (t.expression.empty()) throw bad("it has no key expression");
  return t;
}

// Falls back to the uncompressed layout only for a header at offset 0 whose options byte has
// neither the compact nor the directory bit. Every other header spans two pages.
TagHeader readTagHeader(IndexPages& pages, uint32_t offset, const std::string& what) {
  auto bad = [&](const std::string& why) { return CorruptFileError(pages.path(), what + ": " + why); };
  // The size check keeps a file shorter than one page from having page 0 read.
  if (offset == 0 && pages.size() >= kIndexPageSize && !(uint8_t(pages.read(0)[14]) & (kOptionCompact | kOptionDirectory)))
    return readUncompressedHeader(pages, what);
  if (offset % kIndexPageSize != 0 || uint64_t(offset) + kTagHeaderSize > pages.size())
    throw bad("its header lies outside the file");
  // Each read yields one page, so the two pages of the header are copied side by side into one
  // buffer before any field is taken.
  char h[kTagHeaderSize];
  std::memcpy(h, pages.read(offset), kIndexPageSize);
  std::memcpy(h + kIndexPageSize, pages.read(offset + kIndexPageSize), kIndexPageSize);
  TagHeader t;
  t.root = getLE32(h);
  t.keyLength = getLE16(h + 12);
  t.options = uint8_t(h[14]);
  t.descending = getLE16(h + 502) != 0;
  for (std::size_t i = 494; i < 502 && h[i] != '\0'; ++i) t.collation.push_back(h[i]);
  // Directory tags must carry the compact bit as well, or they are rejected here.
  if (!(t.options & kOptionCompact)) throw bad("not a compact index tag");
  if (t.keyLength < 1 || t.keyLength > kMaxKeyLength) throw bad("its key length is out of range");
  if (t.root == 0 || t.root % kIndexPageSize != 0 || uint64_t(t.root) + kIndexPageSize > pages.size())
    throw bad("its root page lies outside the file");
  // The second half of the header is a text pool. Fields 504/506 give the FOR text's position and
  // length in it, and 508/510 do the same for the key text.
  const char* pool = h + 512;
  auto text = [&](uint16_t pos, uint16_t len) {
    // A length of 0 or 1 counts as no text, because writeTagHeader stores each length with its NUL
    // counted. A position past the pool also gives empty text. Otherwise it reads at most `len`
    // bytes, stopping at a NUL or at the pool's end.
    if (len <= 1 || pos >= 512) return std::string();
    std::size_t end = pos;
    while (end < 512 && pool[end] != '\0' && end - pos < len) ++end;
    return std::string(pool + pos, end - pos);
  };
  t.expression = text(getLE16(h + 508), getLE16(h + 510));
  t.forExpression = text(getLE16(h + 504), getLE16(h + 506));
  // Only a directory tag may lack a key expression.
  if (!(t.options & kOptionDirectory) && t.expression.empty()) throw bad("it has no key expression");
  return t;
}

// Writes the layout readTagHeader parses. The key text goes at pool position 0 and the FOR text
// right after it and its NUL, each length stored with 1 added. The key text is capped at 255
// bytes, and the FOR text so that both fit in the pool. Example: with keyLen 255, forLen is at
// most 510 - 255 - 2 = 253, so the texts end at pool byte 509 and leave room for a NUL.
void writeTagHeader(IndexPages& pages, uint32_t offset, const TagHeader& t) {
  std::string h(kTagHeaderSize, '\0');
  putLE32(h.data(), t.root);
  putLE16(h.data() + 12, t.keyLength);
  h[14] = char(t.options);
  h[15] = 1;
  putLE16(h.data() + 502, t.descending ? 1 : 0);
  std::memcpy(h.data() + 494, t.collation.data(), std::min<std::size_t>(t.collation.size(), 8));
  std::size_t keyLen = std::min<std::size_t>(t.expression.size(), 255);
  std::size_t forLen = std::min<std::size_t>(t.forExpression.size(), 510 - keyLen - 2);
  bool directory = t.options & kOptionDirectory;
  // For a non-directory tag this is the FOR text's pool position: a 4-byte key text "NAME" puts it
  // at 5.
  putLE16(h.data() + 504, uint16_t(directory ? 1 : keyLen + 1));
  putLE16(h.data() + 506, uint16_t(forLen + 1));
  putLE16(h.data() + 508, 0);
  putLE16(h.data() + 510, uint16_t(keyLen + 1));
  std::memcpy(h.data() + 512, t.expression.data(), keyLen);
  std::memcpy(h.data() + 512 + keyLen + 1, t.forExpression.data(), forLen);
  pages.writeRun(offset, h);
}

CompactTag::CompactTag(IndexPages& pages, uint32_t headerOffset, TagHeader header, KeySpec keyForm, std::string name)
    : pages_(pages), headerOffset_(headerOffset), header_(std::move(header)), spec_(keyForm), name_(std::move(name)) {}

// Always throws, so callers use it as a check that does not return; step relies on this at its
// end.
void CompactTag::corrupt(const std::string& why) const {
  throw CorruptFileError(pages_.path(), "tag " + name_ + ": damaged index: " + why);
}

// Allocates two pages for the header, then one for the root. The root is an empty leaf marked root
// and leaf, with no siblings. Returns the header's offset.
uint32_t CompactTag::createEmpty(IndexPages& pages, TagHeader header) {
  uint32_t offset = pages.allocate(2);
  uint32_t root = pages.allocate(1);
  LeafBuilder empty(header.keyLength, ' ');
  char page[kIndexPageSize];
  empty.finish(kAttrRoot | kAttrLeaf, kNoPage, kNoPage, page);
  header.root = root;
  writeTagHeader(pages, offset, header);
  pages.write(root, page);
  return offset;
}

// Entries from `next` must already be ascending by key and then record number; nothing here sorts
// or checks them. Leaves are filled in turn, then interior levels are built over them until one
// page holds a level. Returns the root's offset; no header is written here (replaceTree is the
// method shown that installs a root).
uint32_t CompactTag::buildTree(IndexPages& pages, const KeySpec& keyForm, const EntrySource& next) {
  const uint16_t L = keyForm.length;
  struct Child {
    std::string key;
    uint32_t recno;
    uint32_t page;
  };
  // For each page written on the level below, level holds exactly what its parent entry needs:
  // that page's last key, its last record number and its offset.
  std::vector<Child> level;  // the last entry of every page written on the level below
  std::string run;           // pages waiting to be written, starting at runStart
  uint32_t runStart = 0;
  // A run is written as one block from runStart, with no offsets checked, so pages must be emitted
  // in the order and at the places they were allocated.
  auto flush = [&] {
    if (!run.empty()) pages.writeRun(runStart, run);
    run.clear();
  };
  auto emit = [&](uint32_t offset, const char* page) {
    if (run.empty()) runStart = offset;
    run.append(page, kIndexPageSize);
    if (run.size() >= kBuildRunBytes) flush();
  };

  // Leaves, each linked to the page allocated right after it.
  LeafBuilder builder(L, keyForm.fill());
  char page[kIndexPageSize];
  // Each leaf's page is allocated before it is filled; previous starts as kNoPage, which becomes
  // the first leaf's left link.
  uint32_t current = pages.allocate(1), previous = kNoPage;
  std::size_t leaves = 0;
  const char* key = nullptr;
  uint32_t recno = 0;
  bool more = next(key, recno);
  while (true) {
    while (more && builder.tryAdd(key, recno)) more = next(key, recno);
    // An empty builder that refuses an entry means one entry exceeds a page; without this check
    // the loop would emit empty leaves forever.
    if (builder.count() == 0 && more) throw Error(pages.path(), "an index key does not fit a page");
    // The next leaf's page is allocated now so this leaf's right link can be written before it is
    // emitted.
    uint32_t following = more ? pages.allocate(1) : kNoPage;
    // A single leaf is the whole tree: it is marked root and leaf and returned with no interior
    // level. This is also the only way an empty source ends, so `level` never receives an empty
    // leaf.
    bool onlyPage = leaves == 0 && !more;
    builder.finish(onlyPage ? kAttrRoot | kAttrLeaf : kAttrLeaf, previous, following, page);
    if (builder.count()) level.push_back({std::string(builder.lastKey(), L), builder.lastRecno(), current});
    emit(current, page);
    ++leaves;
    if (onlyPage) {
      flush();
      return current;
    }
    if (!more) break;
    previous = current;
    current = following;
    builder.reset();
  }

  // Interior levels until one page holds them all; entries are spread evenly
  // over each level's pages.
  const std::size_t capacity = interiorCapacity(L);
  while (true) {
    std::vector<Child> above;
    const std::size_t count = level.size();
    // Pages per level are rounded up and the entries spread evenly. Example: 250 children at
    // capacity 100 give 3 pages; `to` becomes 83, 166, 250, so the pages hold 83, 83 and 84
    // entries.
    const std::size_t pagesHere = (count + capacity - 1) / capacity;
    const uint32_t firstPage = pages.allocate(uint32_t(pagesHere));
    std::size_t from = 0;
    for (std::size_t p = 0; p < pagesHere; ++p) {
      std::size_t to = count * (p + 1) / pagesHere;
      IndexNode node;
      node.attributes = pagesHere == 1 ? kAttrRoot : 0;
      // A level's pages were allocated as one block from firstPage, so neighbour offsets follow by
      // arithmetic.
      node.left = p == 0 ? kNoPage : firstPage + uint32_t(p - 1) * kIndexPageSize;
      node.right = p + 1 == pagesHere ? kNoPage : firstPage + uint32_t(p + 1) * kIndexPageSize;
      for (std::size_t i = from; i < to; ++i) {
        node.keys.append(level[i].key);
        node.recnos.push_back(level[i].recno);
        node.children.push_back(level[i].page);
      }
      encodeInterior(node, L, page);
      uint32_t offset = firstPage + uint32_t(p) * kIndexPageSize;
      emit(offset, page);
      // The parent's entry for each page is that page's last key and record number.
      above.push_back({level[to - 1].key, level[to - 1].recno, offset});
      from = to;
    }
    level.swap(above);
    // A level of one page is the root. The loop always starts with at least two leaves, because a
    // single leaf returned earlier.
    if (level.size() == 1) {
      flush();
      return level[0].page;
    }
  }
}

// Points the tag at another tree by rewriting only the 4-byte root field at the start of the
// header. Both caches are cleared, since pages read earlier may no longer belong to the tree. The
// old tree's pages are not freed here.
void CompactTag::replaceTree(uint32_t root) {
  header_.root = root;
  char rootField[4];
  putLE32(rootField, root);
  pages_.file().writeAt(headerOffset_, rootField, 4);
  pages_.clearCache();
  cachedLeaf_ = 0;
  ++version_;
}

// Compares only the first `significant` bytes. A prefix shorter than the key length that matches
// counts as equal whatever the record numbers, so a partial-key lowerBound lands on the first key
// with that prefix. Only full-length compares break ties by record number. Example: "AB" with
// significant 2 against "ABC..." gives 0.
int CompactTag::compare(const char* a, uint32_t ra, const char* b, std::size_t significant, uint32_t rb) const {
  int c = std::memcmp(a, b, significant);
  if (c) return c < 0 ? -1 : 1;
  if (significant < spec_.length) return 0;
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// Compact pages, and interior pages of either kind, go through decodeIndexNode. Uncompressed
// leaves are decoded here as fixed entries of the key followed by a big-endian record number (L +
// 4 bytes).
void CompactTag::loadNode(uint32_t offset, IndexNode& node) {
  const char* page = pages_.read(offset);
  if (!header_.uncompressed || !(getLE16(page) & kAttrLeaf)) {
    decodeIndexNode(page, spec_.length, spec_.fill(), pages_.path(), node);
    return;
  }
  const std::size_t L = spec_.length, n = getLE16(page + 2);
  // Checking the count against what fits in a page keeps the loop from reading past the page.
  if (n > (kIndexPageSize - kInteriorHeaderSize) / (L + 4)) corrupt("more keys than a leaf holds");
  node = IndexNode();
  node.attributes = getLE16(page);
  node.left = getLE32(page + 4);
  node.right = getLE32(page + 8);
  for (std::size_t i = 0; i < n; ++i) {
    const char* e = page + kInteriorHeaderSize + i * (L + 4);
    node.keys.append(e, L);
    node.recnos.push_back(getBE32(e + L));
  }
}

// Offset 0 means nothing is cached, since it is never a valid tree page. It is set before loading,
// so a throw from loadNode or the leaf check leaves no half-loaded node marked valid. The returned
// reference changes when leaf() next loads another page.
const IndexNode& CompactTag::leaf(uint32_t offset) {
  if (cachedLeaf_ != offset) {
    cachedLeaf_ = 0;
    loadNode(offset, cachedNode_);
    if (!cachedNode_.leaf()) corrupt("a leaf pointer leads to an interior page");
    cachedLeaf_ = offset;
  }
  return cachedNode_;
}

// At each interior page it binary-searches for the first entry at or above the target; that
// entry's child holds the target, because entries carry their child's last key. A target past
// every entry takes the last child, so new keys beyond the end reach the rightmost leaf. Returns
// the (page, index) steps root first; an empty path means the root is a leaf.
std::vector<CompactTag::PathStep> CompactTag::descend(const char* key, std::size_t significant, uint32_t recno,
                                                      uint32_t& leafOut) {
  std::vector<PathStep> path;
  uint32_t page = header_.root;
  const std::size_t L = spec_.length;
  std::size_t n = 0;
  for (int depth = 0;; ++depth) {
    const char* raw = interior(page, depth, n);
    if (!raw) {
      leafOut = page;
      return path;
    }
    std::size_t lo = 0, hi = n;  // first entry >= target
    while (lo < hi) {
      std::size_t mid = (lo + hi) / 2;
      const char* e = raw + kInteriorHeaderSize + mid * entryBytes();
      // Uncompressed interior entries hold no record number: the key alone
      // bounds the child, as if with the highest number.
      const uint32_t entryRecno = header_.uncompressed ? 0xFFFFFFFFu : getBE32(e + L);
      if (compare(e, entryRecno, key, significant, recno) < 0) lo = mid + 1;
      else hi = mid;
    }
    // interior() guarantees n >= 1, so n - 1 is a valid index.
    std::size_t i = lo < n ? lo : n - 1;
    path.push_back({page, i});
    page = childAt(raw, i);
  }
}

// Finds the first position at or above the target. If every key in the leaf is below it, the
// answer is the next leaf's first entry, found through step with its link and order checks. An
// empty leaf yields the empty Position (page 0).
CompactTag::Position CompactTag::lowerBound(const char* key, std::size_t significant, uint32_t recno) {
  uint32_t leafOffset = 0;
  descend(key, significant, recno, leafOffset);
  const IndexNode& node = leaf(leafOffset);
  std::size_t lo = 0, hi = node.count();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (compare(node.key(mid, spec_.length), node.recnos[mid], key, significant, recno) < 0) lo = mid + 1;
    else hi = mid;
  }
  if (lo < node.count()) return {leafOffset, uint32_t(lo)};
  if (node.count() == 0) return {};
  return next({leafOffset, uint32_t(node.count() - 1)});
}

// Returns nullptr for a leaf. For an interior page the count must be between 1 and what fits, so
// callers may index n - 1 and stay within the page.
const char* CompactTag::interior(uint32_t page, int depth, std::size_t& count) {
  if (depth > kMaxDepth) corrupt("the tree is deeper than any real index (a pointer loop?)");
  if (page == 0) corrupt("a page pointer is zero");
  const char* raw = pages_.read(page);
  if (getLE16(raw) & kAttrLeaf) return nullptr;
  count = getLE16(raw + 2);
  if (count == 0 || count > (kIndexPageSize - kInteriorHeaderSize) / entryBytes())
    corrupt("an interior page has a bad key count");
  return raw;
}

uint32_t CompactTag::childAt(const char* interiorPage, std::size_t i) const {
  const char* e = interiorPage + kInteriorHeaderSize + i * entryBytes();
  // A compact interior entry is key, record number, child (L + 8 bytes); an uncompressed one is
  // key, child.
  return getBE32(e + spec_.length + (header_.uncompressed ? 0 : 4));
}

uint32_t CompactTag::edgeLeaf(bool leftmost) {
  uint32_t page = header_.root;
  std::size_t n = 0;
  for (int depth = 0;; ++depth) {
    const char* raw = interior(page, depth, n);
    if (!raw) return page;
    page = childAt(raw, leftmost ? 0 : n - 1);
  }
}

// The leftmost leaf can be empty; step from index 0 of an empty leaf has no key to compare and
// simply moves to the first non-empty sibling.
CompactTag::Position CompactTag::first() {
  uint32_t page = edgeLeaf(true);
  const IndexNode& node = leaf(page);
  if (node.count() == 0) return node.right == kNoPage ? Position{} : next({page, 0});
  return {page, 0};
}

CompactTag::Position CompactTag::last() {
  uint32_t page = edgeLeaf(false);
  const IndexNode& node = leaf(page);
  if (node.count() == 0) return node.left == kNoPage ? Position{} : previous({page, 0});
  return {page, uint32_t(node.count() - 1)};
}

CompactTag::Position CompactTag::next(Position p) { return step(p, true); }
CompactTag::Position CompactTag::previous(Position p) { return step(p, false); }

// Page 0 marks no position, and running off either end of the leaf chain returns it.
CompactTag::Position CompactTag::step(Position p, bool forward) {
  if (p.page == 0) return {};
  const std::size_t L = spec_.length;
  const IndexNode* node = &leaf(p.page);
  if (forward && p.index + 1 < node->count()) return {p.page, p.index + 1};
  // An index past the leaf's entries falls through to crossing; haveEdge is then false and the
  // order check is skipped.
  if (!forward && p.index > 0 && p.index <= node->count()) return {p.page, p.index - 1};
  // Crossing into a sibling leaf: its links must point back, and its keys
  // must go on in order, or a damaged file could send us round in circles.
  std::string edgeKey;
  uint32_t edgeRecno = 0;
  const bool haveEdge = p.index < node->count();
  if (haveEdge) {
    edgeKey.assign(node->key(p.index, L), L);
    edgeRecno = node->recnos[p.index];
  }
  uint32_t from = p.page;
  // No chain can have more leaves than the file has pages, so more hops mean a loop. Empty leaves
  // are skipped without any comparison, so this bound is what stops a cycle through them.
  const uint64_t maxSteps = pages_.size() / kIndexPageSize;
  for (uint64_t hop = 0; hop <= maxSteps; ++hop) {
    uint32_t to = forward ? node->right : node->left;
    if (to == kNoPage) return {};
    if (to == 0) corrupt("a sibling pointer is zero");
    node = &leaf(to);
    if ((forward ? node->left : node->right) != from) corrupt("sibling links disagree");
    if (node->count() == 0) {
      from = to;
      continue;
    }
    std::size_t i = forward ? 0 : node->count() - 1;
    // Without a key at the start position there is nothing to compare with.
    if (haveEdge) {
      const int order = compare(node->key(i, L), node->recnos[i], edgeKey.data(), L, edgeRecno);
      if (forward ? order <= 0 : order >= 0) corrupt("keys out of order between leaves");
    }
    return {to, uint32_t(i)};
  }
  corrupt("a loop in the sibling pointers");
}

// The Position must be one this tag returned since its last edit; the index is not checked against
// the leaf.
const char* CompactTag::keyAt(Position p) { return leaf(p.page).key(p.index, spec_.length); }
uint32_t CompactTag::recnoAt(Position p) { return leaf(p.page).recnos[p.index]; }

// Visits every entry from first to last. It throws unless each entry is strictly above the one
// before, so a repeated key with the same record number also counts as damage. The previous key is
// copied because `key` points into the cached leaf, which is replaced when the walk enters the
// next leaf.
void CompactTag::walk(const std::function<void(const char* key, uint32_t recno)>& visit) {
  std::string previousKey;
  uint32_t previousRecno = 0;
  bool any = false;
  for (Position p = first(); p.page; p = next(p)) {
    const IndexNode& node = leaf(p.page);
    const char* key = node.key(p.index, spec_.length);
    uint32_t recno = node.recnos[p.index];
    if (any && compare(key, recno, previousKey.data(), spec_.length, previousRecno) <= 0)
      corrupt("keys out of order in a leaf");
    previousKey.assign(key, spec_.length);
    previousRecno = recno;
    any = true;
    visit(key, recno);
  }
}

// visit is called once per batch that walk.next() yields, starting at the leftmost leaf.
void CompactTag::forEachRecno(const std::function<void(const uint32_t* recnos, std::size_t count)>& visit) {
  // Past the cache: a whole pass would only push out the pages that seeks
  // and moves keep there.
  LeafWalk walk(*this, edgeLeaf(true), false);
  while (walk.next()) visit(walk.recnos().data(), walk.recnos().size());
}

// Returns false when entries [from, to) do not fit one page, and `page` must then be ignored. Only
// the root and leaf bits of the attributes are carried over, together with both sibling links.
bool CompactTag::encodeLeaf(const IndexNode& node, std::size_t from, std::size_t to, char* page) {
  LeafBuilder b(spec_.length, spec_.fill());
  // Entries before the first edit keep the counts they were decoded with;
  // only the rest are compressed afresh.
  const std::size_t reuse = from == 0 ? std::min(node.validCounts, to) : 0;
  for (std::size_t i = from; i < to; ++i) {
    bool added = i < reuse ? b.tryAddEncoded(node.key(i, spec_.length), node.recnos[i], node.dups[i], node.trails[i])
                           : b.tryAdd(node.key(i, spec_.length), node.recnos[i]);
    if (!added) return false;
  }
  b.finish(uint16_t(node.attributes & (kAttrRoot | kAttrLeaf)), node.left, node.right, page);
  return true;
}

// After a child's last entry changes, the parent entry for it must hold that key and record
// number, or descend would route searches to the wrong child. The raw compact page is patched in a
// copy, with entries of L + 8 bytes. It stops when nothing changed, and climbs further only when
// the patched entry is the parent's last, since only then does the parent's own last key change.
void CompactTag::fixParentKey(std::vector<PathStep>& path, std::size_t level, const char* key, uint32_t recno) {
  const std::size_t L = spec_.length;
  PathStep& step = path[level];
  char page[kIndexPageSize];
  std::memcpy(page, pages_.read(step.page), kIndexPageSize);
  std::size_t n = getLE16(page + 2);
  char* e = page + kInteriorHeaderSize + step.index * (L + 8);
  if (std::memcmp(e, key, L) == 0 && getBE32(e + L) == recno) return;
  std::memcpy(e, key, L);
  putBE32(e + L, recno);
  pages_.write(step.page, page);
  if (step.index + 1 == n && level > 0) fixParentKey(path, level - 1, key, recno);
}

// Returns the exclusive end index of each part, the last always n. Interior example: n = 101 at
// capacity 100 gives 2 parts ending at 50 and 101; n = 250 gives 83, 166 and 250.
std::vector<std::size_t> CompactTag::splitPoints(const IndexNode& node) {
  const uint16_t L = spec_.length;
  const std::size_t n = node.count();
  if (!node.leaf()) {
    // Interior pages hold a fixed number of entries: halves when two pages
    // do, else as few pages as hold them, evenly filled.
    const std::size_t capacity = interiorCapacity(L);
    const std::size_t parts = std::max<std::size_t>(2, (n + capacity - 1) / capacity);
    std::vector<std::size_t> ends;
    for (std::size_t k = 1; k <= parts; ++k) ends.push_back(n * k / parts);
    return ends;
  }
  // Leaves pack variable amounts. Pages filled in turn tell how many are
  // needed; when two do, the split point is moved from the middle until both
  // halves fit, leaving room in each for the keys that follow.
  std::vector<std::size_t> greedy;
  LeafBuilder probe(L, spec_.fill());
  for (std::size_t k = 0; k < n;) {
    probe.reset();
    const std::size_t from = k;
    while (k < n && probe.tryAdd(node.key(k, L), node.recnos[k])) ++k;
    if (k == from) throw Error(pages_.path(), "tag " + name_ + ": an index key does not fit a page");
    greedy.push_back(k);
  }
  // Three or more pages are needed anyway, so the greedy fill is kept as it is; the balancing
  // below is only for two.
  if (greedy.size() > 2) return greedy;
  std::size_t mid = n / 2;
  const std::size_t fitsLeft = greedy.front();
  char page[kIndexPageSize];
  IndexNode part;
  // The probe part has no root bit and no links, and validCounts is 0, so each trial compresses
  // afresh exactly as the stored page will be.
  part.attributes = kAttrLeaf;
  auto fits = [&](std::size_t from, std::size_t to) {
    part.keys.assign(node.keys, from * L, (to - from) * L);
    part.recnos.assign(node.recnos.begin() + long(from), node.recnos.begin() + long(to));
    part.validCounts = 0;
    return encodeLeaf(part, 0, part.count(), page);
  };
  for (std::size_t tries = 0;; ++tries) {
    if (mid > 0 && mid < n && fits(0, mid) && fits(mid, n)) break;
    if (tries > n) throw Error(pages_.path(), "tag " + name_ + ": an index key does not fit a page");
    // If the middle is past what the first page holds, it jumps back to that greedy limit;
    // otherwise it moves right by one. Example: n = 10 with 7 fitting first: mid goes 5, 6, 7,
    // 8... until both halves fit, and stops with an error after n tries or when mid reaches n.
    mid = mid > fitsLeft ? fitsLeft : mid + 1;
    if (mid == 0 || mid >= n) throw Error(pages_.path(), "tag " + name_ + ": an index key does not fit a page");
  }
  return {mid, n};
}

// Given the entries for pages that no longer have a parent, it writes a new root over them if one
// interior page holds them. Otherwise it splits them into a level of interior pages and repeats
// with that level's entries. The header's root field is rewritten on disk as well as in header_.
void CompactTag::growRoot(std::vector<Child> children) {
  const uint16_t L = spec_.length;
  char page[kIndexPageSize];
  // A root holds what one interior page holds; more children get a level
  // of interior pages between them and the new root.
  while (true) {
    IndexNode node;
    node.attributes = kAttrRoot;
    for (const Child& c : children) {
      node.keys.append(c.key);
      node.recnos.push_back(c.recno);
      node.children.push_back(c.page);
    }
    if (children.size() <= interiorCapacity(L)) {
      const uint32_t rootOffset = pages_.allocate(1);
      encodeInterior(node, L, page);
      pages_.write(rootOffset, page);
      header_.root = rootOffset;
      char rootField[4];
      putLE32(rootField, rootOffset);
      pages_.file().writeAt(headerOffset_, rootField, 4);
      return;
    }
    // The root bit is cleared before the split, so no part of this intermediate level is marked
    // root.
    node.attributes = 0;
    const std::vector<std::size_t> ends = splitPoints(node);
    std::vector<uint32_t> offsets;
    for (std::size_t m = 0; m < ends.size(); ++m) offsets.push_back(pages_.allocate(1));
    std::vector<Child> above;
    std::size_t from = 0;
    for (std::size_t m = 0; m < ends.size(); ++m) {
      IndexNode part;
      part.left = m ? offsets[m - 1] : kNoPage;
      part.right = m + 1 < ends.size() ? offsets[m + 1] : kNoPage;
      part.keys.assign(node.keys, from * L, (ends[m] - from) * L);
      part.recnos.assign(node.recnos.begin() + long(from), node.recnos.begin() + long(ends[m]));
      part.children.assign(node.children.begin() + long(from), node.children.begin() + long(ends[m]));
      encodeInterior(part, L, page);
      pages_.write(offsets[m], page);
      above.push_back({part.keys.substr(part.keys.size() - L), part.recnos.back(), offsets[m]});
      from = ends[m];
    }
    children = std::move(above);
  }
}

// If the node fits, it is rewritten at `offset` and the parent's key is set to its new last entry.
// Otherwise the node is split: the first part stays at `offset`, so the parent's pointer and the
// left neighbour's right link stay valid, and new pages follow it in the chain. The parent then
// gets one entry per part and is stored the same way, so splits can climb to a new root. `level`
// is the node's depth: path[level - 1] is its parent.
void CompactTag::store(std::vector<PathStep>& path, std::size_t level, uint32_t offset, IndexNode& node) {
  const uint16_t L = spec_.length;
  char page[kIndexPageSize];
  const std::size_t n = node.count();
  // Interior entries have a fixed size, so counting is enough; leaves must be encoded to know.
  bool fits = node.leaf() ? encodeLeaf(node, 0, n, page) : n <= interiorCapacity(L);
  if (fits) {
    if (!node.leaf()) encodeInterior(node, L, page);
    pages_.write(offset, page);
    // An empty node has no last key, so its parent entry is left as it was.
    if (level > 0 && n > 0) fixParentKey(path, level - 1, node.key(n - 1, L), node.recnos[n - 1]);
    return;
  }

  // Split: the first part stays at `offset`, the others move to new pages
  // linked in after it. A single insert splits a page in two; a batch of
  // changes to one leaf may need more.
  const std::vector<std::size_t> ends = splitPoints(node);
  const bool wasRoot = node.root();
  std::vector<uint32_t> offsets{offset};
  for (std::size_t m = 1; m < ends.size(); ++m) offsets.push_back(pages_.allocate(1));
  std::vector<Child> above;
  std::size_t from = 0;
  for (std::size_t m = 0; m < ends.size(); ++m) {
    IndexNode part;
    // Only the leaf bit is kept: a split root stops being root, and growRoot puts a new one above
    // it.
    part.attributes = uint16_t(node.attributes & kAttrLeaf);
    part.left = m ? offsets[m - 1] : node.left;
    part.right = m + 1 < ends.size() ? offsets[m + 1] : node.right;
    part.keys.assign(node.keys, from * L, (ends[m] - from) * L);
    part.recnos.assign(node.recnos.begin() + long(from), node.recnos.begin() + long(ends[m]));
    if (!node.leaf()) part.children.assign(node.children.begin() + long(from), node.children.begin() + long(ends[m]));
    // Only the first part starts where the node does, so only it can reuse counts decoded with the
    // node, and no further than its own end.
    if (node.leaf() && from == 0) {
      part.dups = node.dups;
      part.trails = node.trails;
      part.validCounts = std::min(node.validCounts, ends[m]);
    }
    if (node.leaf()) {
      if (!encodeLeaf(part, 0, part.count(), page))
        throw Error(pages_.path(), "tag " + name_ + ": an index key does not fit a page");
    } else {
      encodeInterior(part, L, page);
    }
    pages_.write(offsets[m], page);
    above.push_back({part.keys.substr(part.keys.size() - L), part.recnos.back(), offsets[m]});
    from = ends[m];
  }
  if (node.right != kNoPage) {
    char neighbour[kIndexPageSize];
    std::memcpy(neighbour, pages_.read(node.right), kIndexPageSize);
    // The old right neighbour's left link (offset 4) must now name the last new page, or walking
    // backwards would skip the new pages.
    putLE32(neighbour + 4, offsets.back());
    pages_.write(node.right, neighbour);
  }
  // Both pages written here may be the cached leaf, and either would leave a stale copy in the
  // cache.
  if (offset == cachedLeaf_ || node.right == cachedLeaf_) cachedLeaf_ = 0;

  // Level 0 means the node has no parent entry in the path, so a new root must be built over the
  // parts.
  if (wasRoot || level == 0) {
    growRoot(std::move(above));
    return;
  }
  PathStep step = path[level - 1];
  IndexNode parent;
  loadNode(step.page, parent);
  std::size_t i = step.index;
  // Entry i already points at `offset`; only its key changes, to the first part's last entry. The
  // other parts' entries are inserted right after it, keeping the parent in order.
  std::memcpy(parent.keys.data() + i * L, above.front().key.data(), L);
  parent.recnos[i] = above.front().recno;
  for (std::size_t m = 1; m < above.size(); ++m) {
    parent.keys.insert(parent.keys.begin() + long((i + m) * L), above[m].key.begin(), above[m].key.end());
    parent.recnos.insert(parent.recnos.begin() + long(i + m), above[m].recno);
    parent.children.insert(parent.children.begin() + long(i + m), above[m].page);
  }
  store(path, level - 1, step.page, parent);
}

// Adding a key with a record number already present changes nothing. The cached leaf is moved out
// instead of copied, so the cache is marked empty at once. validCounts drops to the insert point
// because entries from there on have new neighbours. path.size() is passed as the level because
// the leaf lies one below the last step.
void CompactTag::insert(const char* key, uint32_t recno) {
  if (header_.uncompressed) throw Error(pages_.path(), "uncompressed indexes are read only here");
  uint32_t leafOffset = 0;
  std::vector<PathStep> path = descend(key, spec_.length, recno, leafOffset);
  // Called for its checks and to load cachedNode_, which is taken by the next line.
  leaf(leafOffset);
  IndexNode node = std::move(cachedNode_);  // edited in place; the cache is rebuilt on the next read
  cachedLeaf_ = 0;
  std::size_t lo = 0, hi = node.count();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (compare(node.key(mid, spec_.length), node.recnos[mid], key, spec_.length, recno) < 0) lo = mid + 1;
    else hi = mid;
  }
  if (lo < node.count() && compare(node.key(lo, spec_.length), node.recnos[lo], key, spec_.length, recno) == 0)
    return;  // already there
  node.keys.insert(node.keys.begin() + long(lo * spec_.length), key, key + spec_.length);
  node.recnos.insert(node.recnos.begin() + long(lo), recno);
  node.validCounts = std::min(node.validCounts, lo);
  ++version_;
  store(path, path.size(), leafOffset, node);
}

// Changes must be ascending by key, then record number. Each pass descends once for the first
// pending change, applies every change that falls into the same leaf, and stores that leaf once.
// An insert of an entry already there, or a removal of one that is absent, is skipped.
void CompactTag::applySorted(const std::vector<KeyChange>& changes) {
  if (header_.uncompressed) throw Error(pages_.path(), "uncompressed indexes are read only here");
  const std::size_t L = spec_.length;
  std::size_t i = 0;
  while (i < changes.size()) {
    uint32_t leafOffset = 0;
    std::vector<PathStep> path = descend(changes[i].key, L, changes[i].recno, leafOffset);
    // Up to the key the parent gives this leaf, every later change of the
    // batch lands in it too (the pages above do not change until it is
    // stored); past the parent's last key only the rightmost leaf is left.
    std::string bound;
    uint32_t boundRecno = 0;
    if (!path.empty()) {
      const char* e = pages_.read(path.back().page) + kInteriorHeaderSize + path.back().index * entryBytes();
      // The bound is set only when the parent entry is at or above the first change; when the
      // change lies past it, the bound stays empty and the loop takes every remaining change.
      if (compare(e, getBE32(e + L), changes[i].key, L, changes[i].recno) >= 0) {
        bound.assign(e, L);
        boundRecno = getBE32(e + L);
      }
    }
    leaf(leafOffset);
    IndexNode node = std::move(cachedNode_);
    cachedLeaf_ = 0;
    bool changed = false;
    std::size_t from = 0;  // the changes are ascending: none lands before the last one
    do {
      const KeyChange& c = changes[i];
      std::size_t lo = from, hi = node.count();
      while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (compare(node.key(mid, L), node.recnos[mid], c.key, L, c.recno) < 0) lo = mid + 1;
        else hi = mid;
      }
      const bool there = lo < node.count() && compare(node.key(lo, L), node.recnos[lo], c.key, L, c.recno) == 0;
      if (c.insert && !there) {
        node.keys.insert(node.keys.begin() + long(lo * L), c.key, c.key + L);
        node.recnos.insert(node.recnos.begin() + long(lo), c.recno);
        node.validCounts = std::min(node.validCounts, lo);
        changed = true;
        // The next change is above the inserted entry, so its search starts just past it.
        from = lo + 1;
      } else if (!c.insert && there) {
        node.keys.erase(lo * L, L);
        node.recnos.erase(node.recnos.begin() + long(lo));
        node.validCounts = std::min(node.validCounts, lo);
        changed = true;
        from = lo;
      } else {
        from = lo;
      }
      ++i;
    } while (i < changes.size() &&
             (bound.empty() || compare(changes[i].key, changes[i].recno, bound.data(), L, boundRecno) <= 0));
    // A pass that changed nothing writes nothing and leaves version_ as it was.
    if (!changed) continue;
    ++version_;
    // An emptied leaf with a parent is taken out of the tree; an emptied root leaf is simply
    // stored empty.
    if (node.count() == 0 && !path.empty()) unlinkEmpty(path, path.size(), leafOffset, node);
    else store(path, path.size(), leafOffset, node);
  }
}

// Splices the emptied page out of the sibling chain: the left neighbour's right link (offset 8)
// and the right neighbour's left link (offset 4) skip it. It then removes the parent's entry for
// the page. A parent that still has entries is stored, and store also fixes the grandparent key if
// the last entry went. An emptied parent is unlinked in turn, unless it is the root.
void CompactTag::unlinkEmpty(std::vector<PathStep>& path, std::size_t level, uint32_t offset, const IndexNode& node) {
  char page[kIndexPageSize];
  if (node.left != kNoPage) {
    std::memcpy(page, pages_.read(node.left), kIndexPageSize);
    putLE32(page + 8, node.right);
    pages_.write(node.left, page);
  }
  if (node.right != kNoPage) {
    std::memcpy(page, pages_.read(node.right), kIndexPageSize);
    putLE32(page + 4, node.left);
    pages_.write(node.right, page);
  }
  (void)offset;  // the page itself is abandoned; a rebuild reclaims it
  PathStep step = path[level - 1];
  IndexNode parent;
  loadNode(step.page, parent);
  const std::size_t L = spec_.length;
  parent.keys.erase(step.index * L, L);
  parent.recnos.erase(parent.recnos.begin() + long(step.index));
  parent.children.erase(parent.children.begin() + long(step.index));
  if (parent.count() > 0) {
    store(path, level - 1, step.page, parent);
    return;
  }
  // Level - 1 of 0 means the parent is path[0], the root, so the root's page is kept as an empty
  // leaf.
  if (level - 1 == 0) {
    // The whole tree is empty: the root becomes an empty leaf.
    LeafBuilder empty(spec_.length, spec_.fill());
    empty.finish(kAttrRoot | kAttrLeaf, kNoPage, kNoPage, page);
    pages_.write(step.page, page);
    return;
  }
  unlinkEmpty(path, level - 1, step.page, parent);
}

// Returns false, writing nothing, when the exact key and record number are absent; otherwise it
// removes the entry and returns true.
bool CompactTag::remove(const char* key, uint32_t recno) {
  if (header_.uncompressed) throw Error(pages_.path(), "uncompressed indexes are read only here");
  uint32_t leafOffset = 0;
  std::vector<PathStep> path = descend(key, spec_.length, recno, leafOffset);
  leaf(leafOffset);
  IndexNode node = std::move(cachedNode_);
  cachedLeaf_ = 0;
  std::size_t lo = 0, hi = node.count();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (compare(node.key(mid, spec_.length), node.recnos[mid], key, spec_.length, recno) < 0) lo = mid + 1;
    else hi = mid;
  }
  std::size_t i = lo;
  if (i == node.count() || compare(node.key(i, spec_.length), node.recnos[i], key, spec_.length, recno) != 0)
    return false;
  node.keys.erase(i * spec_.length, spec_.length);
  node.recnos.erase(node.recnos.begin() + long(i));
  node.validCounts = std::min(node.validCounts, i);
  ++version_;
  if (node.count() == 0 && !path.empty()) unlinkEmpty(path, path.size(), leafOffset, node);
  else store(path, path.size(), leafOffset, node);
  return true;
}

}  // namespace xbase
