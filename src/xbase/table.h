// An open DBF table: its structure, record reading through a small window
// cache, and every write (append, update, deletion flag, pack, zap) done so
// that the header, the record count and the end-of-file marker agree after
// each one.
//
// Write order for durability: record bytes and the 0x1A marker first, then the
// header's count and date. A process killed in between leaves the old count,
// which hides only the record whose append had not returned. A write that
// fails (a full disk) is cut back, so the file and the count stay as they were.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf_header.h"
#include "file.h"
#include "memo_file.h"
#include "progress.h"
#include "record.h"

namespace xbase {

class IndexSet;

enum class OpenMode { Exclusive, SharedReadOnly };

class Table {
 public:
  // Whether a new table's names may hold a file already, which it replaces
  // (never a link: one is refused), or must be free (O_CREAT|O_EXCL).
  enum class Names { MayReplace, MustBeFree };
  // Creates an empty FoxPro 2.x table (and its FPT when a memo field is
  // declared), replacing a file of that name that nobody holds.
  static void create(const std::string& path, const std::vector<FieldSpec>& fields,
                     Names names = Names::MayReplace);
  // Creates an empty FoxPro 2.x table with the fields of `source`.
  static void createLike(const std::string& path, const Table& source, Names names = Names::MayReplace);
  static std::unique_ptr<Table> open(const std::string& path, OpenMode mode = OpenMode::Exclusive);

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::string& path() const { return path_; }
  const DbfHeader& header() const { return header_; }
  const std::vector<FieldDef>& fields() const { return header_.fields; }
  const FieldDef& field(int index) const { return header_.fields[std::size_t(index)]; }
  int fieldCount() const { return int(header_.fields.size()); }
  // Index of the field with that name, without regard to case; -1 if none.
  int fieldIndex(std::string_view name) const;
  uint32_t recordCount() const { return header_.recordCount; }
  uint16_t recordLength() const { return header_.recordLength; }
  bool readOnly() const { return !file_.writable(); }
  // True when the file is of a kind this engine writes (FoxPro 2.x, dBASE III without memo).
  bool writableFormat() const;
  // True when opening found fewer whole records than the header claimed.
  bool countRepaired() const { return countRepaired_; }
  // True when the production index cannot be trusted to match the records
  // (the count was repaired, a change was interrupted by a kill or a crash,
  // an update of the index failed, or the index did not list exactly the
  // table's records when it was opened); a table with a production index then
  // takes no appends or updates until the index has been rebuilt (reindex,
  // pack, or writing it anew), which makes this false again.
  bool indexOutOfStep() const { return countRepaired_ || indexOutOfStep_; }
  // Bumped by every change, so that views above the table can drop what they cached.
  uint64_t changeCount() const { return changeCount_; }

  // Every count of records a caller reports is recordCount() after the work:
  // after a failure it counts exactly the records that are in the file.

  // The raw bytes of a record (deletion flag first). The pointer stays valid
  // until the next call on this table. Throws Error for a record number
  // outside 1..recordCount().
  const char* rawRecord(uint32_t recno) const;
  bool isDeleted(uint32_t recno) const { return rawRecord(recno)[0] == '*'; }
  Record read(uint32_t recno) const;
  Record blankRecord() const;
  // The memo text a field of a raw record points to.
  std::string memoText(const char* record, const FieldDef& f) const;

  // Appends the record and returns its number (also stored in the record).
  uint32_t append(Record& record);
  // Writes a record read from this table back to its place.
  void update(Record& record);
  void setDeleted(uint32_t recno, bool deleted);

  // Between beginBulk() and endBulk(), appended records are gathered and
  // written in large blocks; endBulk() (or any other write, or the
  // destructor) writes the rest. A record counts as posted once written;
  // records still gathered when a write fails are dropped (recordCount()
  // says how many are in the file). The production index learns of the new
  // records at endBulk(): their keys are inserted, or for a large batch the
  // tags are rebuilt in one pass. Until then, orders do not show them.
  // Updates in a bulk run are written at once, but the changes of their
  // keys are gathered and made at endBulk() (see IndexSet::recordChanged):
  // until then the orders show the records where they were.
  void beginBulk();
  void endBulk();
  // True between beginBulk() and endBulk(): the records appended so far have no keys yet.
  bool inBulk() const { return bulk_; }
  // Larger read-ahead for one-way passes over the whole table.
  void setSequentialReading(bool on) const { sequential_ = on; }
  bool sequentialReading() const { return sequential_; }

  // Removes the records that carry the deletion flag, and the memo space that
  // no record uses any more. The table is rebuilt in temporary files that
  // replace the originals only when complete (see pack_swap.h), so a cancel,
  // a failure or a kill leaves it whole. Refuses (throws Error, changing
  // nothing) when a record's memo cannot be read. `progress` counts records
  // read; returns false when cancelled.
  // With `rebuildIndex` false the index is not rebuilt but left marked out
  // of step, for a caller that writes it anew next (IndexSet::writeProduction).
  bool pack(Progress* progress = nullptr, bool rebuildIndex = true);
  // Removes every record.
  void zap();
  // Sets or clears the header flag that says a production index exists.
  void setProductionIndexFlag(bool on);

  // The index files open on the table; every write keeps the production
  // index in step.
  IndexSet& indexes() { return *indexes_; }
  const IndexSet& indexes() const { return *indexes_; }

 private:
  Table() = default;
  friend class Record;
  friend class IndexSet;

  // The production index was written anew from the records: it is in step,
  // and a count repaired at open is made the header's.
  void indexRebuilt();
  // Writes records (with the end marker after them) at the end of the
  // records; on failure cuts the file back as it was and rethrows.
  void writeAtEnd(const std::string& bytes);
  // Runs an update of the production index; a failure leaves it out of step.
  template <typename Work> void updateIndex(Work work);

  void requireWritable() const;
  // The file may be written (open for writing, a format this program writes); its index aside.
  void requireWritableFile() const;
  uint64_t recordOffset(uint32_t recno) const {
    return header_.headerLength + uint64_t(recno - 1) * header_.recordLength;
  }
  void writeMemos(Record& record);
  void flushBulk();
  // Writes header bytes 1-7 (date, count) and the end marker after the last record.
  void writeCountAndMarker();
  void loadWindow(uint32_t recno) const;
  void invalidateWindow() const { windowCount_ = 0; }

  std::string path_;                  // the DBF file as opened
  File file_;                         // the DBF, locked
  std::unique_ptr<MemoFile> memo_;    // FPT or DBT, when the table has one
  DbfHeader header_;                  // header as in force (count includes bulk records)
  uint32_t writtenCount_ = 0;         // records actually in the file
  uint64_t fileSize_ = 0;             // size of the DBF as we left it
  bool countRepaired_ = false;        // the header claimed more records than the file holds
  bool indexOutOfStep_ = false;       // see indexOutOfStep()
  uint64_t changeCount_ = 0;          // see changeCount()

  bool bulk_ = false;                 // gathering appends
  uint32_t bulkFirst_ = 0;            // first record appended in this bulk run
  std::string bulkBuffer_;            // records appended but not yet written
  bool datePending_ = false;          // records were updated in the bulk run: the header's date is due

  mutable bool sequential_ = false;        // read-ahead size for whole passes
  mutable std::vector<char> window_;       // cached run of records
  mutable uint32_t windowFirst_ = 0;       // record number of the first cached record
  mutable uint32_t windowCount_ = 0;       // records in the window
  mutable uint32_t lastRead_ = 0;          // the record rawRecord() gave last, 0 for none
  mutable std::size_t runBytes_ = 0;       // read-ahead of the run under way, 0 after a jump

  std::unique_ptr<IndexSet> indexes_;      // declared last: closed before the table
};

}  // namespace xbase
