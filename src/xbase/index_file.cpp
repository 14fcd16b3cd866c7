/*
 * Opens, creates and changes index files of two kinds: compound files, whose tag directory is a
 * compact tree mapping 10-character tag names to tag header offsets, and standalone files holding
 * one tag named after the file. open tells the kinds apart by the option byte at offset 14 of the
 * first header. loadTag then compiles each tag's key and FOR expressions against the table and
 * settles its key layout and whether its keys may be computed or rebuilt here. keyOf gives one
 * record's key, and buildSorted feeds every record's key through a KeySorter into a new tree for
 * addTag and rebuildTag.
 */
#include "index_file.h"
#include "new_tag_failure.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "byte_order.h"
#include "error.h"
#include "key_sort.h"

namespace xbase {

namespace {

// A function-local static, made once on first use and shared by every key computation, so a key
// never follows session settings.
const Environment& keyEnvironment() {
  static const Environment env;  // keys never depend on Exact; dates as the program writes them
  return env;
}

// The base name without its folder and last extension, upper-cased: "data/cust.idx" gives "CUST".
// It names the tag of a standalone index.
std::string baseNameUpper(const std::string& path) {
  auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Blank-pads or cuts the name to the 10 bytes a directory key holds: "CUST" becomes "CUST" and six
// blanks.
std::string directoryKey(const std::string& name) {
  std::string key = name;
  key.resize(10, ' ');
  return key;
}

constexpr uint16_t kDirectoryKeyLength = 10;
// Four bytes in the first page of a compound file, written and read directly by setChangePending
// and changePending.
constexpr uint32_t kPendingOffset = 36;
constexpr char kPendingMark[4] = {'Q', 'V', 'C', 'H'};

// The table field a key expression consists of (an alias may precede it), or null.
const FieldDef* soleField(const IndexTag& tag, const Table& table) {
  // Blanks are trimmed and anything up to the last "->" or "." is dropped, so "cust->name " looks
  // up "name", cut to 10 characters; a key that is not a bare field name finds none.
  std::string text = tag.key ? tag.key->text() : std::string();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return nullptr;
  text = text.substr(start);
  if (auto arrow = text.rfind("->"); arrow != std::string::npos) text = text.substr(arrow + 2);
  else if (auto dot = text.rfind('.'); dot != std::string::npos) text = text.substr(dot + 1);
  int i = table.fieldIndex(text.size() > 10 ? text.substr(0, 10) : text);
  return i < 0 ? nullptr : &table.field(i);
}

bool nullableField(IndexTag& tag, const Table& table) {
  const FieldDef* f = soleField(tag, table);
  // Remembered on the tag: keyOf reads this field's null bit to give a null value the all-zero
  // key.
  tag.nullField = f && f->nullBit >= 0 ? f : nullptr;
  return tag.nullField != nullptr;
}

bool integerField(const IndexTag& tag, const Table& table) {
  const FieldDef* f = soleField(tag, table);
  return f && f->type == FieldType::Integer;
}

}  // namespace

std::string checkTagName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  // The checked name comes back upper-cased: "cust_id" gives "CUST_ID", while "1abc", "" or an
  // 11-letter name throws.
  bool ok = !upper.empty() && upper.size() <= 10 && !std::isdigit(static_cast<unsigned char>(upper[0]));
  for (char c : upper) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  if (!ok) throw Error("invalid tag name \"" + std::string(name) + "\": use 1 to 10 letters, digits or _");
  return upper;
}

bool IndexTag::keyOf(const Table& table, const char* record, uint32_t recno, std::string& out) {
  // Throws rather than build a key in a layout the file does not use.
  if (!unsupported.empty()) throw Error("tag " + name + ": " + unsupported);
  EvalContext ctx{record, recno, &table, &keyEnvironment()};
  // A record the FOR condition leaves out gets no key, and out is left as it was.
  if (forCondition && !forCondition->logical(ctx)) return false;
  out.resize(keyForm.length);
  buildKey(*key, keyForm, ctx, out.data());
  if (keyForm.nullPrefix && nullField && nullField->isNull(record)) {
    // A null value sorts first: a 0x00 marker and no key bytes.
    out.assign(keyForm.length, '\0');
  }
  return true;
}

std::unique_ptr<IndexFile> IndexFile::createCompound(const std::string& path, File::Mode mode) {
  std::unique_ptr<IndexFile> f(new IndexFile());
  f->kind_ = Kind::Compound;
  f->pages_ = std::make_unique<IndexPages>(File(path, mode));
  TagHeader directory;
  directory.keyLength = kDirectoryKeyLength;
  directory.options = kOptionDirectory | kOptionCompound | kOptionCompact;
  uint32_t offset = CompactTag::createEmpty(*f->pages_, directory);
  // Read back so the tree works from the header as createEmpty wrote it; the directory starts with
  // no tags.
  directory = readTagHeader(*f->pages_, offset, "tag directory");
  f->directory_ = std::make_unique<CompactTag>(*f->pages_, offset, directory,
                                               KeySpec{KeyType::Character, kDirectoryKeyLength}, "directory");
  return f;
}

std::unique_ptr<IndexFile> IndexFile::createStandalone(const std::string& path, const std::string& expression,
                                                       const Table& table) {
  Expression key = Expression::compile(expression, table.fields());
  KeySpec keyForm = keySpecFor(key);
  std::unique_ptr<IndexFile> f(new IndexFile());
  f->kind_ = Kind::Standalone;
  // A work index: its name must be free, so nothing is written through a link or into a file found there.
  f->pages_ = std::make_unique<IndexPages>(File(path, File::Mode::CreateNew));
  TagHeader header;
  header.keyLength = keyForm.length;
  header.options = kOptionCompact;
  header.expression = expression;
  uint32_t offset = CompactTag::createEmpty(*f->pages_, header);
  // The single tag is named after the file, and its header sits at the offset createEmpty
  // returned.
  f->tags_.push_back(f->loadTag(baseNameUpper(path), offset, table));
  return f;
}

std::unique_ptr<IndexFile> IndexFile::open(const std::string& path, const Table& table, bool writable) {
  std::unique_ptr<IndexFile> f(new IndexFile());
  f->pages_ = std::make_unique<IndexPages>(File(path, writable ? File::Mode::Exclusive : File::Mode::SharedReadOnly));
  IndexPages& pages = *f->pages_;
  // FoxBASE's uncompressed IDX: a 512-byte header without the compact bit.
  if (pages.size() >= 2 * kIndexPageSize && pages.size() % kIndexPageSize == 0 &&
      !(uint8_t(pages.read(0)[14]) & (kOptionCompact | kOptionDirectory))) {
    f->kind_ = Kind::Standalone;
    f->tags_.push_back(f->loadTag(baseNameUpper(path), 0, table));
    return f;
  }
  // A compact file needs a tag header plus at least one page, in whole pages. The directory bit is
  // tested before the compact bit, so a file carrying both opens as compound.
  if (pages.size() < kTagHeaderSize + kIndexPageSize)
    throw CorruptFileError(path, "not a valid index file: it is too short");
  if (pages.size() % kIndexPageSize != 0)
    throw CorruptFileError(path, "not a valid index file: its size is not a whole number of pages");
  uint8_t options = uint8_t(pages.read(0)[14]);
  if (options & kOptionDirectory) {
    f->kind_ = Kind::Compound;
    f->readDirectory(table);
  } else if (options & kOptionCompact) {
    f->kind_ = Kind::Standalone;
    f->tags_.push_back(f->loadTag(baseNameUpper(path), 0, table));
  } else {
    throw CorruptFileError(path, "not a compact index");
  }
  return f;
}

void IndexFile::readDirectory(const Table& table) {
  TagHeader header = readTagHeader(*pages_, 0, "tag directory");
  // Directory keys are tag names, so any other key length means this is not a directory.
  if (header.keyLength != kDirectoryKeyLength)
    throw CorruptFileError(path(), "tag directory: unexpected key length");
  directory_ = std::make_unique<CompactTag>(*pages_, 0, header, KeySpec{KeyType::Character, kDirectoryKeyLength},
                                            "directory");
  std::vector<std::pair<uint32_t, std::string>> entries;
  directory_->walk([&](const char* key, uint32_t offset) {
    // Names are stored padded; trailing blanks and NULs are stripped before use.
    std::string name(key, kDirectoryKeyLength);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    entries.emplace_back(offset, name);
  });
  // Pairs sort by offset first, so tags load in the order their headers lie in the file, not by
  // name.
  std::sort(entries.begin(), entries.end());
  for (const auto& [offset, name] : entries) {
    // Offset 0 holds the directory's own header, so a tag there would read the directory as a tag.
    if (offset == 0) throw CorruptFileError(path(), "tag " + name + ": the directory points at itself");
    tags_.push_back(loadTag(name, offset, table));
  }
}

std::unique_ptr<IndexTag> IndexFile::loadTag(const std::string& name, uint32_t headerOffset, const Table& table) {
  TagHeader header = readTagHeader(*pages_, headerOffset, "tag " + name);
  if (header.options & kOptionDirectory)
    throw CorruptFileError(path(), "tag " + name + ": its header is a tag directory, not a tag");
  auto tag = std::make_unique<IndexTag>();
  tag->name = name;
  try {
    tag->key.emplace(Expression::compile(header.expression, table.fields()));
    if (!header.forExpression.empty()) {
      tag->forCondition.emplace(Expression::compile(header.forExpression, table.fields()));
      if (tag->forCondition->type() != ValueType::Logical)
        throw ExpressionError(header.forExpression, 1, "a FOR condition must be a logical expression");
    }
  } catch (const ExpressionError& e) {
    // An expression naming fields the table lacks, or a FOR that is not logical, makes the whole
    // file fail to open.
    throw CorruptFileError(path(), "tag " + name + ": its expression does not suit the table: " + e.what());
  }
  tag->keyForm.type = keyTypeOf(tag->key->type());
  tag->keyForm.length = header.keyLength;
  // Keys we compute must have the layout the file uses. Visual FoxPro's
  // integer and nullable keys are read; keys of another collation are not.
  try {
    KeySpec ours = keySpecFor(*tag->key);
    const bool nullable = nullableField(*tag, table);
    const bool integer = tag->keyForm.type == KeyType::Numeric && integerField(*tag, table);
    // A key over an Integer field is stored in 4 bytes, whatever keySpecFor gives.
    if (integer) ours.length = 4;
    // A file key one byte longer than ours on a nullable field means a null marker byte: a 4-byte
    // integer key stored in 5 bytes, for example.
    if (ours.length + 1 == tag->keyForm.length && nullable) tag->keyForm.nullPrefix = true;
    tag->keyForm.integer = integer;
    const uint16_t expected = uint16_t(ours.length + (tag->keyForm.nullPrefix ? 1 : 0));
    // Character keys are not length-checked: they take the header's length.
    if (tag->keyForm.type != KeyType::Character && expected != tag->keyForm.length)
      tag->unsupported = "its keys are laid out in a way this program does not read";
    // Such tags can be read and their keys computed, but buildable is cleared.
    if (integer || tag->keyForm.nullPrefix) tag->buildable = false;
  } catch (const ExpressionError& e) {
    tag->unsupported = std::string("its key expression cannot be indexed here: ") + e.what();
  }
  if (!header.collation.empty() && header.collation != "MACHINE")
    tag->unsupported = "its keys follow the " + header.collation + " collation, which this program does not compute";
  if (!tag->unsupported.empty()) tag->buildable = false;
  // These options and orders are read but not built, so only a plain ascending compact tag stays
  // buildable.
  if ((header.options & 0x02) || header.descending || (header.options & kOptionUnique) || header.uncompressed)
    tag->buildable = false;
  tag->tree = std::make_unique<CompactTag>(*pages_, headerOffset, header, tag->keyForm, name);
  return tag;
}

int IndexFile::findTag(std::string_view name) const {
  for (std::size_t i = 0; i < tags_.size(); ++i) {
    const std::string& n = tags_[i]->name;
    // Stored names are compared with the argument upper-cased, so "cust" finds "CUST"; the lengths
    // must match exactly.
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return a == std::toupper(static_cast<unsigned char>(b));
        }))
      return int(i);
  }
  return -1;
}

uint32_t IndexFile::buildSorted(IndexTag& tag, const Table& table, const ProgressPart& progress,
                                const std::function<bool(uint32_t)>& only) {
  const uint32_t total = table.recordCount();
  KeySorter sorter(tag.keyForm.length, pages_->path(), total);
  std::string key;
  // Sequential reading is switched on for the one pass over all records and put back as it was on
  // both return paths.
  const bool wasSequential = table.sequentialReading();
  table.setSequentialReading(true);
  for (uint32_t r = 1; r <= total; ++r) {
    if ((!only || only(r)) && tag.keyOf(table, table.rawRecord(r), r, key)) sorter.add(key.data(), r);
    // A false from progress cancels the build: 0 is returned and no tree is built.
    if (!progress.step(r, total)) {
      table.setSequentialReading(wasSequential);
      return 0;
    }
  }
  table.setSequentialReading(wasSequential);
  sorter.finish();
  // The sorter yields keys in order; buildTree pulls them one by one and returns the new root's
  // offset.
  return CompactTag::buildTree(*pages_, tag.keyForm, [&](const char*& k, uint32_t& recno) { return sorter.next(k, recno); });
}

bool IndexFile::addTag(const std::string& name, const std::string& expression, const Table& table,
                       const ProgressPart& progress, const std::string& forExpression) {
  // A standalone file has no directory to hold a second tag.
  if (kind_ != Kind::Compound) throw Error(path(), "tags can be added only to a compound index");
  std::string tagName = checkTagName(name);
  Expression key = Expression::compile(expression, table.fields());
  KeySpec keyForm = keySpecFor(key);
  // Everything written from here on lies past this size, so truncating to it undoes a failed or
  // cancelled build.
  const uint64_t sizeBefore = pages_->size();
  TagHeader header;
  header.keyLength = keyForm.length;
  header.options = kOptionCompact | kOptionCompound;
  header.expression = expression;
  auto tag = std::make_unique<IndexTag>();
  if (!forExpression.empty()) {
    tag->forCondition.emplace(Expression::compile(forExpression, table.fields()));
    if (tag->forCondition->type() != ValueType::Logical)
      throw ExpressionError(forExpression, 1, "a FOR condition must be a logical expression");
    header.options |= kOptionFor;
    header.forExpression = forExpression;
  }
  tag->name = tagName;
  tag->keyForm = keyForm;
  tag->key.emplace(std::move(key));
  // Until the directory takes the tag, only pages past the old end of the
  // file are written.
  uint32_t headerOffset = 0;
  try {
    // Two pages are reserved for the tag header, which is written only once the root is known.
    headerOffset = pages_->allocate(2);
    uint32_t root = buildSorted(*tag, table, progress);
    if (root == 0) {
      pages_->truncate(sizeBefore);
      return false;
    }
    header.root = root;
    writeTagHeader(*pages_, headerOffset, header);
  } catch (const Error& e) {
    try {
      pages_->truncate(sizeBefore);
    } catch (const Error&) {
      // The pages stay past the end; the tags before are untouched all the same.
    }
    throw NewTagFailure(e.what());
  }
  tag->tree = std::make_unique<CompactTag>(*pages_, headerOffset, header, keyForm, tagName);

  // A tag of the same name is replaced. Its directory entry, found by name and header offset, is
  // removed before the new one goes in, so the directory never holds the name twice.
  int existing = findTag(tagName);
  if (existing >= 0) {
    directory_->remove(directoryKey(tagName).data(), tags_[std::size_t(existing)]->tree->headerOffset());
    tags_.erase(tags_.begin() + existing);
  }
  directory_->insert(directoryKey(tagName).data(), headerOffset);
  tags_.push_back(std::move(tag));
  return true;
}

bool IndexFile::rebuildTag(std::size_t i, const Table& table, const ProgressPart& progress,
                           const std::function<bool(uint32_t)>& only) {
  IndexTag& tag = *tags_[i];
  uint32_t root = buildSorted(tag, table, progress, only);
  if (root == 0) return false;
  // The tree is swapped only after the new one is complete; a cancelled build leaves the old tree
  // in use.
  tag.tree->replaceTree(root);
  return true;
}

bool IndexFile::changePending() const {
  if (kind_ != Kind::Compound) return false;
  char mark[4] = {};
  // A short read leaves zeros in mark, so a file too short to hold the mark counts as not pending.
  pages_->file().readAt(kPendingOffset, mark, sizeof mark);
  return std::memcmp(mark, kPendingMark, sizeof mark) == 0;
}

void IndexFile::setChangePending(bool pending, bool durable) {
  if (kind_ != Kind::Compound) return;
  const char zeros[4] = {};
  // Written on its own, never through the cached header page: the header's
  // root pointer is also written directly and a cached copy may be older.
  // No reader looks at these bytes, so a cached page 0 need not learn of them.
  pages_->file().writeAt(kPendingOffset, pending ? kPendingMark : zeros, 4);
  // With durable set, the mark is synced before the call returns.
  if (durable) sync();
}

}  // namespace xbase
