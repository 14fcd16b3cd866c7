#include "tag_filter.h"

#include <string>
#include <vector>

#include "expression_nodes.h"
#include "index_set.h"
#include "leaf_walk.h"
#include "string_ops.h"
#include "table.h"

namespace xbase {

namespace {

using expr::Node;
using expr::Shape;

// A tag whose keys are trustworthy and in the engine's own byte order.
bool usableTag(const IndexTag& tag) {
  const TagHeader& h = tag.tree->header();
  return tag.key && !tag.forCondition && tag.unsupported.empty() && !tag.keyForm.nullPrefix &&
         !tag.keyForm.integer && h.collation.empty() && !(h.options & kOptionUnique) && !h.uncompressed;
}

// The node of `tag`'s key expression that yields the key's first `width`
// bytes and reads as `form`: the whole expression or the left side of a
// "+" (always `width` long, so the key holds it unchanged).
bool keyHolds(IndexTag& tag, const std::string& form, std::size_t& width) {
  const Node* n = &tag.key->root();
  bool whole = true;
  while (n) {
    if (n->type == ValueType::Character && n->fixedWidth() && n->form() == form &&
        n->width() <= tag.keyForm.length && (!whole || n->width() == tag.keyForm.length)) {
      width = n->width();
      return true;
    }
    // Only the plain "+" keeps its left side where it was.
    std::string f = n->form();
    if (f.size() < 2 || f.front() != '(' || !n->part(0) || n->part(1) == nullptr) return false;
    std::string left = n->part(0)->form(), right = n->part(1)->form();
    if (f != "(" + left + "+" + right + ")" || n->type != ValueType::Character) return false;
    n = n->part(0);
    whole = false;
  }
  return false;
}

class Planner {
 public:
  Planner(Table& table, const Environment& env, IndexFile& index)
      : table_(table), env_(env), index_(index), size_(table.recordCount()) {}

  bool helped() const { return helped_; }

  TagAnswer answer(const Node& n) {
    switch (n.shape()) {
      case Shape::And:
      case Shape::Or: {
        TagAnswer a = answer(*n.part(0));
        TagAnswer b = answer(*n.part(1));
        if (n.shape() == Shape::And) a.records &= b.records;
        else a.records |= b.records;
        a.exact = a.exact && b.exact;
        return a;
      }
      case Shape::Not: {
        if (auto own = logicalKey(n.form())) return *own;  // a tag over the negation itself
        TagAnswer a = answer(*n.part(0));
        if (!a.exact) return unknown();
        a.records.invert();
        return a;
      }
      case Shape::Eq: case Shape::EqEq: case Shape::Ne: case Shape::Lt: case Shape::Le: case Shape::Gt:
      case Shape::Ge:
        if (auto a = comparison(n)) return *a;
        return unknown();
      case Shape::Other:
        break;
    }
    if (n.type == ValueType::Logical)
      if (auto a = logicalKey(n.form())) return *a;
    return unknown();
  }

  // The records a logical tag over `form` indexes as true.
  std::optional<TagAnswer> logicalKey(const std::string& form) {
    if (form.empty()) return std::nullopt;
    for (std::size_t i = 0; i < index_.tagCount(); ++i) {
      IndexTag& tag = index_.tag(i);
      if (!usableTag(tag) || tag.keyForm.type != KeyType::Logical || tag.key->root().form() != form) continue;
      // The keys are F then T, and every record has one: the smaller side
      // is read (both are walked a leaf at a time in turns until one ends),
      // the other is what it leaves.
      CompactTag& tree = *tag.tree;
      const char t = 'T';
      LeafWalk falses(tree, startLeaf(tree.first())), trues(tree, startLeaf(tree.lowerBound(&t, 1, 0)));
      auto isAt = [](int c) { return c == 0; };
      RecordSet falseSet(size_), trueSet(size_);
      helped_ = true;
      while (true) {
        if (!takeLeaf(falses, falseSet, [](const char* key) { return key[0] == 'F' ? 0 : 1; }, true, isAt)) {
          falseSet.invert();
          return TagAnswer{std::move(falseSet), true};
        }
        if (!takeLeaf(trues, trueSet, [](const char* key) { return key[0] == 'T' ? 0 : -1; }, false, isAt))
          return TagAnswer{std::move(trueSet), true};
      }
    }
    return std::nullopt;
  }

 private:
  static uint32_t startLeaf(CompactTag::Position p) { return p.page ? p.page : kNoPage; }
  TagAnswer unknown() const { return TagAnswer{RecordSet(size_, true), false}; }

  std::optional<TagAnswer> comparison(const Node& n) {
    const Node* left = n.part(0);
    const Node* right = n.part(1);
    std::string literal;
    if (!left || !right || left->type != ValueType::Character || !right->constantText(literal)) return std::nullopt;
    std::string form = left->form();
    if (form.empty()) return std::nullopt;
    for (std::size_t i = 0; i < index_.tagCount(); ++i) {
      IndexTag& tag = index_.tag(i);
      std::size_t width = 0;
      if (!usableTag(tag) || tag.keyForm.type != KeyType::Character || !keyHolds(tag, form, width)) continue;
      helped_ = true;
      return keyRange(*tag.tree, width, n.shape(), literal);
    }
    return std::nullopt;
  }

  // The entries whose leading `width` bytes compare with `literal` as the
  // query's operator says. The comparison rises with the key order, so the
  // entries that pass lie together.
  TagAnswer keyRange(CompactTag& tree, std::size_t width, Shape shape, const std::string& literal) {
    TagAnswer a{RecordSet(size_), true};
    bool exact = env_.exact;
    if (shape == Shape::EqEq) {
      // "==" is byte equality of the whole value.
      if (literal.size() != width) return a;
      shape = Shape::Eq;
      exact = true;
    }
    const bool upwards = shape == Shape::Eq || shape == Shape::Ge || shape == Shape::Gt;
    const bool stopsAbove = shape == Shape::Eq || shape == Shape::Lt || shape == Shape::Le;
    CompactTag::Position from;
    if (upwards) {
      // Every entry before the literal's leading bytes compares below it.
      std::size_t m = std::min(width, literal.size());
      std::string seek(literal, 0, m);
      seek.resize(tree.keyForm().length, ' ');
      from = m ? tree.lowerBound(seek.data(), m, 0) : tree.first();
    } else {
      from = tree.first();
    }
    LeafWalk walk(tree, startLeaf(from));
    auto compare = [&](const char* key) { return compareChars(std::string_view(key, width), literal, exact); };
    struct Holds {
      Shape shape;
      bool operator()(int c) const {
        switch (shape) {
          case Shape::Eq: return c == 0;
          case Shape::Ne: return c != 0;
          case Shape::Lt: return c < 0;
          case Shape::Le: return c <= 0;
          case Shape::Gt: return c > 0;
          case Shape::Ge: return c >= 0;
          default: return false;
        }
      }
    };
    while (takeLeaf(walk, a.records, compare, stopsAbove, Holds{shape})) {
    }
    return a;
  }

  // Takes the records of the walk's next leaf whose keys pass: `compare`
  // tells where a key lies from the condition's value (below < 0, at 0,
  // above > 0) and rises with the key order, so a leaf whose first and last
  // keys lie on the same side lies there whole and is taken or left without
  // building its keys; only a leaf the value falls inside is read entry by
  // entry. False at the end of the walk, or once the keys passed the value
  // and `stopsAbove` says nothing above it passes.
  template <typename Compare, typename Pass>
  static bool takeLeaf(LeafWalk& walk, RecordSet& into, Compare compare, bool stopsAbove, Pass holds) {
    if (!walk.next()) return false;
    const std::vector<uint32_t>& recnos = walk.recnos();
    if (recnos.empty()) return true;
    const int first = compare(walk.firstKey().data()), last = compare(walk.lastKey().data());
    auto side = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
    if (side(first) == side(last)) {
      if (holds(first))
        for (uint32_t r : recnos) into.insert(r);
      return !(stopsAbove && first > 0);
    }
    const IndexNode& node = walk.node();
    const uint16_t L = walk.keyLength();
    for (std::size_t k = 0; k < node.count(); ++k) {
      const int c = compare(node.key(k, L));
      if (holds(c)) into.insert(node.recnos[k]);
      else if (c > 0 && stopsAbove) return false;
    }
    return true;
  }

  Table& table_;
  const Environment& env_;
  IndexFile& index_;
  uint32_t size_;
  bool helped_ = false;
};

}  // namespace

std::optional<TagAnswer> answerFromTags(Table& table, const Environment& env, const Expression* query) {
  if (!env.deleted && !query) return std::nullopt;  // every record passes: nothing to ask
  IndexSet& indexes = table.indexes();
  IndexFile* index = indexes.production();
  if (!index || table.indexOutOfStep() || table.inBulk() || indexes.markedAtOpen() || indexes.mismatchedAtOpen() ||
      index->changePending())
    return std::nullopt;
  Planner planner(table, env, *index);
  TagAnswer result{RecordSet(table.recordCount(), true), true};
  if (query) result = planner.answer(query->root());
  if (env.deleted) {
    std::optional<TagAnswer> deleted = planner.logicalKey("DELETED()");
    if (deleted) {
      deleted->records.invert();
      result.records &= deleted->records;
    } else {
      result.exact = false;
    }
  }
  if (!planner.helped()) return std::nullopt;
  return result;
}

}  // namespace xbase
