/*
 * Runs a cursor over a table: a Cursor moves through records in the sequence its RecordOrder gives
 * (natural order, or a TagOrder over an index tag's tree) and skips every record that the Deleted
 * switch or the compiled query rejects. TagOrder keeps the tree position its last answer came
 * from, stamped with the tree's version, and finds a record's entry again from its key only when
 * that stamp is stale. ViewScan builds the set of visible records in time-boxed slices, asking the
 * tags first and reading records only where they could not decide. ViewWalk walks the view in
 * order with an order object of its own, so the cursor's place is not disturbed.
 */
#include "cursor.h"

#include <cstring>

#include "error.h"
#include "index_set.h"
#include "field_codec.h"
#include "tag_filter.h"

namespace xbase {

Cursor::Cursor(Table& table, const Environment& env)
    : table_(table), env_(env), order_(std::make_unique<NaturalOrder>(table)) {}

void Cursor::setQuery(std::string_view expression) {
  // The trimmed text only decides emptiness; the untrimmed text is what gets compiled and kept as
  // queryText_.
  std::string_view trimmed = trimBlanks(expression);
  if (trimmed.empty()) {
    query_.reset();
    queryText_.clear();
    return;
  }
  // Compiling and the type check both come before query_ is touched, so a throw leaves the
  // previous query in force.
  Expression e = Expression::compile(expression, table_.fields());
  if (e.type() != ValueType::Logical)
    throw ExpressionError(std::string(expression), 1, "a query must be a logical expression");
  query_.emplace(std::move(e));
  queryText_ = std::string(expression);
}

void Cursor::setOrder(std::unique_ptr<RecordOrder> order) {
  // A null order falls back to natural order so order_ is never null; orderNumber_ goes to 0
  // because a custom order has no number.
  order_ = order ? std::move(order) : std::make_unique<NaturalOrder>(table_);
  orderNumber_ = 0;
}

void Cursor::setOrder(int number) {
  if (number == 0) {
    setOrder(std::unique_ptr<RecordOrder>());
    return;
  }
  IndexSet& indexes = table_.indexes();
  // Valid numbers run from 1 to orderCount(); anything else throws before the current order is
  // replaced.
  if (number < 0 || number > indexes.orderCount()) throw Error(table_.path(), "no order " + std::to_string(number));
  // Each call builds a fresh TagOrder, so any position remembered by the previous order is
  // dropped.
  order_ = std::make_unique<TagOrder>(table_, indexes.order(number));
  orderNumber_ = number;
}

void Cursor::setOrder(std::string_view tagName) {
  // orderNumber() gives 0 for an unknown name, which is reported here rather than quietly
  // selecting natural order.
  int number = table_.indexes().orderNumber(tagName);
  if (number == 0) throw Error(table_.path(), "no tag named " + std::string(tagName));
  setOrder(number);
}

bool Cursor::seek(std::string_view value) {
  auto* tagOrder = dynamic_cast<TagOrder*>(order_.get());
  if (!tagOrder) throw Error(table_.path(), "a seek needs an index order");
  if (!tagOrder->tag().unsupported.empty())
    throw Error(table_.path(), "tag " + tagOrder->tag().name + " cannot be searched: " + tagOrder->tag().unsupported);
  // Under Exact off, `significant` can be shorter than the key, so an entry that merely begins
  // with the value counts as a match.
  SeekKey key = makeSeekKey(tagOrder->tag().keyForm, value, env_.exact);
  uint32_t r = tagOrder->seek(key.key, key.significant);
  while (r != 0 && !visible(r)) r = tagOrder->next(r);
  bool found = r != 0 && tagOrder->currentMatches(key.key, key.significant);
  bof_ = false;
  // Found: the cursor stands on r. Not found with SoftSeek and r nonzero: it stands on the next
  // visible record in order. Otherwise it is at EOF, with recno_ unchanged underneath.
  if (found || (env_.softSeek && r != 0)) {
    recno_ = r;
    eof_ = false;
  } else {
    eof_ = true;
  }
  return found;
}

TagOrder::TagOrder(const Table& table, IndexTag& tag) : table_(table), tag_(tag) {}

uint32_t TagOrder::settle(CompactTag::Position p) {
  // Stamping the position with the tree version lets locate() trust it until the tree changes;
  // page 0 means past an end and yields 0.
  position_ = p;
  version_ = tag_.tree->version();
  return p.page ? tag_.tree->recnoAt(p) : 0;
}

// A descending tag keeps its keys in ascending order in the file and is
// walked from the other end.
bool TagOrder::descending() const { return tag_.tree->header().descending; }

uint32_t TagOrder::first() { return settle(descending() ? tag_.tree->last() : tag_.tree->first()); }
uint32_t TagOrder::last() { return settle(descending() ? tag_.tree->first() : tag_.tree->last()); }

bool TagOrder::locate(uint32_t recno) {
  // Fast path: the tree is unchanged since the last answer and the remembered entry still holds
  // this record number.
  if (version_ == tag_.tree->version() && position_.page && tag_.tree->recnoAt(position_) == recno) return true;
  // Find the record's own entry from its key.
  if (!tag_.keyOf(table_, table_.rawRecord(recno), recno, key_)) key_.assign(tag_.keyForm.length, tag_.keyForm.fill());
  // All key bytes count and the record number breaks ties, so this lands on the record's own entry
  // or on the next greater one.
  CompactTag::Position p = tag_.tree->lowerBound(key_.data(), tag_.keyForm.length, recno);
  position_ = p;
  version_ = tag_.tree->version();
  return p.page && tag_.tree->recnoAt(p) == recno;
}

uint32_t TagOrder::forward(uint32_t recno) {
  // When the record has no entry, position_ already stands on the next greater entry, and that
  // entry is itself the answer rather than its successor.
  if (!locate(recno)) return position_.page ? settle(position_) : 0;  // already past it
  return settle(tag_.tree->next(position_));
}

uint32_t TagOrder::backward(uint32_t recno) {
  // Record absent and lowerBound ran past the end: every entry is smaller, so the last one
  // precedes it; absent but on a greater entry, previous() of that gives the greatest smaller one.
  if (!locate(recno) && !position_.page) return settle(tag_.tree->last());
  return settle(tag_.tree->previous(position_));
}

// A descending tag is walked from the file's high end, so its next record is the file's previous
// entry.
uint32_t TagOrder::next(uint32_t recno) { return descending() ? backward(recno) : forward(recno); }
uint32_t TagOrder::previous(uint32_t recno) { return descending() ? forward(recno) : backward(recno); }

uint32_t TagOrder::seek(const std::string& key, std::size_t significant) {
  CompactTag& tree = *tag_.tree;
  // Record number 0 puts lowerBound on the first entry with the key, ahead of all its record
  // numbers.
  CompactTag::Position p = tree.lowerBound(key.data(), significant, 0);
  if (!descending()) return settle(p);
  // Walking down, the first match is the last entry that begins with the
  // key; without one, the order goes on at the greatest smaller key.
  CompactTag::Position match;
  // Example with keys "AA","AB","AB","AC", seeking "AB": the loop stops on "AC" and match holds
  // the second "AB", which a descending walk meets first.
  while (p.page && std::memcmp(tree.keyAt(p), key.data(), significant) == 0) {
    match = p;
    p = tree.next(p);
  }
  if (match.page) return settle(match);
  // Seeking "AB" among "AA","AC": no match, p is on "AC", and previous() gives "AA", the next key
  // going down; past the end, every key is smaller and the greatest is last().
  return settle(p.page ? tree.previous(p) : tree.last());
}

bool TagOrder::currentMatches(const std::string& key, std::size_t significant) {
  // After a change to the tree the remembered position cannot be trusted, so it counts as no
  // match.
  if (!position_.page || version_ != tag_.tree->version()) return false;
  return std::memcmp(tag_.tree->keyAt(position_), key.data(), significant) == 0;
}

EvalContext Cursor::context(uint32_t recno) const {
  EvalContext c;
  c.record = table_.rawRecord(recno);
  c.recno = recno;
  c.table = &table_;
  c.env = &env_;
  return c;
}

bool Cursor::visible(uint32_t recno) {
  // With neither the Deleted switch nor a query, every record is visible without a read.
  if (!env_.deleted && !query_) return true;  // no need to read the record
  const char* raw = table_.rawRecord(recno);
  // The record's first byte is its deletion flag; '*' marks it deleted.
  if (env_.deleted && raw[0] == '*') return false;
  if (!query_) return true;
  EvalContext c{raw, recno, &table_, &env_};
  return query_->logical(c);
}

template <typename Step>
uint32_t Cursor::seekVisible(uint32_t start, Step step) {
  // Start 0 means the order had nothing; the loop also ends when step returns 0 at an end.
  for (uint32_t r = start; r != 0; r = step(r))
    if (visible(r)) return r;
  return 0;
}

bool Cursor::first() {
  uint32_t r = seekVisible(order_->first(), [this](uint32_t x) { return order_->next(x); });
  recno_ = r;
  // An empty view sets both EOF and BOF, and recno() then reports 0.
  eof_ = bof_ = r == 0;
  return r != 0;
}

bool Cursor::last() {
  uint32_t r = seekVisible(order_->last(), [this](uint32_t x) { return order_->previous(x); });
  recno_ = r;
  eof_ = bof_ = r == 0;
  return r != 0;
}

bool Cursor::next() {
  // Past the end next() does nothing; previous() is the way back.
  if (eof_) return false;
  // The walk begins at the order's successor of the current record, not at the record itself.
  uint32_t r = seekVisible(order_->next(recno_), [this](uint32_t x) { return order_->next(x); });
  bof_ = false;
  if (r == 0) {
    eof_ = true;  // stays on the last record it had, as xBase's EOF() does
    return false;
  }
  recno_ = r;
  return true;
}

bool Cursor::previous() {
  if (eof_) return last();  // from past the end, back to the last visible record
  uint32_t r = seekVisible(order_->previous(recno_), [this](uint32_t x) { return order_->previous(x); });
  if (r == 0) {
    bof_ = true;  // stays on the first record, as xBase's BOF() does
    return false;
  }
  bof_ = false;
  recno_ = r;
  return true;
}

bool Cursor::skip(long n) {
  bool ok = true;
  // Stops at the first failed move: skip(5) with two visible records ahead returns false on the
  // third next(), leaving the cursor at EOF.
  for (; n > 0 && ok; --n) ok = next();
  for (; n < 0 && ok; ++n) ok = previous();
  return ok;
}

bool Cursor::go(uint32_t recno) {
  // Only the range 1 to recordCount() is checked; the query and the Deleted switch do not apply.
  if (recno < 1 || recno > table_.recordCount()) return false;
  recno_ = recno;
  eof_ = bof_ = false;
  return true;
}

RecordSet Cursor::viewSet() {
  ViewScan scan(*this);
  // Without a budget argument advance() gets the longest duration, so this one call runs the scan
  // to completion.
  scan.advance();
  return scan.take();
}

// total_ is fixed here, so records appended after the scan starts are not scanned.
ViewScan::ViewScan(Cursor& cursor) : cursor_(cursor), total_(cursor.table().recordCount()), shown_(total_) {}

bool ViewScan::advance(std::chrono::steady_clock::duration budget) {
  if (complete_) return true;
  const auto start = std::chrono::steady_clock::now();
  // The tags are asked on the first call only; later calls resume the record scan.
  if (!asked_) {
    asked_ = true;
    std::optional<TagAnswer> fromTags;
    if (cursor_.useTags_)
      fromTags = answerFromTags(cursor_.table_, cursor_.env_, cursor_.query_ ? &*cursor_.query_ : nullptr);
    // An exact answer is the view itself, so no record is read at all.
    if (fromTags && fromTags->exact) {
      shown_ = std::move(fromTags->records);
      complete_ = true;
      return true;
    }
    // Records are read only where the tags could not rule them out.
    if (fromTags) candidates_.emplace(std::move(fromTags->records));
  }
  Table& table = cursor_.table_;
  const bool wasSequential = table.sequentialReading();
  // Read-ahead is widened for the one-way pass and the caller's setting restored before returning.
  table.setSequentialReading(true);
  // The clock is looked at only every 4096 records, so each slice tests at least that many records
  // or finishes, which is what guarantees progress.
  constexpr uint32_t kBetweenClockLooks = 4096;
  for (uint32_t n = 1;; ++n) {
    // With a candidate set the next record comes from it; otherwise it is the next number up to
    // total_. 0 ends the scan.
    const uint32_t r = candidates_ ? candidates_->nextAfter(at_) : (at_ < total_ ? at_ + 1 : 0);
    if (r == 0) {
      complete_ = true;
      break;
    }
    // at_ is stored before the budget check so the next slice resumes just after this record.
    at_ = r;
    if (cursor_.visible(r)) shown_.insert(r);
    if (n % kBetweenClockLooks == 0 && std::chrono::steady_clock::now() - start >= budget) break;
  }
  table.setSequentialReading(wasSequential);
  return complete_;
}

uint32_t Cursor::count() {
  // Same shortcut as visible(): with no filter every record counts and no scan is made.
  if (!env_.deleted && !query_) return table_.recordCount();
  return viewSet().count();
}

std::vector<uint32_t> Cursor::viewSnapshot() {
  const uint32_t total = table_.recordCount();
  const RecordSet shown = viewSet();
  const uint32_t visibleCount = shown.count();
  std::vector<uint32_t> rows;
  rows.reserve(visibleCount);
  // In natural order the set's ascending record numbers already are the view's order, so they are
  // read straight from the set.
  if (orderNumber_ == 0 && dynamic_cast<NaturalOrder*>(order_.get())) {
    for (uint32_t r = shown.nextAfter(0); r != 0; r = shown.nextAfter(r)) rows.push_back(r);
    return rows;
  }
  // Other orders are walked entry by entry; r <= total drops records added after the scan, and
  // contains() stands in for reading each record.
  for (uint32_t r = order_->first(); r != 0; r = order_->next(r))
    if (r <= total && shown.contains(r)) rows.push_back(r);
  return rows;
}

bool Cursor::test(std::string_view expression, uint32_t recno) {
  // Compiled on every call, independently of the cursor's own query.
  Expression e = Expression::compile(expression, table_.fields());
  if (e.type() != ValueType::Logical) throw ExpressionError(std::string(expression), 1, "not a logical expression");
  EvalContext c = context(recno);
  return e.logical(c);
}

// A start record sets started_, so next() steps on from it instead of calling first().
ViewWalk::ViewWalk(Cursor& cursor, uint32_t after) : cursor_(cursor), at_(after), started_(after != 0) {
  // The cursor's order keeps its place for the cursor's moves; a walk of
  // the same tag keeps its own.
  if (cursor.orderNumber() > 0) {
    // A separate TagOrder over the same tag keeps the walk's remembered position apart from the
    // cursor's.
    own_ = std::make_unique<TagOrder>(cursor.table(), cursor.table().indexes().order(cursor.orderNumber()));
    order_ = own_.get();
  } else {
    // Natural and custom orders are used through the cursor's own object.
    order_ = &cursor.order();
  }
  natural_ = dynamic_cast<NaturalOrder*>(order_) != nullptr;
}

uint32_t ViewWalk::next() {
  if (ended_) return 0;
  const uint32_t total = cursor_.table().recordCount();
  uint32_t r;
  // With the set handed over and natural order, the next record comes straight from the set.
  if (set_ && natural_) {
    r = set_->nextAfter(started_ ? at_ : 0);
  } else {
    r = started_ ? order_->next(at_) : order_->first();
    while (r != 0 && (r > total || (set_ ? !set_->contains(r) : !cursor_.visible(r)))) r = order_->next(r);
  }
  started_ = true;
  if (r == 0) {
    // ended_ makes later calls return 0 without asking the order again.
    ended_ = true;
    return 0;
  }
  at_ = r;
  return r;
}

}  // namespace xbase
