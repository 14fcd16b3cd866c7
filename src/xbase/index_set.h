// The index files open on one table and the orders they offer: the
// production CDX (opened with the table, kept in step with every write) and
// standalone IDX files (opened or created by the caller; keys are added to
// them explicitly, as the checks that use them do).
//
// Orders are numbered from 1: the production tags in creation order, then
// one order per standalone file in the order they were opened.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "index_file.h"

namespace xbase {

class Table;

// A tag to build: its name and key expression.
struct TagSpec {
  std::string name;
  std::string expression;
  std::string forExpression;  // the tag's FOR condition; empty for none
};

class IndexSet {
 public:
  explicit IndexSet(Table& table);
  ~IndexSet();

  // Opens the production index when the table's header says it has one or a
  // file of that name exists. A damaged or unsuitable file is not opened and
  // the reason is kept in error(): the table stays usable, without orders.
  void openProduction();
  // The production index file's path (as it exists, or as it would be created).
  std::string productionPath() const;
  IndexFile* production() { return production_.get(); }
  const std::string& error() const { return error_; }

  int orderCount() const;
  // The order number of a tag (without regard to case); 0 when there is none.
  int orderNumber(std::string_view tagName) const;
  // REQUIRES: 1 <= number <= orderCount().
  IndexTag& order(int number);
  // The index file of an order; "" for order 0 or a number out of range.
  std::string orderFile(int number) const;

  // Creates or replaces a production tag, creating the production index when
  // none is open and setting the table's flag. `progress` counts the records
  // read. False when cancelled.
  bool createTag(const std::string& name, const std::string& expression, Progress* progress = nullptr);
  // Closes every index file, production and standalone, so that they can be deleted.
  void closeAll();
  // Closes the production index, deletes its file and clears the table's flag.
  void deleteProduction();
  // Creates an empty standalone index, opens it and returns its order number.
  int createStandalone(const std::string& path, const std::string& expression);
  int openStandalone(const std::string& path);
  // Closes the standalone index of that order (numbers after it move down by one).
  void closeStandalone(int number);
  // Adds a record's key to the index of an order.
  void addKey(int number, uint32_t recno);
  // Gives the standalone index of an order a fresh tree holding the keys of
  // the records `only` accepts, read in one pass and written at once: for
  // many keys, where addKey writes the tree for each.
  void fillStandalone(int number, const std::function<bool(uint32_t)>& only);
  // Rebuilds every tag from its expression: the production index is written
  // anew (dropping abandoned pages), standalone ones get a fresh tree. False
  // when cancelled; `progress` counts the records read over all tags.
  bool reindex(Progress* progress = nullptr);
  // Writes a new production index holding `tags` (built from the records,
  // in that order) beside the current one and puts it in place with one
  // rename, so that an interruption at any moment leaves the old index as it
  // was. Sets the table's flag. False when cancelled (the old index stays).
  // `progress` counts the records read over all tags.
  bool writeProduction(const std::vector<TagSpec>& tags, Progress* progress = nullptr);
  // The production index's tags in creation order.
  std::vector<TagSpec> productionTags();
  // True when the production index carried the mark of an interrupted change
  // when it was opened (until it is written anew).
  bool markedAtOpen() const { return markedAtOpen_; }
  // True when the production index, though not marked, did not list exactly
  // the table's records when it was opened (a table cut back or restored
  // beside a newer index, an index from a copy of the table), or its leaves
  // could not be followed; until it is written anew.
  bool mismatchedAtOpen() const { return mismatchedAtOpen_; }

  // Called by the table around its writes. Standalone indexes are left as
  // they are when the table is packed or zapped: their callers own them.
  void requireMaintainable() const;
  // Only the checks of requireMaintainable() that writing the index anew
  // does not cure: an index file that is there but cannot be read, tags this
  // engine cannot build. Changes that rebuild the index (pack, zap, a new
  // tag, a new index file) need only these.
  void requireRebuildable() const;
  // beginChange() marks the production index before the table or the index
  // is written; endChange() clears the mark once they agree again.
  // `durable` makes the mark reach the disk first (before renames).
  void beginChange(bool durable = false);
  void endChange();
  void recordAppended(uint32_t recno, const char* record);
  // Records first..last were appended without their keys (a bulk run).
  void recordsAppended(uint32_t first, uint32_t last);
  // While the table is in a bulk run, the key changes of updated records
  // are gathered per tag (a record changed twice counts once, from its
  // first key to its last) and applied by applyGathered(), sorted, leaf
  // by leaf; a tag whose gathered keys would take more memory than
  // `mostGatheredBytes` is rebuilt instead.
  void recordChanged(uint32_t recno, const char* before, const char* after);
  void applyGathered();
  void setMostGatheredBytes(std::size_t bytes) { mostGatheredBytes_ = bytes; }
  void tableRewritten();

 private:
  // True when the header's production-index flag announces a CDX.
  bool flagMeansCdx() const;
  // Writes the production index anew with the same tags, from the table.
  bool rebuildProduction();
  // writeProduction, its records read counting from `before` within `whole`
  // on `progress` (the tags of a reindex fill one count).
  bool writeProduction(const std::vector<TagSpec>& tags, Progress* progress, uint64_t before, uint64_t whole);
  // False when a tag that must hold every record (no FOR condition, not
  // UNIQUE) holds other than each of records 1..count once.
  bool listsEveryRecordOnce();

  // A record's key in one tag before and after the changes of a bulk run.
  struct KeyMove {
    bool had = false, has = false;
    std::string before, after;
  };
  struct Gathered {
    std::unordered_map<uint32_t, KeyMove> moves;  // by record number
    bool rebuild = false;  // too many to move one by one: the tag is built anew
  };
  // The gathered changes are dropped (the index is written anew, or closed).
  void dropGathered() { gathered_.clear(); }

  Table& table_;
  std::unique_ptr<IndexFile> production_;
  std::vector<Gathered> gathered_;  // per production tag, during a bulk run
  std::size_t mostGatheredBytes_ = std::size_t(32) << 20;
  std::vector<std::unique_ptr<IndexFile>> standalone_;
  std::string error_;           // see error()
  bool marked_ = false;         // the open production file carries the change mark
  bool markedAtOpen_ = false;   // see markedAtOpen()
  bool mismatchedAtOpen_ = false;  // see mismatchedAtOpen()
  std::string oldKey_, newKey_; // scratch keys
};

}  // namespace xbase
