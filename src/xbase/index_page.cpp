/*
 * Converts between 512-byte compact index pages and in-memory entries. Every leaf reader first
 * goes through leafShape, which checks the bit widths and entry count, then unpacks each entry as
 * a little-endian integer whose low RB bits are the record number, next DB bits the duplicate
 * count and next TB bits the trailing count, taking key bytes from the page end backwards.
 * decodeIndexNode rebuilds every key, while decodeLeafRecnos and decodeLeafEdges are cheaper
 * passes. LeafBuilder goes the other way: entries are added in key order until one no longer fits,
 * then finish writes the page.
 */
#include "index_page.h"

#include <cstring>

#include "byte_order.h"
#include "error.h"

namespace xbase {

namespace {

// Bits needed to hold v, e.g. 10 gives 4; __builtin_clz is undefined for 0, hence the test.
int bitLength(uint32_t v) { return v ? 32 - __builtin_clz(v) : 0; }

// A leaf's entry layout: bits of record number, duplicate and trailing
// counts, and bytes per entry.
struct LeafShape {
  int rb, db, tb, width;
  uint16_t count;
};

LeafShape leafShape(const char* page, const std::string& file) {
  // The masks at 14-19 follow from the bit widths, which are what count.
  LeafShape s{static_cast<unsigned char>(page[20]), static_cast<unsigned char>(page[21]),
              static_cast<unsigned char>(page[22]), static_cast<unsigned char>(page[23]), getLE16(page + 2)};
  // Capping RB at 32 and DB, TB at 16 keeps every mask and shift inside 64 bits, and the sum check
  // makes the three fields fill the entry exactly.
  if (s.width < 1 || s.width > 8 || s.rb + s.db + s.tb != 8 * s.width || s.rb > 32 || s.db > 16 || s.tb > 16)
    throw CorruptFileError(file, "damaged index page: inconsistent entry bit widths");
  if (std::size_t(s.count) * std::size_t(s.width) > kLeafArea)
    throw CorruptFileError(file, "damaged index page: more keys than a leaf holds");
  return s;
}

}  // namespace

void decodeLeafRecnos(const char* page, const std::string& file, std::vector<uint32_t>& out) {
  out.clear();
  const LeafShape s = leafShape(page, file);
  const uint64_t recnoMask = s.rb == 32 ? 0xFFFFFFFFull : (uint64_t(1) << s.rb) - 1;
  out.resize(s.count);
  const unsigned char* e = reinterpret_cast<const unsigned char*>(page) + kLeafHeaderSize;
  for (std::size_t i = 0; i < s.count; ++i, e += s.width) {
    uint64_t v = 0;
    for (int b = s.width - 1; b >= 0; --b) v = (v << 8) | e[b];
    out[i] = uint32_t(v & recnoMask);
  }
}

void decodeLeafEdges(const char* page, uint16_t keyLength, char fill, const std::string& file,
                     std::vector<uint32_t>& recnos, std::string& firstKey, std::string& lastKey) {
  const LeafShape s = leafShape(page, file);
  const std::size_t L = keyLength, n = s.count;
  const uint64_t dupMask = (uint64_t(1) << s.db) - 1, trailMask = (uint64_t(1) << s.tb) - 1;
  const uint64_t recnoMask = s.rb == 32 ? 0xFFFFFFFFull : (uint64_t(1) << s.rb) - 1;
  recnos.resize(n);
  firstKey.clear();
  lastKey.assign(L, fill);
  // The key is built up in lastKey; its bytes past `valid` are the fill its
  // trailing count dropped, written only when a later key keeps them.
  char* key = lastKey.data();
  // pos walks back from the page end: each key's stored bytes sit just below those of the key
  // before it.
  std::size_t valid = 0, pos = kIndexPageSize;
  const std::size_t entriesEnd = kLeafHeaderSize + n * std::size_t(s.width);
  const unsigned char* e = reinterpret_cast<const unsigned char*>(page) + kLeafHeaderSize;
  for (std::size_t i = 0; i < n; ++i, e += s.width) {
    uint64_t v = 0;
    for (int b = s.width - 1; b >= 0; --b) v = (v << 8) | e[b];
    const std::size_t dup = std::size_t((v >> s.rb) & dupMask), trail = std::size_t((v >> (s.rb + s.db)) & trailMask);
    // A first entry has no predecessor to share bytes with, and the two counts together cannot
    // exceed the key length.
    if (dup > L || trail > L || dup + trail > L || (i == 0 && dup > 0))
      throw CorruptFileError(file, "damaged index page: key counts out of range");
    const std::size_t stored = L - dup - trail;
    // The remaining key bytes must stay above the entry area; pos - entriesEnd is the room left
    // between them.
    if (stored > pos - entriesEnd) throw CorruptFileError(file, "damaged index page: key bytes overlap the entries");
    pos -= stored;
    // When the shared prefix reaches past the bytes known so far, the gap is fill that the
    // previous key's trailing count dropped: with L = 6, previous key AB (trail 4, valid 2) and
    // next dup 3, byte 2 is set to fill before new bytes go at 3.
    if (dup > valid) std::memset(key + valid, fill, dup - valid);
    std::memcpy(key + dup, page + pos, stored);
    valid = dup + stored;
    recnos[i] = uint32_t(v & recnoMask);
    if (i == 0) {
      // Only the first key is completed inside the loop; later keys keep stale bytes past valid
      // until the end, since only the last one is needed.
      std::memset(key + valid, fill, L - valid);
      firstKey.assign(key, L);
    }
  }
  if (n == 0) lastKey.clear();
  else std::memset(key + valid, fill, L - valid);
}

void decodeIndexNode(const char* page, uint16_t keyLength, char fill, const std::string& file, IndexNode& out) {
  auto bad = [&](const std::string& why) { return CorruptFileError(file, "damaged index page: " + why); };
  out.attributes = getLE16(page);
  uint16_t n = getLE16(page + 2);
  out.left = getLE32(page + 4);
  out.right = getLE32(page + 8);
  out.keys.clear();
  out.recnos.clear();
  out.children.clear();
  out.dups.clear();
  out.trails.clear();
  out.validCounts = 0;
  const std::size_t L = keyLength;
  if (!(out.attributes & kAttrLeaf)) {
    if (n > interiorCapacity(keyLength)) throw bad("more keys than an interior page holds");
    out.keys.reserve(n * L);
    for (std::size_t i = 0; i < n; ++i) {
      const char* e = page + kInteriorHeaderSize + i * (L + 8);
      out.keys.append(e, L);
      out.recnos.push_back(getBE32(e + L));
      out.children.push_back(getBE32(e + L + 4));
    }
    return;
  }
  const LeafShape shape = leafShape(page, file);
  const int rb = shape.rb, db = shape.db, tb = shape.tb, width = shape.width;
  const uint64_t dupMask = (uint64_t(1) << db) - 1, trailMask = (uint64_t(1) << tb) - 1;
  const uint64_t recnoMask = rb == 32 ? 0xFFFFFFFFull : (uint64_t(1) << rb) - 1;
  out.keys.resize(n * L);
  out.recnos.resize(n);
  out.dups.resize(n);
  out.trails.resize(n);
  std::size_t pos = kIndexPageSize;
  const std::size_t entriesEnd = kLeafHeaderSize + std::size_t(n) * width;
  for (std::size_t i = 0; i < n; ++i) {
    uint64_t v = 0;
    const unsigned char* e = reinterpret_cast<const unsigned char*>(page) + kLeafHeaderSize + i * width;
    for (int b = width - 1; b >= 0; --b) v = (v << 8) | e[b];
    uint32_t recno = uint32_t(v & recnoMask);
    std::size_t dup = std::size_t((v >> rb) & dupMask);
    std::size_t trail = std::size_t((v >> (rb + db)) & trailMask);
    if (dup > L || trail > L || dup + trail > L || (i == 0 && dup > 0)) throw bad("key counts out of range");
    std::size_t stored = L - dup - trail;
    if (stored > pos - entriesEnd) throw bad("key bytes overlap the entries");
    pos -= stored;
    char* key = out.keys.data() + i * L;
    // The shared prefix is copied from the previous key in out.keys, already complete; the
    // first-entry check above keeps this from reading before the buffer.
    if (dup) std::memcpy(key, key - L, dup);
    std::memcpy(key + dup, page + pos, stored);
    std::memset(key + dup + stored, fill, trail);
    out.recnos[i] = recno;
    out.dups[i] = uint8_t(dup);
    out.trails[i] = uint8_t(trail);
  }
  // Counts are reusable only when they fit our builder's byte-sized fields
  // and the key really ends in that many fill bytes.
  out.validCounts = L <= 255 ? n : 0;
}

void encodeInterior(const IndexNode& node, uint16_t keyLength, char* page) {
  std::memset(page, 0, kIndexPageSize);
  putLE16(page, node.attributes);
  putLE16(page + 2, uint16_t(node.count()));
  putLE32(page + 4, node.left);
  putLE32(page + 8, node.right);
  for (std::size_t i = 0; i < node.count(); ++i) {
    char* e = page + kInteriorHeaderSize + i * (keyLength + 8u);
    std::memcpy(e, node.key(i, keyLength), keyLength);
    putBE32(e + keyLength, node.recnos[i]);
    putBE32(e + keyLength + 4, node.children[i]);
  }
}

LeafBuilder::LeafBuilder(uint16_t keyLength, char fill)
    : keyLength_(keyLength), fill_(fill), countBits_(bitLength(keyLength)) {
  reset();
}

void LeafBuilder::reset() {
  recnos_.clear();
  dups_.clear();
  trails_.clear();
  stored_.clear();
  previous_.assign(keyLength_, fill_);
  previousSignificant_ = 0;
  maxRecno_ = 0;
  width_ = entryBytesFor(0, countBits_);
}

int LeafBuilder::entryBytesFor(uint32_t maxRecno, int countBits) {
  int need = bitLength(maxRecno);
  // The narrowest entry from 3 bytes whose record field holds maxRecno within 32 bits is taken:
  // with 4-bit counts, 3 bytes give 16 record bits, enough below 65536, while record 70000 needs
  // 17 bits and so 4 bytes with 24.
  for (int n = 3; n <= 8; ++n) {
    int rb = 8 * n - 2 * countBits;
    if (rb >= need && rb <= 32) return n;
    if (rb > 32) break;
  }
  // Wide counts leave too few record bits at 3 bytes; take the first width
  // whose record field fits, capped at a 32-bit record number.
  for (int n = 3; n <= 8; ++n)
    if (8 * n - 2 * countBits >= need) return n;
  return 8;
}

bool LeafBuilder::tryAdd(const char* key, uint32_t recno) {
  std::size_t significant = keyLength_;
  while (significant > 0 && key[significant - 1] == fill_) --significant;
  std::size_t dup = 0;
  if (!recnos_.empty()) {
    // The shared prefix stops at either key's significant length, so it never covers trailing
    // fill: after SMITH in an 8-byte key, SMYTHE gets dup 2, stores YTHE and has trail 2.
    std::size_t limit = std::min(significant, previousSignificant_);
    const char* prev = previous_.data();
    while (dup < limit && prev[dup] == key[dup]) ++dup;
  }
  return push(key, recno, dup, significant);
}

bool LeafBuilder::push(const char* key, uint32_t recno, std::size_t dup, std::size_t significant) {
  // The entry width only changes when a record number needs more bits.
  int width = width_;
  // A wider entry applies to every entry already added, so the room check counts all of them at
  // the new width; a larger record number of the same bit length keeps the width.
  if (recno > maxRecno_ && bitLength(recno) > bitLength(maxRecno_)) width = entryBytesFor(recno, countBits_);
  std::size_t total = (recnos_.size() + 1) * std::size_t(width) + stored_.size() + (significant - dup);
  // Nothing has changed yet on failure, so the caller can finish this page and offer the same
  // entry to the next one.
  if (total > kLeafArea) return false;
  width_ = width;
  recnos_.push_back(recno);
  dups_.push_back(uint8_t(dup));
  trails_.push_back(uint8_t(keyLength_ - significant));
  stored_.append(key + dup, significant - dup);
  std::memcpy(previous_.data(), key, keyLength_);
  previousSignificant_ = significant;
  maxRecno_ = std::max(maxRecno_, recno);
  return true;
}

bool LeafBuilder::tryAddEncoded(const char* key, uint32_t recno, uint8_t dup, uint8_t trail) {
  // A count copied from the middle of a leaf cannot serve a new leaf's first entry, which has no
  // predecessor, so the counts are recomputed.
  if (recnos_.empty() && dup != 0) return tryAdd(key, recno);
  return push(key, recno, dup, keyLength_ - trail);
}

void LeafBuilder::finish(uint16_t attributes, uint32_t left, uint32_t right, char* page) const {
  std::memset(page, 0, kIndexPageSize);
  const int width = width_;
  const int db = countBits_, tb = countBits_, rb = 8 * width - db - tb;
  const std::size_t n = recnos_.size();
  putLE16(page, uint16_t(attributes | kAttrLeaf));
  putLE16(page + 2, uint16_t(n));
  putLE32(page + 4, left);
  putLE32(page + 8, right);
  putLE16(page + 12, uint16_t(kLeafArea - n * std::size_t(width) - stored_.size()));
  putLE32(page + 14, rb >= 32 ? 0xFFFFFFFFu : uint32_t((uint64_t(1) << rb) - 1));
  page[18] = char((1u << db) - 1);
  page[19] = char((1u << tb) - 1);
  page[20] = char(rb);
  page[21] = char(db);
  page[22] = char(tb);
  page[23] = char(width);
  std::size_t pos = kIndexPageSize, storedAt = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Packed as [trail | dup | record] from the low bits up and written little-endian, the reverse
    // of the readers' decoding.
    uint64_t v = uint64_t(recnos_[i]) | (uint64_t(dups_[i]) << rb) | (uint64_t(trails_[i]) << (rb + db));
    char* e = page + kLeafHeaderSize + i * std::size_t(width);
    for (int b = 0; b < width; ++b) e[b] = char(v >> (8 * b));
    std::size_t len = keyLength_ - dups_[i] - trails_[i];
    // Each entry's bytes go just below the previous one's, so the first key ends at the page's
    // last byte.
    pos -= len;
    std::memcpy(page + pos, stored_.data() + storedAt, len);
    storedAt += len;
  }
}

}  // namespace xbase
