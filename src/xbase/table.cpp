#include "table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "error.h"
#include "field_codec.h"
#include "index_set.h"
#include "pack_swap.h"

namespace xbase {

namespace {

constexpr char kEndMarker = 0x1A;
constexpr std::size_t kWindowBytes = 32 * 1024;
constexpr std::size_t kSequentialWindowBytes = 1024 * 1024;
constexpr std::size_t kBulkBytes = 1024 * 1024;
constexpr std::size_t kFirstRunBytes = 4 * 1024;
constexpr uint32_t kRunGap = 8;  // records a forward run may skip (a filter's gaps) and still be a run

// A record that cannot be written leaves no new memo blocks behind it, and
// keeps its memo texts (and pointers) to be stored by the next try: taken
// when its memos are about to be written, called when the write fails.
class MemoUndo {
 public:
  MemoUndo(MemoFile* memo, std::string& data, std::vector<std::pair<int, std::string>>& pending)
      : memo_(memo), end_(memo ? memo->end() : MemoFile::End{}), data_(data), dataBefore_(data), pending_(pending),
        pendingBefore_(pending) {}
  void operator()() {
    data_ = dataBefore_;
    pending_ = pendingBefore_;
    if (!memo_) return;
    try {
      memo_->rollBack(end_);
    } catch (const Error&) {
      // The blocks stay as unused space; no record points at them.
    }
  }

 private:
  MemoFile* memo_;
  MemoFile::End end_;
  std::string& data_;
  const std::string dataBefore_;
  std::vector<std::pair<int, std::string>>& pending_;
  const std::vector<std::pair<int, std::string>> pendingBefore_;
};

std::string findMemoFile(const std::string& dbfPath, MemoKind kind) {
  return companionPath(dbfPath, kind == MemoKind::Fpt ? ".fpt" : ".dbt");
}

void writeNewTable(File& file, const DbfHeader& header) {
  std::string bytes = serializeDbfHeader(header);
  bytes.push_back(kEndMarker);
  file.writeAt(0, bytes.data(), bytes.size());
  file.truncate(bytes.size());
}

}  // namespace

void Table::create(const std::string& path, const std::vector<FieldSpec>& fields, Names names) {
  DbfHeader header = makeFoxProHeader(fields);
  const File::Mode mode = names == Names::MustBeFree ? File::Mode::CreateNew : File::Mode::CreateExclusive;
  File file(path, mode);
  bool memoMade = false;
  try {
    if (header.memoKind() == MemoKind::Fpt) {
      createFpt(findMemoFile(path, MemoKind::Fpt), kDefaultFptBlockSize, mode);
      memoMade = true;
    }
    writeNewTable(file, header);
  } catch (const Error&) {
    // An empty or cut-off header would make a file that never opens. A memo
    // name this creation could not take (a folder, say) is not ours to remove.
    std::remove(path.c_str());
    if (memoMade) std::remove(findMemoFile(path, MemoKind::Fpt).c_str());
    throw;
  }
}

void Table::createLike(const std::string& path, const Table& source, Names names) {
  std::vector<FieldSpec> specs;
  for (const FieldDef& f : source.fields()) {
    char t = static_cast<char>(f.type);
    if (std::string_view("CNFLDM").find(t) == std::string_view::npos)
      throw Error(source.path(), "field " + f.name + " has a type that FoxPro 2.x tables cannot hold");
    specs.push_back({f.name, t, f.width, f.decimals});
  }
  create(path, specs, names);
}

std::unique_ptr<Table> Table::open(const std::string& path, OpenMode mode) {
  if (recoverInterruptedPack(path)) {
    // The pack went through, but its index was never written for the packed
    // records: it is, now, so that whoever opens the table next (a command
    // reading it, which cannot rebuild anything) finds it in step. A table
    // someone else has open meanwhile keeps its mark for the next writer.
    try {
      std::unique_ptr<Table> packed = open(path, OpenMode::Exclusive);
      packed->indexes().reindex();
    } catch (const Error&) {
    }
  }
  std::unique_ptr<Table> t(new Table());
  t->path_ = path;
  File::Mode fileMode = mode == OpenMode::Exclusive ? File::Mode::Exclusive : File::Mode::SharedReadOnly;
  t->file_ = File(path, fileMode);
  // A shared open cannot take over a pack that was cut short (others may be
  // reading), but holding its lock it knows no pack is running: what a killed
  // pack was still writing can go.
  if (fileMode == File::Mode::SharedReadOnly) discardUnfinishedPack(path);
  t->fileSize_ = t->file_.size();

  std::string bytes(32, '\0');
  bytes.resize(t->file_.readAt(0, bytes.data(), bytes.size()));
  if (bytes.size() >= 10) {
    std::size_t headerLength = bytes[8] & 0xFF;
    headerLength |= std::size_t(bytes[9] & 0xFF) << 8;
    if (headerLength > bytes.size()) {
      bytes.resize(headerLength);
      bytes.resize(t->file_.readAt(0, bytes.data(), headerLength));
    }
  }
  t->header_ = parseDbfHeader(path, bytes);

  uint64_t available = t->fileSize_ - t->header_.headerLength;
  uint64_t whole = available / t->header_.recordLength;
  if (whole < t->header_.recordCount) {
    // An interrupted append loses at most the block it was writing: believe
    // the records that are really there. A count further beyond the file is
    // not an append cut short but a damaged header.
    uint64_t missing = (uint64_t(t->header_.recordCount) - whole) * t->header_.recordLength;
    if (missing > kBulkBytes + t->header_.recordLength)
      throw CorruptFileError(path, "not a valid table: its record count is far beyond what the file holds");
    t->header_.recordCount = uint32_t(whole);
    t->countRepaired_ = true;
  }
  t->writtenCount_ = t->header_.recordCount;

  MemoKind kind = t->header_.memoKind();
  bool hasMemoField = false;
  for (const FieldDef& f : t->header_.fields) hasMemoField |= f.isMemo();
  if (kind != MemoKind::None && hasMemoField) {
    std::string memoPath = findMemoFile(path, kind);
    if (!fileExists(memoPath)) throw CorruptFileError(path, "its memo file " + memoPath + " is missing");
    t->memo_ = openMemoFile(memoPath, kind, fileMode);
  }
  t->indexes_ = std::make_unique<IndexSet>(*t);
  t->indexes_->openProduction();
  t->indexOutOfStep_ = t->indexes_->markedAtOpen() || t->indexes_->mismatchedAtOpen();
  return t;
}

Table::~Table() {
  try {
    if (file_.isOpen() && file_.writable()) endBulk();
  } catch (...) {
    // A destructor cannot report; endBulk() is where callers learn of failures.
  }
}

int Table::fieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < header_.fields.size(); ++i) {
    const std::string& n = header_.fields[i].name;
    if (n.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < n.size() && same; ++k)
      same = n[k] == std::toupper(static_cast<unsigned char>(name[k]));
    if (same) return int(i);
  }
  return -1;
}

bool Table::writableFormat() const {
  switch (header_.version) {
    case 0x03: case 0xF5: return true;
    default: return false;
  }
}

void Table::requireWritableFile() const {
  if (readOnly()) throw Error(path_, "the table is open read-only");
  if (!writableFormat()) throw Error(path_, "only FoxPro 2.x tables can be changed; this one is read only");
}

void Table::requireWritable() const {
  requireWritableFile();
  // Appends and updates also need the index in step (they check it
  // themselves); what rebuilds the index (pack, zap, a new tag) is what puts
  // it back in step.
  if (indexes_) indexes_->requireRebuildable();
}

void Table::loadWindow(uint32_t recno) const {
  // A jump (an index order, a go to) reads just the record, even during a
  // whole pass, so that a walk in key order costs one record per step. A run
  // (the record after the one read last, or a few further on as a filter
  // skips, or the one before) reads ahead, told by the record read last
  // rather than by the window; its read-ahead starts at a small block and
  // doubles while the run goes on, up to the large window in a pass, so that
  // neighbours met by chance cost little and a real pass soon reads in
  // large blocks.
  const bool forward = lastRead_ && recno > lastRead_ && recno - lastRead_ <= kRunGap;
  const bool backward = lastRead_ && recno + 1 == lastRead_;
  const std::size_t most = sequential_ ? kSequentialWindowBytes : kWindowBytes;
  runBytes_ = !(forward || backward) ? 0 : runBytes_ ? std::min(2 * runBytes_, most) : kFirstRunBytes;
  uint32_t per = uint32_t(std::max<std::size_t>(1, runBytes_ / header_.recordLength));
  uint32_t first = recno;
  if (backward) first = recno > per ? recno - per + 1 : 1;
  uint32_t last = std::min<uint64_t>(uint64_t(first) + per - 1, writtenCount_);
  uint32_t count = last - first + 1;
  window_.resize(std::size_t(count) * header_.recordLength);
  std::size_t got = file_.readAt(recordOffset(first), window_.data(), window_.size());
  if (got < window_.size()) {
    windowCount_ = 0;
    throw CorruptFileError(path_, "the file is truncated");
  }
  windowFirst_ = first;
  windowCount_ = count;
}

const char* Table::rawRecord(uint32_t recno) const {
  if (recno < 1 || recno > header_.recordCount)
    throw Error(path_, "record " + std::to_string(recno) + " does not exist");
  if (recno > writtenCount_)
    return bulkBuffer_.data() + std::size_t(recno - writtenCount_ - 1) * header_.recordLength;
  if (windowCount_ == 0 || recno < windowFirst_ || recno >= windowFirst_ + windowCount_) loadWindow(recno);
  lastRead_ = recno;
  return window_.data() + std::size_t(recno - windowFirst_) * header_.recordLength;
}

Record Table::read(uint32_t recno) const {
  const char* raw = rawRecord(recno);
  return Record(this, std::string(raw, header_.recordLength), recno);
}

Record Table::blankRecord() const {
  std::string data(header_.recordLength, ' ');
  for (const FieldDef& f : header_.fields) encodeBlank(data.data(), f);
  return Record(this, std::move(data), 0);
}

std::string Table::memoText(const char* record, const FieldDef& f) const {
  if (!memo_) return {};
  return memo_->read(fieldMemoBlock(record, f));
}

void Table::writeMemos(Record& record) {
  if (record.pendingMemos_.empty()) return;
  if (!memo_) throw Error(path_, "the table has no memo file");
  for (auto& [index, text] : record.pendingMemos_) {
    const FieldDef& f = field(index);
    uint32_t block = memo_->write(fieldMemoBlock(record.data_.data(), f), text);
    encodeMemoBlock(record.data_.data(), f, block);
  }
  record.pendingMemos_.clear();
}

void Table::writeCountAndMarker() {
  CalendarDate d = today();
  unsigned char h[7];
  h[0] = uint8_t(d.year % 100);
  h[1] = uint8_t(d.month);
  h[2] = uint8_t(d.day);
  uint32_t n = writtenCount_;
  for (int i = 0; i < 4; ++i) h[3 + i] = uint8_t(n >> (8 * i));
  uint64_t end = recordOffset(writtenCount_ + 1);
  char marker = kEndMarker;
  file_.writeAt(end, &marker, 1);
  file_.writeAt(1, h, sizeof h);
  if (fileSize_ > end + 1) file_.truncate(end + 1);
  fileSize_ = end + 1;
  header_.year = h[0];
  header_.month = h[1];
  header_.day = h[2];
}

void Table::writeAtEnd(const std::string& bytes) {
  const uint64_t at = recordOffset(writtenCount_ + 1);
  try {
    file_.writeAt(at, bytes.data(), bytes.size());
  } catch (const Error&) {
    // Part of the bytes may be in the file: cut them off and put the end
    // marker back, so that nothing half written stays behind the records.
    try {
      file_.truncate(at + 1);
      char marker = kEndMarker;
      file_.writeAt(at, &marker, 1);
      fileSize_ = at + 1;
    } catch (const Error&) {
      // The count was not raised, so the stray bytes are not records.
    }
    throw;
  }
  fileSize_ = std::max(fileSize_, at + bytes.size());
}

template <typename Work>
void Table::updateIndex(Work work) {
  try {
    work();
  } catch (...) {
    indexOutOfStep_ = true;  // the mark stays on the file as well
    throw;
  }
  // During a bulk run the records written so far have no keys yet.
  if (!bulk_) indexes_->endChange();
}

void Table::indexRebuilt() {
  if (countRepaired_ && !readOnly()) {
    writeCountAndMarker();
    countRepaired_ = false;
  }
  indexOutOfStep_ = false;
}

uint32_t Table::append(Record& record) {
  requireWritable();
  indexes_->requireMaintainable();
  if (record.table_ != this) throw Error(path_, "the record belongs to another table");
  if (header_.recordCount == 0xFFFFFFFFu) throw Error(path_, "the table is full");
  if (bulk_) {
    writeMemos(record);
    ++changeCount_;
    bulkBuffer_.append(record.data_);
    record.recno_ = ++header_.recordCount;
    if (bulkBuffer_.size() >= kBulkBytes) flushBulk();
    return record.recno_;  // its keys are added by endBulk()
  }
  flushBulk();
  MemoUndo undoMemos(memo_.get(), record.data_, record.pendingMemos_);
  try {
    writeMemos(record);
  } catch (const Error&) {
    undoMemos();
    throw;
  }
  ++changeCount_;
  std::string bytes = record.data_;
  bytes.push_back(kEndMarker);
  indexes_->beginChange();
  try {
    writeAtEnd(bytes);
  } catch (const Error&) {
    indexes_->endChange();  // nothing was added, so the index still agrees
    undoMemos();
    throw;
  }
  ++writtenCount_;
  header_.recordCount = writtenCount_;
  writeCountAndMarker();
  record.recno_ = writtenCount_;
  updateIndex([&] { indexes_->recordAppended(record.recno_, record.data_.data()); });
  return record.recno_;
}

void Table::update(Record& record) {
  requireWritable();
  indexes_->requireMaintainable();
  if (record.table_ != this || record.recno_ == 0 || record.recno_ > header_.recordCount)
    throw Error(path_, "the record is not a record of this table");
  // Only a record with memos to write has anything for the undo to put back.
  std::optional<MemoUndo> memoUndo;
  if (!record.pendingMemos_.empty()) memoUndo.emplace(memo_.get(), record.data_, record.pendingMemos_);
  auto undoMemos = [&] {
    if (memoUndo) (*memoUndo)();
  };
  try {
    writeMemos(record);
  } catch (const Error&) {
    undoMemos();
    throw;
  }
  ++changeCount_;
  uint32_t recno = record.recno_;
  const std::string before(rawRecord(recno), header_.recordLength);
  // Records of the bulk run in progress get their keys at endBulk().
  const bool keyed = !(bulk_ && recno >= bulkFirst_);
  if (recno > writtenCount_) {
    std::memcpy(bulkBuffer_.data() + std::size_t(recno - writtenCount_ - 1) * header_.recordLength,
                record.data_.data(), header_.recordLength);
    return;
  }
  if (keyed) indexes_->beginChange();
  try {
    file_.writeAt(recordOffset(recno), record.data_.data(), header_.recordLength);
  } catch (const Error&) {
    undoMemos();
    throw;
  }
  if (windowCount_ && recno >= windowFirst_ && recno < windowFirst_ + windowCount_)
    std::memcpy(window_.data() + std::size_t(recno - windowFirst_) * header_.recordLength, record.data_.data(),
                header_.recordLength);
  // In a bulk run the header's date is written once, at its end.
  if (bulk_) datePending_ = true;
  else writeCountAndMarker();
  if (keyed) updateIndex([&] { indexes_->recordChanged(recno, before.data(), record.data_.data()); });
}

void Table::setDeleted(uint32_t recno, bool deleted) {
  Record r = read(recno);
  r.setDeleted(deleted);
  update(r);
}

void Table::beginBulk() {
  requireWritable();
  if (!bulk_) bulkFirst_ = header_.recordCount + 1;
  bulk_ = true;
  if (memo_) memo_->setDeferHeader(true);
}

void Table::endBulk() {
  if (!bulk_) return;
  bulk_ = false;
  // The records that did reach the file get their keys even when the last
  // block could not be written; the first failure is the one reported.
  std::exception_ptr failure;
  try {
    flushBulk();
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    if (memo_) memo_->setDeferHeader(false);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  try {
    if (datePending_) writeCountAndMarker();
    datePending_ = false;
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  try {
    updateIndex([&] {
      indexes_->applyGathered();
      if (bulkFirst_ <= writtenCount_) indexes_->recordsAppended(bulkFirst_, writtenCount_);
    });
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}

void Table::flushBulk() {
  if (bulkBuffer_.empty()) return;
  try {
    if (memo_) memo_->flush();  // the records about to be written point into it
    indexes_->beginChange();    // cleared by endBulk() once the keys are in
    bulkBuffer_.push_back(kEndMarker);
    writeAtEnd(bulkBuffer_);
  } catch (...) {
    // The gathered records are not in the file and will not be.
    header_.recordCount = writtenCount_;
    bulkBuffer_.clear();
    throw;
  }
  writtenCount_ = header_.recordCount;
  bulkBuffer_.clear();
  writeCountAndMarker();
}

void Table::setProductionIndexFlag(bool on) {
  requireWritable();
  uint8_t flags = on ? uint8_t(header_.tableFlags | kFlagProductionIndex)
                     : uint8_t(header_.tableFlags & ~kFlagProductionIndex);
  if (flags == header_.tableFlags) return;
  file_.writeAt(28, &flags, 1);
  header_.tableFlags = flags;
}

void Table::zap() {
  requireWritable();
  bulkBuffer_.clear();
  ++changeCount_;
  indexes_->beginChange();  // cleared by the rebuild below
  writtenCount_ = 0;
  header_.recordCount = 0;
  invalidateWindow();
  if (memo_) memo_->clear();
  writeCountAndMarker();
  updateIndex([&] { indexes_->tableRewritten(); });
}

bool Table::pack(Progress* progress, bool rebuildIndex) {
  // The index is rebuilt whole at the end: one out of step (or missing) is
  // what a pack and reindex are there to mend, so it does not stop the pack.
  requireWritableFile();
  indexes_->requireRebuildable();
  flushBulk();
  const PackNames names(path_);
  const std::string memoPath = memo_ ? memo_->path() : std::string();
  // Removes the files of a pack that did not reach its commit.
  struct Unfinished {
    std::vector<std::string> names;
    ~Unfinished() {
      for (const auto& n : names) std::remove(n.c_str());
    }
  } unfinished;

  File out(names.newTable, File::Mode::CreateFresh);
  unfinished.names.push_back(names.newTable);
  std::unique_ptr<MemoFile> newMemo;
  if (memo_) {
    // Named first: a memo file whose header the disk refuses is removed too.
    unfinished.names.push_back(memoPath + ".packing");
    newMemo = createFpt(memoPath + ".packing", kDefaultFptBlockSize, File::Mode::CreateFresh);
  }
  // Keep whatever the original had between the descriptors and the first record.
  std::string original(header_.headerLength, '\0');
  file_.readExactly(0, original.data(), original.size());
  out.writeAt(0, original.data(), original.size());

  const uint32_t total = header_.recordCount;
  uint32_t kept = 0;
  std::string buffer;
  buffer.reserve(kBulkBytes + header_.recordLength);
  uint64_t outPos = header_.headerLength;
  struct Sequential {
    const Table& table;
    bool was;
    ~Sequential() { table.setSequentialReading(was); }
  } sequential{*this, sequential_};
  setSequentialReading(true);
  for (uint32_t r = 1; r <= total; ++r) {
    const char* raw = rawRecord(r);
    if (raw[0] != '*') {
      std::size_t at = buffer.size();
      buffer.append(raw, header_.recordLength);
      if (newMemo) {
        for (const FieldDef& f : header_.fields) {
          if (!f.isMemo()) continue;
          uint32_t block = fieldMemoBlock(buffer.data() + at, f);
          std::string text;
          try {
            text = memo_->read(block);
          } catch (const CorruptFileError& e) {
            // Dropping it would lose the memo for good; the table stays as it is.
            throw Error(path_, "record " + std::to_string(r) + ": the memo of field " + f.name +
                                   " cannot be read (" + e.what() + "); the table was not packed");
          }
          encodeMemoBlock(buffer.data() + at, f, newMemo->write(0, text));
        }
      }
      ++kept;
      if (buffer.size() >= kBulkBytes) {
        out.writeAt(outPos, buffer.data(), buffer.size());
        outPos += buffer.size();
        buffer.clear();
      }
    }
    if (progress && !progress->step(r, total)) return false;
  }
  buffer.push_back(kEndMarker);
  out.writeAt(outPos, buffer.data(), buffer.size());
  unsigned char count[4];
  for (int i = 0; i < 4; ++i) count[i] = uint8_t(kept >> (8 * i));
  out.writeAt(4, count, 4);
  if (newMemo) newMemo->sync();
  out.sync();

  // The index will not match the packed records until it is rebuilt: say so
  // on disk before the swap can begin.
  indexes_->beginChange(true);
  // The commit: from here on the packed files replace the old ones, whether
  // this process finishes the swap or the next open does. The old files stay
  // locked until the new ones hold their names, so nobody slips in between.
  out.renameTo(names.packedTable);
  unfinished.names.clear();
  syncFolderOf(path_);
  if (newMemo) newMemo->renameTo(memoPath);
  out.renameTo(path_);
  syncFolderOf(path_);
  file_ = std::move(out);
  if (newMemo) memo_ = std::move(newMemo);
  header_.recordCount = kept;
  writtenCount_ = kept;
  countRepaired_ = false;
  fileSize_ = file_.size();
  invalidateWindow();
  ++changeCount_;
  writeCountAndMarker();
  if (!rebuildIndex) {
    indexOutOfStep_ = true;  // as the mark on the file says, until the index is written anew
    return true;
  }
  try {
    updateIndex([&] { indexes_->tableRewritten(); });
  } catch (const Error& e) {
    throw Error(std::string("the table was packed, but its index could not be rebuilt and is out of step: ") +
                e.what());
  }
  return true;
}

}  // namespace xbase
