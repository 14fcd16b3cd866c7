#include "index_set.h"
#include "new_tag_failure.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "error.h"
#include "index_key.h"
#include "table.h"

namespace xbase {

IndexSet::IndexSet(Table& table) : table_(table) {}

IndexSet::~IndexSet() = default;

bool IndexSet::flagMeansCdx() const {
  // dBASE IV sets the same header bit for its MDX files, which this engine
  // does not read: only FoxPro's tables promise a CDX with it. Version 0x03
  // is written by both; an MDX beside the table tells which.
  switch (table_.header().version) {
    case 0x30: case 0x31: case 0x32: case 0xF5: case 0xFB: return true;
    case 0x03: return findFileNoCase(replaceExtension(table_.path(), ".mdx")).empty();
    default: return false;
  }
}

std::string IndexSet::productionPath() const { return companionPath(table_.path(), ".cdx"); }

void IndexSet::openProduction() {
  dropGathered();
  production_.reset();
  error_.clear();
  marked_ = markedAtOpen_ = mismatchedAtOpen_ = false;
  std::string path = productionPath();
  // A rebuild that was interrupted leaves its unfinished file beside the
  // index; the table's lock says nobody is writing it any more.
  if (!table_.readOnly() && leftByTheTablesOwner(path + ".new", table_.path())) std::remove((path + ".new").c_str());
  bool flagged = (table_.header().tableFlags & kFlagProductionIndex) && flagMeansCdx();
  if (!fileExists(path)) {
    if (flagged) error_ = path + ": the production index is missing";
    return;
  }
  try {
    production_ = IndexFile::open(path, table_, !table_.readOnly());
    if (production_->kind() != IndexFile::Kind::Compound) {
      production_.reset();
      error_ = path + ": not a compound index";
      return;
    }
    markedAtOpen_ = marked_ = production_->changePending();
  } catch (const Error& e) {
    production_.reset();
    error_ = e.what();
    return;
  }
  // A marked index is out of step already; a repaired count makes it so too.
  if (!markedAtOpen_ && !table_.countRepaired()) mismatchedAtOpen_ = !listsEveryRecordOnce();
}

bool IndexSet::listsEveryRecordOnce() {
  // One tag is enough: every write goes to all tags together, so a table
  // that lost, gained or renumbered records since its index was written
  // shows it in each. The tag with the shortest keys packs the most entries
  // per leaf, so it has the fewest pages to read.
  IndexTag* chosen = nullptr;
  for (std::size_t i = 0; i < production_->tagCount(); ++i) {
    IndexTag& tag = production_->tag(i);
    const TagHeader& h = tag.tree->header();
    if ((h.options & (kOptionFor | kOptionUnique)) || !h.forExpression.empty()) continue;
    if (!chosen || h.keyLength < chosen->tree->header().keyLength) chosen = &tag;
  }
  if (!chosen) return true;
  const uint32_t count = table_.recordCount();
  std::vector<bool> seen(std::size_t(count) + 1, false);
  uint64_t listed = 0;
  bool once = true;
  try {
    chosen->tree->forEachRecno([&](const uint32_t* recnos, std::size_t n) {
      listed += n;
      for (std::size_t i = 0; i < n && once; ++i) {
        const uint32_t r = recnos[i];
        if (r < 1 || r > count || seen[r]) once = false;
        else seen[r] = true;
      }
    });
  } catch (const Error&) {
    return false;  // leaves that cannot be followed cannot be trusted either
  }
  return once && listed == count;
}

int IndexSet::orderCount() const {
  int n = production_ ? int(production_->tagCount()) : 0;
  return n + int(standalone_.size());
}

int IndexSet::orderNumber(std::string_view tagName) const {
  if (production_) {
    int i = production_->findTag(tagName);
    if (i >= 0) return i + 1;
  }
  int base = production_ ? int(production_->tagCount()) : 0;
  for (std::size_t i = 0; i < standalone_.size(); ++i)
    if (standalone_[i]->findTag(tagName) == 0) return base + int(i) + 1;
  return 0;
}

IndexTag& IndexSet::order(int number) {
  int produced = production_ ? int(production_->tagCount()) : 0;
  if (number >= 1 && number <= produced) return production_->tag(std::size_t(number - 1));
  std::size_t s = std::size_t(number - produced - 1);
  if (number < 1 || s >= standalone_.size()) throw Error(table_.path(), "no order " + std::to_string(number));
  return standalone_[s]->tag(0);
}

std::string IndexSet::orderFile(int number) const {
  int produced = production_ ? int(production_->tagCount()) : 0;
  if (number >= 1 && number <= produced) return production_->path();
  std::size_t s = std::size_t(number - produced - 1);
  if (number < 1 || s >= standalone_.size()) return {};
  return standalone_[s]->path();
}

bool IndexSet::createTag(const std::string& name, const std::string& expression, Progress* progress) {
  if (table_.readOnly()) throw Error(table_.path(), "the table is open read-only");
  checkTagName(name);
  // A bad expression, or one that gives no key (a memo), is reported before
  // any file is touched: the index is then still in step.
  keySpecFor(Expression::compile(expression, table_.fields()));
  if (!production_) {
    std::string path = productionPath();
    production_ = fileExists(path) && error_.empty() ? IndexFile::open(path, table_, true)
                                                     : IndexFile::createCompound(path);
    error_.clear();
  }
  // The tag is added in place; a tag it replaces leaves the directory for a
  // moment, so the file carries the change mark until the directory is whole.
  beginChange(true);
  bool done = false;
  try {
    applyGathered();  // before tag positions move
    done = production_->addTag(name, expression, table_, progress);
  } catch (const NewTagFailure&) {
    // A new tag that failed before the directory took it touched no tag:
    // the index stays in step.
    endChange();
    throw;
  } catch (const Error& e) {
    // Otherwise it must be rebuilt, and says so.
    table_.indexOutOfStep_ = true;
    throw Error(std::string(e.what()) + "; the index must be rebuilt (reindex) before the table can be changed");
  } catch (...) {
    table_.indexOutOfStep_ = true;
    throw;
  }
  endChange();
  if (done) table_.setProductionIndexFlag(true);
  return done;
}

void IndexSet::closeAll() {
  dropGathered();
  production_.reset();
  standalone_.clear();
}

void IndexSet::deleteProduction() {
  std::string path = production_ ? production_->path() : productionPath();
  dropGathered();
  production_.reset();
  error_.clear();
  if (fileExists(path) && std::remove(path.c_str()) != 0) throw Error(path, "could not delete the index file");
  if (!table_.readOnly()) table_.setProductionIndexFlag(false);
}

int IndexSet::createStandalone(const std::string& path, const std::string& expression) {
  standalone_.push_back(IndexFile::createStandalone(path, expression, table_));
  return orderCount();
}

int IndexSet::openStandalone(const std::string& path) {
  auto file = IndexFile::open(path, table_, !table_.readOnly());
  if (file->kind() != IndexFile::Kind::Standalone) throw Error(path, "not a standalone index");
  standalone_.push_back(std::move(file));
  return orderCount();
}

void IndexSet::closeStandalone(int number) {
  int produced = production_ ? int(production_->tagCount()) : 0;
  std::size_t s = std::size_t(number - produced - 1);
  if (number <= produced || s >= standalone_.size()) throw Error(table_.path(), "order " + std::to_string(number) + " is not a standalone index");
  standalone_.erase(standalone_.begin() + long(s));
}

void IndexSet::fillStandalone(int number, const std::function<bool(uint32_t)>& only) {
  const int produced = production_ ? int(production_->tagCount()) : 0;
  const std::size_t s = std::size_t(number - produced - 1);
  if (number <= produced || s >= standalone_.size()) throw Error(table_.path(), "no standalone order " + std::to_string(number));
  standalone_[s]->rebuildTag(0, table_, {}, only);
}

void IndexSet::addKey(int number, uint32_t recno) {
  IndexTag& tag = order(number);
  if (tag.keyOf(table_, table_.rawRecord(recno), recno, newKey_)) tag.tree->insert(newKey_.data(), recno);
}

std::vector<TagSpec> IndexSet::productionTags() {
  std::vector<TagSpec> tags;
  if (!production_) return tags;
  for (std::size_t i = 0; i < production_->tagCount(); ++i) {
    const IndexTag& tag = production_->tag(i);
    // A rebuild writes ascending, non-unique keys of this engine's layout: a
    // tag of another kind would come back as something else, so it is not
    // rebuilt at all rather than silently changed.
    if (!tag.buildable)
      throw Error(production_->path(), "tag " + tag.name + " cannot be rebuilt by this program" +
                                           (tag.unsupported.empty() ? std::string() : " (" + tag.unsupported + ")") +
                                           "; its index is left as it is");
    tags.push_back({tag.name, tag.tree->header().expression, tag.tree->header().forExpression});
  }
  return tags;
}

bool IndexSet::rebuildProduction() {
  if (!production_) return true;
  return writeProduction(productionTags());
}

bool IndexSet::writeProduction(const std::vector<TagSpec>& tags, Progress* progress) {
  return writeProduction(tags, progress, 0, uint64_t(table_.recordCount()) * tags.size());
}

bool IndexSet::writeProduction(const std::vector<TagSpec>& tags, Progress* progress, uint64_t before,
                               uint64_t whole) {
  if (table_.readOnly()) throw Error(table_.path(), "the table is open read-only");
  for (const TagSpec& t : tags) {
    checkTagName(t.name);
    Expression::compile(t.expression, table_.fields());  // report a bad expression before writing anything
    if (!t.forExpression.empty()) Expression::compile(t.forExpression, table_.fields());
  }
  const std::string path = production_ ? production_->path() : productionPath();
  const std::string temp = path + ".new";
  struct Unfinished {
    std::string name;
    ~Unfinished() {
      if (!name.empty()) std::remove(name.c_str());
    }
  } unfinished;
  auto fresh = IndexFile::createCompound(temp, File::Mode::CreateFresh);
  // Only what was made here goes on failure: a name taken by another (a
  // folder someone put there) stays as it was.
  unfinished.name = temp;
  const uint64_t perTag = table_.recordCount();
  for (const TagSpec& t : tags) {
    if (!fresh->addTag(t.name, t.expression, table_, ProgressPart(progress, before, whole), t.forExpression))
      return false;
    before += perTag;
  }
  fresh->sync();
  fresh->renameTo(path);
  unfinished.name.clear();
  syncFolderOf(path);
  production_ = std::move(fresh);
  dropGathered();
  marked_ = markedAtOpen_ = mismatchedAtOpen_ = false;
  error_.clear();
  // In step from here on: the flag below is a change the table takes only then.
  table_.indexRebuilt();
  table_.setProductionIndexFlag(!tags.empty());
  return true;
}

bool IndexSet::reindex(Progress* progress) {
  if (!production_ && !error_.empty())
    throw Error(error_ + " (its tags are unknown, so it cannot be rebuilt from them)");
  const uint64_t perTag = table_.recordCount();
  const std::size_t produced = production_ ? production_->tagCount() : 0;
  const uint64_t whole = perTag * (produced + standalone_.size());
  if (production_ && !writeProduction(productionTags(), progress, 0, whole)) return false;
  uint64_t before = perTag * produced;
  for (auto& file : standalone_) {
    if (!file->rebuildTag(0, table_, ProgressPart(progress, before, whole))) return false;
    before += perTag;
  }
  table_.indexRebuilt();
  return true;
}

void IndexSet::requireMaintainable() const {
  // A production index that could not be opened would be left behind by
  // every change; the table takes none until the index is rebuilt or removed.
  if (!production_ && !error_.empty())
    throw Error(error_ + "; the table cannot be changed until its index is rebuilt");
  requireRebuildable();
  if (production_ && table_.indexOutOfStep())
    throw Error(production_->path(), "the index is out of step with the records; rebuild the indexes before changing them");
}

void IndexSet::requireRebuildable() const {
  // An index file that is there but cannot be read would be left describing
  // records that moved; its owner removes it first (deleteProduction).
  if (!production_ && !error_.empty() && fileExists(productionPath()))
    throw Error(error_ + "; the table cannot be changed until its index is rebuilt");
  if (!production_) return;
  for (std::size_t i = 0; i < production_->tagCount(); ++i)
    if (!production_->tag(i).buildable)
      throw Error(production_->path(), "tag " + production_->tag(i).name +
                                           " cannot be kept up to date by this program; the table is read only");
}

void IndexSet::beginChange(bool durable) {
  if (!production_ || (marked_ && !durable)) return;
  production_->setChangePending(true, durable);
  marked_ = true;
}

void IndexSet::endChange() {
  // An index found out of step keeps its mark until it is rebuilt.
  if (!production_ || !marked_ || table_.indexOutOfStep()) return;
  production_->setChangePending(false);
  marked_ = false;
}

void IndexSet::recordAppended(uint32_t recno, const char* record) {
  if (!production_) return;
  for (std::size_t i = 0; i < production_->tagCount(); ++i) {
    IndexTag& tag = production_->tag(i);
    if (tag.keyOf(table_, record, recno, newKey_)) tag.tree->insert(newKey_.data(), recno);
  }
}

void IndexSet::recordsAppended(uint32_t first, uint32_t last) {
  if (!production_ || last < first) return;
  // Rebuilding costs a pass over the table per tag; inserting costs a leaf
  // rewrite per key and tag. Past a tenth of the table, the pass wins.
  const uint64_t added = uint64_t(last) - first + 1;
  if (added > 10000 && added * 10 > table_.recordCount()) {
    rebuildProduction();
    return;
  }
  for (uint32_t r = first; r <= last; ++r) recordAppended(r, table_.rawRecord(r));
}

namespace {

// Whether an expression's text names one of `fields`. Expressions read a
// record only through the fields they name (an alias before one aside) and
// its deletion flag; a name is matched as the compiler matches it, by its
// first 10 characters. A word that merely looks like a field (in a literal,
// say) only costs a key computed for nothing.
bool namesAny(std::string_view text, const std::vector<std::string_view>& fields) {
  auto word = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (!word(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && word(text[j])) ++j;
    std::string_view w = text.substr(i, std::min<std::size_t>(j - i, 10));
    for (std::string_view f : fields)
      if (f.size() == w.size() && std::equal(f.begin(), f.end(), w.begin(), [](char a, char b) {
            return a == std::toupper(static_cast<unsigned char>(b));
          }))
        return true;
    i = j;
  }
  return false;
}

}  // namespace

void IndexSet::recordChanged(uint32_t recno, const char* before, const char* after) {
  if (!production_) return;
  // Only tags naming a field that changed need their keys computed, unless
  // the deletion flag changed (DELETED() names no field) or the flags that
  // say which fields are null (no expression names them either).
  bool every = before[0] != after[0];
  std::vector<std::string_view> changed;
  for (const FieldDef& f : table_.fields()) {
    if (every) break;
    if (std::memcmp(before + f.offset, after + f.offset, f.width) == 0) continue;
    if (f.type == FieldType::NullFlags) every = true;
    changed.push_back(f.name);
  }
  const bool gather = table_.inBulk();
  if (gather && gathered_.size() < production_->tagCount()) gathered_.resize(production_->tagCount());
  // Moved together, leaf by leaf, keys cost less than building the tag anew
  // (a pass over the table and a sort of all its keys) however many there
  // are; the build only keeps the memory they take within bounds.
  for (std::size_t i = 0; i < production_->tagCount(); ++i) {
    IndexTag& tag = production_->tag(i);
    if (!every && !tag.nullField && !namesAny(tag.tree->header().expression, changed) &&
        !namesAny(tag.tree->header().forExpression, changed))
      continue;
    bool hadKey = tag.keyOf(table_, before, recno, oldKey_);
    bool hasKey = tag.keyOf(table_, after, recno, newKey_);
    if (hadKey == hasKey && (!hadKey || oldKey_ == newKey_)) continue;
    if (!gather) {
      if (hadKey) tag.tree->remove(oldKey_.data(), recno);
      if (hasKey) tag.tree->insert(newKey_.data(), recno);
      continue;
    }
    Gathered& g = gathered_[i];
    if (g.rebuild) continue;
    auto [move, first] = g.moves.try_emplace(recno);
    if (first) {
      move->second.had = hadKey;
      if (hadKey) move->second.before = oldKey_;
    }
    move->second.has = hasKey;
    if (hasKey) move->second.after = newKey_;
    if (g.moves.size() * (2 * tag.keyForm.length + 96) > mostGatheredBytes_) {
      g.rebuild = true;
      g.moves = {};
    }
  }
}

void IndexSet::applyGathered() {
  std::vector<Gathered> gathered = std::move(gathered_);
  gathered_.clear();
  if (!production_) return;
  std::vector<CompactTag::KeyChange> changes;
  for (std::size_t i = 0; i < gathered.size() && i < production_->tagCount(); ++i) {
    Gathered& g = gathered[i];
    if (g.rebuild) {
      production_->rebuildTag(i, table_);
      continue;
    }
    if (g.moves.empty()) continue;
    changes.clear();
    for (const auto& [recno, m] : g.moves) {
      if (m.had == m.has && (!m.had || m.before == m.after)) continue;  // changed back
      if (m.had) changes.push_back({m.before.data(), recno, false});
      if (m.has) changes.push_back({m.after.data(), recno, true});
    }
    IndexTag& tag = production_->tag(i);
    const std::size_t L = tag.keyForm.length;
    std::sort(changes.begin(), changes.end(), [L](const CompactTag::KeyChange& a, const CompactTag::KeyChange& b) {
      const int c = std::memcmp(a.key, b.key, L);
      return c != 0 ? c < 0 : a.recno < b.recno;
    });
    tag.tree->applySorted(changes);
  }
}

void IndexSet::tableRewritten() {
  dropGathered();
  rebuildProduction();
}

}  // namespace xbase
