#include "undo_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "data/home_files.h"
#include "platform/home.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "platform/counted.h"
#include "xbase/file.h"

namespace maintenance {

const char* const kUndoDamagedText = "The undo information is damaged; nothing was changed.";
const char* const kUndoReplacedText = "A later bulk change of another file replaced the undo information; nothing was changed.";

namespace {

// One row per value replaced: the record, the field (or "*" for the two
// deletion marks), the value as it was and the value the change wrote.
// ISDEL keeps the code of the field's byte, so that a blank (or a letter
// another program wrote) comes back as it was. The first rows name the
// change: "#FILE" (the address file, in VALUE and on into AFTER), "#WHAT"
// (the change, and its time in AFTER); "#COPY" rows list the files a
// whole-file change kept (the extension, and the size in AFTER); an
// "#UNDOING" row is added when an undo starts.
const std::vector<xbase::FieldSpec> kUndoFields = {{"RECNO", 'N', 10, 0}, {"FIELD", 'C', 10},
                                                   {"VALUE", 'C', 254},   {"ISDEL", 'N', 3, 0},
                                                   {"DELMARK", 'L'},      {"AFTER", 'C', 254}};
constexpr int kRecno = 0, kField = 1, kValue = 2, kIsdel = 3, kDelmark = 4, kAfter = 5;
constexpr std::size_t kPathPart = 254;

std::string withSuffix(const std::string& path, const std::string& suffix, const std::string& extension) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix + extension;
  return path.substr(0, dot) + suffix + (extension.empty() ? path.substr(dot) : extension);
}

std::string plural(uint32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string fileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string now() {
  const platform::DateTime t = platform::now();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return text;
}

template <typename Number>
bool parseNumber(const std::string& text, Number& out) {
  const std::string t(xbase::trimRight(text));
  std::size_t start = t.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  const char* first = t.data() + start;
  const char* last = t.data() + t.size();
  auto [end, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && end == last;
}

bool fieldNameLike(const std::string& name) {
  if (name.empty() || name.size() > 10) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Puts a one-byte field back as it was. Written as text, a logical field
// takes only T, F, ? or a blank, so a byte another program wrote ("Y", "n")
// would come back changed; the record's bytes are its own to change.
void putByteBack(xbase::Record& record, const xbase::FieldDef& field, char byte) {
  const_cast<char&>(record.bytes()[field.offset]) = byte;
}

// Copies `from` whole to a new file `to`, made durable; a copy that cannot
// be finished is removed.
void copyFile(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) throw xbase::Error(from, "cannot be read");
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{in};
  try {
    xbase::File out(to, xbase::File::Mode::CreateFresh);
    std::vector<char> buffer(1 << 20);
    uint64_t at = 0;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0; at += n) out.writeAt(at, buffer.data(), n);
    if (std::ferror(in)) throw xbase::Error(from, "cannot be read");
    out.sync();
    out.close();
  } catch (...) {
    std::remove(to.c_str());
    throw;
  }
}

// Makes what was written to `path` durable (through a descriptor of its
// own: the file's data is the file's, whichever descriptor wrote it).
void syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw xbase::Error(path, "cannot be opened to be made durable");
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) throw xbase::Error(path, "write failed: the disk did not take it");
}

uint64_t fileSize(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? uint64_t(-1) : uint64_t(size);
}

// The companions a whole-file change keeps with the table.
const char* const kCompanions[] = {".fpt", ".cdx"};
const char* const kCopyExtensions[] = {".DBF", ".FPT", ".CDX"};

std::string copyExtensionFor(const std::string& extension) {
  std::string upper = extension;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

struct Row {
  uint32_t recno = 0;
  std::string field;
  std::string value;
  std::string after;
  int isdel = 0;
  bool delmark = false;
};

// Every row of the store after its first two, read with checked
// conversions; false when one does not read as written.
bool readRows(const xbase::Table& store, std::vector<Row>& rows) {
  for (uint32_t n = 3; n <= store.recordCount(); ++n) {
    const xbase::Record r = store.read(n);
    Row row;
    row.field = r.text(kField);
    if (row.field == "#UNDOING") continue;
    row.value = r.text(kValue);
    row.after = r.text(kAfter);
    if (row.field == "#COPY") {
      uint64_t size = 0;
      if (row.value.empty() || row.value[0] != '.' || !parseNumber(row.after, size)) return false;
      rows.push_back(std::move(row));
      continue;
    }
    if (!parseNumber(r.text(kRecno), row.recno) || row.recno == 0) return false;
    if (row.field == "*") {
      if (!parseNumber(r.text(kIsdel), row.isdel) || row.isdel < 0 || row.isdel > 255) return false;
      const std::string mark = r.text(kDelmark);
      if (mark != "T" && mark != "F") return false;
      row.delmark = mark == "T";
    } else if (!fieldNameLike(row.field)) {
      return false;
    }
    rows.push_back(std::move(row));
  }
  return true;
}

bool samePath(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// A record of the emptied file typed since: its bytes (memo pointers
// aside) and its memo texts.
struct AddedRecord {
  std::string bytes;
  std::vector<std::pair<int, std::string>> memos;
};

std::vector<AddedRecord> readAddedRecords(const std::string& path) {
  std::vector<AddedRecord> out;
  if (!xbase::fileExists(path)) return out;
  auto table = xbase::Table::open(path, xbase::OpenMode::SharedReadOnly);
  for (uint32_t r = 1; r <= table->recordCount(); ++r) {
    const xbase::Record record = table->read(r);
    AddedRecord a{record.bytes(), {}};
    for (int i = 0; i < table->fieldCount(); ++i)
      if (table->field(i).isMemo()) a.memos.emplace_back(i, record.text(i));
    out.push_back(std::move(a));
  }
  return out;
}

// Appends the records after those put back, with their deletion marks;
// their memos are written anew into the file's own memo file.
void appendAddedRecords(const std::string& path, const std::vector<AddedRecord>& added, uint32_t& appended) {
  auto table = xbase::Table::open(path);
  for (const AddedRecord& a : added) {
    xbase::Record record = table->blankRecord();
    std::string& bytes = const_cast<std::string&>(record.bytes());
    if (a.bytes.size() != bytes.size()) throw xbase::Error(path, "its records changed their length");
    for (int i = 0; i < table->fieldCount(); ++i) {
      const xbase::FieldDef& f = table->field(i);
      if (!f.isMemo()) bytes.replace(f.offset, f.width, a.bytes, f.offset, f.width);
    }
    record.setDeleted(a.bytes[0] == '*');
    for (const auto& [field, text] : a.memos)
      if (!text.empty()) record.setText(field, text);
    table->append(record);
    ++appended;
  }
}

}  // namespace

struct UndoStore::Header {
  std::string file, what, when;
  uint32_t changes = 0;  // rows after the first two, "#UNDOING" aside
  uint32_t highestRecord = 0;
  bool undoing = false;
  bool wholeFile = false;
};

UndoStore::UndoStore(std::string path)
    : path_(path.empty() ? platform::homeFolder() + data::kUndoStoreName : std::move(path)),
      pendingPath_(withSuffix(path_, "_NEW", "")) {}

// What is kept outlives the run: the change stays undoable after the
// program is closed and started again, until the next bulk change or a
// pack of the file drops it.
UndoStore::~UndoStore() = default;

std::string UndoStore::copyPath(const std::string& extension) const {
  return withSuffix(path_, "_ALL", copyExtensionFor(extension));
}

void UndoStore::removeCopies() const {
  for (const char* ext : kCopyExtensions) std::remove(copyPath(ext).c_str());
}

void UndoStore::dropPending() {
  told_.clear();
  pending_.reset();
  std::remove(pendingPath_.c_str());
  // Files kept for a whole-file change that never finished are the pending one's.
  if (pendingWhole_) removeCopies();
  pendingFile_.clear();
  pendingWhat_.clear();
  pendingChanges_ = 0;
  pendingHighest_ = 0;
  pendingWhole_ = false;
}

void UndoStore::begin(const std::string& addressPath, const std::string& what) {
  dropPending();
  pendingFile_ = addressPath;
  pendingWhat_ = what;
  try {
    xbase::Table::create(pendingPath_, kUndoFields);
    pending_ = xbase::Table::open(pendingPath_);
    xbase::Record file = pending_->blankRecord();
    file.setText(kField, "#FILE");
    file.setText(kValue, addressPath.substr(0, kPathPart));
    if (addressPath.size() > kPathPart) file.setText(kAfter, addressPath.substr(kPathPart));
    pending_->append(file);
    xbase::Record change = pending_->blankRecord();
    change.setText(kField, "#WHAT");
    change.setText(kValue, what);
    change.setText(kAfter, now());
    pending_->append(change);
    syncFile(pendingPath_);
  } catch (const xbase::Error& e) {
    dropPending();
    throw xbase::Error(std::string("the change could not be made undoable, so nothing was changed (") + e.what() + ")");
  }
  if (addressPath.size() > 2 * kPathPart) {
    dropPending();
    throw xbase::Error(addressPath, "the change could not be made undoable, so nothing was changed (the path is too long)");
  }
}

void UndoStore::finish() {
  if (!pending_) return;
  // Rows never committed describe records that were not written.
  pendingChanges_ -= uint32_t(std::min<std::size_t>(pendingChanges_, told_.size()));
  told_.clear();
  if (pendingChanges_ == 0) {
    // Nothing was changed: the change kept before can still be undone.
    dropPending();
    return;
  }
  pending_.reset();
  // The files a whole-file change kept before go with it; this one's own stay.
  if (kept_ && wholeFile_ && !pendingWhole_) removeCopies();
  std::remove(path_.c_str());
  if (std::rename(pendingPath_.c_str(), path_.c_str()) != 0) {
    dropPending();
    kept_ = false;
    file_.clear();
    what_.clear();
    return;
  }
  try {
    xbase::syncFolderOf(path_);
  } catch (const xbase::Error&) {
  }
  file_ = pendingFile_;
  what_ = pendingWhat_;
  when_ = now();
  wholeFile_ = pendingWhole_;
  highestRecord_ = pendingHighest_;
  resumable_ = false;
  pendingFile_.clear();
  pendingWhat_.clear();
  pendingChanges_ = 0;
  pendingHighest_ = 0;
  pendingWhole_ = false;
  kept_ = true;
}

void UndoStore::clear() {
  dropPending();
  std::remove(path_.c_str());
  removeCopies();
  kept_ = false;
  wholeFile_ = false;
  resumable_ = false;
  file_.clear();
  what_.clear();
  when_.clear();
}

std::string UndoStore::undoQuestion() const {
  return "Undo the last bulk change (" + what_ + " in " + fileName(file_) + ")?";
}

bool UndoStore::available(const std::string& addressPath) const { return kept_ && samePath(addressPath, file_); }

bool UndoStore::available(const xbase::Table& table) const {
  // A file that holds fewer records than the change touched was packed
  // since (a pack a killed run left is finished by the next open, which
  // knows nothing of this store): its records are others now.
  return available(table.path()) && table.recordCount() >= highestRecord_;
}

bool UndoStore::readHeader(const std::string& path, Header& header) {
  try {
    auto store = xbase::Table::open(path, xbase::OpenMode::SharedReadOnly);
    if (store->fieldCount() != int(kUndoFields.size()) || store->recordCount() < 2) return false;
    for (int i = 0; i < store->fieldCount(); ++i)
      if (store->field(i).name != kUndoFields[std::size_t(i)].name) return false;
    const xbase::Record file = store->read(1);
    const xbase::Record change = store->read(2);
    if (file.text(kField) != "#FILE" || change.text(kField) != "#WHAT") return false;
    header.file = file.text(kValue);
    // A long path goes on into AFTER; VALUE then holds its first part whole.
    if (!file.text(kAfter).empty()) header.file = std::string(file.bytes().data() + store->field(kValue).offset, kPathPart) + file.text(kAfter);
    header.what = change.text(kValue);
    header.when = change.text(kAfter);
    if (header.file.empty() || header.what.empty()) return false;
    for (uint32_t n = 3; n <= store->recordCount(); ++n) {
      const xbase::Record row = store->read(n);
      const std::string field = row.text(kField);
      if (field == "#UNDOING") {
        header.undoing = true;
        continue;
      }
      if (field == "#COPY") header.wholeFile = true;
      if (uint32_t recno = 0; !field.empty() && field[0] != '#' && parseNumber(row.text(kRecno), recno))
        header.highestRecord = std::max(header.highestRecord, recno);
      ++header.changes;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string UndoStore::recover() {
  if (pending_ || kept_) return {};
  bool stopped = false;
  bool damaged = false;
  if (xbase::fileExists(pendingPath_)) {
    Header pending;
    if (readHeader(pendingPath_, pending) && pending.changes > 0) {
      // The change under way when the run stopped is the last one made.
      std::remove(path_.c_str());
      stopped = std::rename(pendingPath_.c_str(), path_.c_str()) == 0;
      if (!stopped) damaged = true;
    }
    // Else the change had written nothing yet (its records neither).
    std::remove(pendingPath_.c_str());
  }
  Header kept;
  if (xbase::fileExists(path_)) {
    if (readHeader(path_, kept) && kept.changes > 0) {
      kept_ = true;
      file_ = kept.file;
      what_ = kept.what;
      when_ = kept.when;
      wholeFile_ = kept.wholeFile;
      highestRecord_ = kept.highestRecord;
      resumable_ = stopped || kept.undoing;
      // A copy back an undo was making when it stopped.
      if (wholeFile_)
        for (const char* ext : kCopyExtensions) std::remove((withSuffix(file_, "", ext) + ".undo").c_str());
    } else {
      damaged = true;
      std::remove(path_.c_str());
    }
  }
  // Copies a whole-file change made before it could count them are no one's.
  if (!kept_ || !wholeFile_) removeCopies();
  if (damaged && !kept_) return kUndoDamagedText;
  if (!kept_) return {};
  const std::string change = "(" + what_ + " in " + fileName(file_) + (when_.empty() ? "" : ", " + when_) + ")";
  if (kept.undoing)
    return "The undo of the last bulk change " + change +
           " stopped part-way; Undo last bulk change puts back the rest";
  if (stopped)
    return "The last bulk change " + change + " stopped part-way; Undo last bulk change puts back what it changed";
  return {};
}

void UndoStore::fieldChanged(uint32_t recno, const std::string& field, const std::string& before,
                             const std::string& after) {
  if (!pending_) return;
  xbase::Record r = pending_->blankRecord();
  r.setText(kRecno, std::to_string(recno));
  r.setText(kField, field);
  r.setText(kValue, before);
  r.setText(kAfter, after);
  told_.push_back(std::move(r));
  ++pendingChanges_;
  pendingHighest_ = std::max(pendingHighest_, recno);
}

void UndoStore::marksChanged(uint32_t recno, char isdelBefore, bool deletedBefore) {
  if (!pending_) return;
  xbase::Record r = pending_->blankRecord();
  r.setText(kRecno, std::to_string(recno));
  r.setText(kField, "*");
  r.setText(kIsdel, std::to_string(static_cast<unsigned char>(isdelBefore)));
  r.setText(kDelmark, deletedBefore ? "T" : "F");
  told_.push_back(std::move(r));
  ++pendingChanges_;
  pendingHighest_ = std::max(pendingHighest_, recno);
}

void UndoStore::beforeEmptying(const xbase::Table& table) {
  if (!pending_) return;
  // The copies have one name; a whole-file change kept before gives it up.
  if (kept_ && wholeFile_) {
    std::remove(path_.c_str());
    kept_ = false;
    wholeFile_ = false;
    file_.clear();
    what_.clear();
  }
  pendingWhole_ = true;
  std::vector<std::pair<std::string, uint64_t>> kept;  // extension, size
  auto keep = [&](const std::string& from) {
    const std::size_t dot = from.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string(".DBF") : from.substr(dot);
    copyFile(from, copyPath(ext));
    kept.emplace_back(ext, fileSize(copyPath(ext)));
  };
  keep(table.path());
  for (const char* companion : kCompanions) {
    const std::string path = xbase::companionPath(table.path(), companion);
    if (xbase::fileExists(path)) keep(path);
  }
  // The rows that make the copies count are written once every copy is whole.
  for (const auto& [ext, size] : kept) {
    xbase::Record r = pending_->blankRecord();
    r.setText(kField, "#COPY");
    r.setText(kValue, ext);
    r.setText(kAfter, std::to_string(size));
    told_.push_back(std::move(r));
    ++pendingChanges_;
  }
  commit();
}

void UndoStore::commit() {
  if (!pending_) return;
  // The rows of a block reach the file together, just before its records.
  std::vector<xbase::Record> rows;
  rows.swap(told_);
  pending_->beginBulk();
  try {
    for (xbase::Record& r : rows) pending_->append(r);
  } catch (const xbase::Error&) {
    try {
      pending_->endBulk();
    } catch (const xbase::Error&) {
    }
    throw;
  }
  pending_->endBulk();
  syncFile(pendingPath_);
}

void UndoStore::markUndoing() {
  // Only what the next start says depends on it: an undo goes on without it.
  try {
    auto store = xbase::Table::open(path_);
    xbase::Record r = store->blankRecord();
    r.setText(kField, "#UNDOING");
    store->append(r);
    syncFile(path_);
  } catch (const xbase::Error&) {
  }
  // Run again after this, the undo goes on from where it stopped.
  resumable_ = true;
}

bool UndoStore::replacedSince(BulkOutcome& outcome) {
  // Another run (`quillvane check --standardize --apply` beside the window)
  // may have kept a change of another file since: that one is not undone
  // through the state this run remembers.
  Header header;
  if (!readHeader(path_, header) || samePath(header.file, file_)) return false;
  kept_ = false;
  wholeFile_ = false;
  file_.clear();
  what_.clear();
  outcome.error = kUndoReplacedText;
  return true;
}

BulkOutcome UndoStore::undo(xbase::Table& table) {
  BulkOutcome outcome;
  if (!kept_ || wholeFile_ || replacedSince(outcome)) return outcome;
  std::vector<Row> rows;
  bool readable = false;
  try {
    auto store = xbase::Table::open(path_, xbase::OpenMode::SharedReadOnly);
    readable = store->recordCount() >= 2 && readRows(*store, rows);
  } catch (const std::exception&) {
    readable = false;
  }
  if (readable)
    for (const Row& row : rows)
      if (row.field == "#COPY" || (row.field != "*" && table.fieldIndex(row.field) < 0)) readable = false;
  if (!readable) {
    outcome.error = kUndoDamagedText;
    clear();
    return outcome;
  }
  // After a run that stopped part-way, a record still (or again) as it was
  // before the change is one there is nothing to do for.
  const bool resumed = resumable_;
  markUndoing();
  const int isdel = table.fieldIndex("ISDEL");
  std::set<uint32_t> restored, changedSince, markedDeleted;
  // Whether the record as written back carries either deletion mark; the
  // last write of a record tells how it is left.
  auto noteMarks = [&](const xbase::Record& r, uint32_t recno) {
    if (r.deleted() || (isdel >= 0 && r.text(isdel) == "T"))
      markedDeleted.insert(recno);
    else
      markedDeleted.erase(recno);
  };
  // The records are written at once and the index keys they move go in
  // together at the end, as the change itself did.
  struct Bulk {
    xbase::Table& table;
    bool on = false;
    ~Bulk() {
      try {
        if (on) table.endBulk();
      } catch (const xbase::Error&) {
      }
    }
  } bulk{table};
  try {
    table.beginBulk();
    bulk.on = true;
  } catch (const xbase::Error& e) {
    outcome.error = e.what();
    return outcome;
  }
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const Row& kept = *it;
    const uint32_t recno = kept.recno;
    if (recno > table.recordCount()) continue;
    try {
      xbase::Record r = table.read(recno);
      if (kept.field == "*") {
        // Put back already (an undo cut short), or never marked (a run
        // stopped between its journal and the record).
        if (resumed && !r.deleted() && isdel >= 0 && r.bytes()[table.field(isdel).offset] == char(kept.isdel))
          continue;
        // A deletion is put back only on a record still deleted; one
        // recalled or edited since is the user's.
        if (!r.deleted() || (isdel >= 0 && r.text(isdel) != "T")) {
          changedSince.insert(recno);
          continue;
        }
        if (isdel >= 0) putByteBack(r, table.field(isdel), char(kept.isdel));
        r.setDeleted(kept.delmark);
      } else {
        const int i = table.fieldIndex(kept.field);
        const std::string now = r.text(i);
        if (now != kept.after) {
          // Put back already (an undo cut short), or never written (a
          // change stopped between its journal and the record): nothing
          // to do.
          if (now == kept.value) continue;
          changedSince.insert(recno);
          continue;
        }
        r.setText(i, kept.value);
      }
      table.update(r);
      restored.insert(recno);
      noteMarks(r, recno);
    } catch (const xbase::Error& e) {
      outcome.error = e.what();
      break;
    }
  }
  bulk.on = false;
  try {
    table.endBulk();
  } catch (const xbase::Error& e) {
    if (outcome.error.empty()) outcome.error = e.what();
  }
  outcome.records = uint32_t(restored.size());
  outcome.changedSince = uint32_t(changedSince.size());
  for (uint32_t recno : changedSince) outcome.partlyRestored += restored.count(recno) ? 1 : 0;
  outcome.markedDeleted = uint32_t(markedDeleted.size());
  if (outcome.error.empty()) clear();
  return outcome;
}

BulkOutcome UndoStore::restoreWholeFile() {
  BulkOutcome outcome;
  if (!kept_ || !wholeFile_ || replacedSince(outcome)) return outcome;
  std::vector<Row> rows;
  bool readable = false;
  try {
    auto store = xbase::Table::open(path_, xbase::OpenMode::SharedReadOnly);
    readable = readRows(*store, rows);
  } catch (const std::exception&) {
    readable = false;
  }
  std::vector<std::pair<std::string, std::string>> copies;  // kept copy, its place
  for (const Row& row : rows) {
    if (row.field != "#COPY") {
      readable = false;
      continue;
    }
    uint64_t size = 0;
    parseNumber(row.after, size);
    const std::string copy = copyPath(row.value);
    if (fileSize(copy) != size) readable = false;
    copies.emplace_back(copy, withSuffix(file_, "", row.value));
  }
  if (!readable || copies.empty()) {
    outcome.error = kUndoDamagedText;
    clear();
    return outcome;
  }
  // The records added to the emptied file since are read before it is put
  // back, and appended to it after: an undo never takes away what was typed
  // since.
  std::vector<AddedRecord> added;
  try {
    added = readAddedRecords(file_);
  } catch (const xbase::Error& e) {
    outcome.error = e.what();
    return outcome;
  }
  markUndoing();
  try {
    // Each file is copied beside its place and renamed over it, so a file
    // is either as the change left it or as it was before.
    for (const auto& [copy, place] : copies) {
      const std::string beside = place + ".undo";
      copyFile(copy, beside);
      if (std::rename(beside.c_str(), place.c_str()) != 0) {
        std::remove(beside.c_str());
        throw xbase::Error(place, "could not be put back");
      }
    }
    xbase::syncFolderOf(file_);
    // The count of records is the table's own, from its header.
    std::FILE* f = std::fopen(file_.c_str(), "rb");
    unsigned char head[8] = {};
    if (f) {
      if (std::fread(head, 1, sizeof head, f) != sizeof head) head[4] = head[5] = head[6] = head[7] = 0;
      std::fclose(f);
    }
    outcome.records = uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 | uint32_t(head[7]) << 24;
  } catch (const xbase::Error& e) {
    outcome.error = e.what();
    return outcome;
  }
  // The file is as it was; from here on a failure leaves nothing to undo.
  const std::string file = file_;
  clear();
  if (!added.empty()) {
    try {
      appendAddedRecords(file, added, outcome.addedSince);
    } catch (const xbase::Error& e) {
      outcome.error = std::string("the records added since the file was emptied could not all be kept (") + e.what() + ")";
    }
  }
  return outcome;
}

std::string restoredText(const BulkOutcome& outcome) {
  // The count of records put back reads as the other bulk messages do.
  std::string text = "Restored " + platform::counted(outcome.records, "record", "records", platform::Digits::Grouped);
  if (outcome.markedDeleted > 0)
    text += "; " + std::to_string(outcome.markedDeleted) + " of them " +
            (outcome.markedDeleted == 1 ? "is" : "are") + " marked deleted";
  // A record edited since is either put back in part (and is among those
  // restored) or not at all; each is told once, as what happened to it.
  const uint32_t partly = std::min(outcome.partlyRestored, outcome.changedSince);
  if (partly > 0)
    text += "; " + plural(partly, "record kept the fields changed in it since the bulk change",
                          "records kept the fields changed in them since the bulk change");
  if (outcome.changedSince > partly)
    text += "; " + plural(outcome.changedSince - partly, "record changed since the bulk change was left as it is",
                          "records changed since the bulk change were left as they are");
  if (outcome.addedSince > 0)
    text += "; " + plural(outcome.addedSince, "record added since was kept", "records added since were kept");
  return text;
}

}  // namespace maintenance
