// Index files: a compound index (CDX: a directory of named tags, the
// production index of a table or an independent one) or a standalone compact
// index (IDX: one tag, its header at offset 0; FoxBASE's uncompressed IDX
// is read too, never written).
//
// CDX layout: the header at offset 0 is a tag (options 0xE0, key length 10)
// whose keys are the tag names, blank-padded, and whose record numbers are
// the offsets of each tag's header. Creation order is header order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compact_tag.h"
#include "expression.h"
#include "field.h"
#include "index_pages.h"
#include "table.h"

namespace xbase {

// One tag with its compiled expressions.
struct IndexTag {
  std::string name;                       // upper case; the file's base name for an IDX
  KeySpec keyForm;
  std::unique_ptr<CompactTag> tree;
  std::optional<Expression> key;          // compiled key expression
  std::optional<Expression> forCondition; // compiled FOR condition, when the tag has one
  // False for tags whose keys this engine cannot build (Visual FoxPro's
  // nullable or integer keys, descending or foreign collations): they can be
  // read and walked, not kept up to date.
  bool buildable = true;
  // Why this engine cannot compute the tag's keys at all (a foreign
  // collation, a key layout it does not know); empty when it can. Such a
  // tag is walked as the file has it; seeks and checks on it are refused.
  std::string unsupported;
  const FieldDef* nullField = nullptr;   // the nullable field a null-marked key is over

  // The record's key (keyForm.length bytes) into `out`; false when a FOR
  // condition leaves the record out of the tag.
  bool keyOf(const Table& table, const char* record, uint32_t recno, std::string& out);
};

class IndexFile {
 public:
  enum class Kind { Compound, Standalone };

  // Creates an empty CDX, replacing a file of that name that nobody holds;
  // File::Mode::CreateFresh for one under a temporary name.
  static std::unique_ptr<IndexFile> createCompound(const std::string& path,
                                                   File::Mode mode = File::Mode::CreateExclusive);
  // Creates an empty IDX with the key expression (compiled against `table`)
  // at a name that must be free (File::Mode::CreateNew).
  static std::unique_ptr<IndexFile> createStandalone(const std::string& path, const std::string& expression,
                                                     const Table& table);
  // Opens an existing CDX or IDX and compiles its tags against the table's
  // fields. Throws CorruptFileError naming the file and the tag.
  static std::unique_ptr<IndexFile> open(const std::string& path, const Table& table, bool writable);

  Kind kind() const { return kind_; }
  const std::string& path() const { return pages_->path(); }
  std::size_t tagCount() const { return tags_.size(); }
  IndexTag& tag(std::size_t i) { return *tags_[i]; }
  // Position of the tag with that name (without regard to case), or -1.
  int findTag(std::string_view name) const;

  // Compound files: builds a tag over every record of the table (keys sorted
  // in bulk, pages written in one pass) and adds it, replacing a tag of the
  // same name; with a FOR condition, only the records it accepts have keys.
  // `progress` counts the records read; returns false when cancelled
  // (nothing is added then).
  bool addTag(const std::string& name, const std::string& expression, const Table& table,
              const ProgressPart& progress = {}, const std::string& forExpression = {});
  // Rebuilds one tag's tree from the table; with `only`, of the records it
  // accepts alone (a standalone index of chosen records, built at once).
  bool rebuildTag(std::size_t i, const Table& table, const ProgressPart& progress = {},
                  const std::function<bool(uint32_t)>& only = {});

  // Compound files: the mark that a change is under way, kept in bytes 36-39
  // of the directory header (reserved, zero in every file other programs
  // write, and ignored by them). It is set before the table or the index is
  // touched and cleared once both agree again, so a process killed in
  // between leaves a file that is known to be out of step.
  bool changePending() const;
  // With `durable`, the mark reaches the disk before this returns.
  void setChangePending(bool pending, bool durable = false);
  // Flushes the file to the disk.
  void sync() { pages_->file().sync(); }
  // Moves the file to another name; it stays open and locked.
  void renameTo(const std::string& newPath) { pages_->file().renameTo(newPath); }

 private:
  IndexFile() = default;
  void readDirectory(const Table& table);
  std::unique_ptr<IndexTag> loadTag(const std::string& name, uint32_t headerOffset, const Table& table);
  // Builds a sorted tree of the table's keys; 0 when cancelled.
  uint32_t buildSorted(IndexTag& tag, const Table& table, const ProgressPart& progress,
                       const std::function<bool(uint32_t)>& only = {});

  Kind kind_ = Kind::Compound;
  std::unique_ptr<IndexPages> pages_;
  std::unique_ptr<CompactTag> directory_;        // CDX only
  std::vector<std::unique_ptr<IndexTag>> tags_;  // creation order
};

// Checks a tag name: 1 to 10 letters, digits or underscores, not starting
// with a digit. Returns it upper-cased; throws Error otherwise.
std::string checkTagName(std::string_view name);

}  // namespace xbase
