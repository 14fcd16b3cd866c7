#include "undo_store.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "platform/home.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "platform/counted.h"

namespace maintenance {

namespace {

// One row per value replaced: the record, the field (or "*" for the two
// deletion marks), the value as it was and the value the change wrote.
// ISDEL keeps the code of the field's byte, so that a blank (or a letter
// another program wrote) comes back as it was.
const std::vector<xbase::FieldSpec> kUndoFields = {{"RECNO", 'N', 10, 0}, {"FIELD", 'C', 10},
                                                   {"VALUE", 'C', 254},   {"ISDEL", 'N', 3, 0},
                                                   {"DELMARK", 'L'},      {"AFTER", 'C', 254}};
constexpr int kRecno = 0, kField = 1, kValue = 2, kIsdel = 3, kDelmark = 4, kAfter = 5;

std::string pendingPathOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "_NEW";
  return path.substr(0, dot) + "_NEW" + path.substr(dot);
}

std::string plural(uint32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Puts a one-byte field back as it was. Written as text, a logical field
// takes only T, F, ? or a blank, so a byte another program wrote ("Y", "n")
// would come back changed; the record's bytes are its own to change.
void putByteBack(xbase::Record& record, const xbase::FieldDef& field, char byte) {
  const_cast<char&>(record.bytes()[field.offset]) = byte;
}

}  // namespace

UndoStore::UndoStore(std::string path)
    : path_(path.empty() ? platform::homeFolder() + "_UNDO.DBF" : std::move(path)), pendingPath_(pendingPathOf(path_)) {}

UndoStore::~UndoStore() { clear(); }

void UndoStore::dropPending() {
  pending_.reset();
  std::remove(pendingPath_.c_str());
  pendingFile_.clear();
  pendingWhat_.clear();
}

void UndoStore::begin(const std::string& addressPath, const std::string& what) {
  dropPending();
  pendingFile_ = addressPath;
  pendingWhat_ = what;
  xbase::Table::create(pendingPath_, kUndoFields);
  pending_ = xbase::Table::open(pendingPath_);
  pending_->beginBulk();
}

void UndoStore::finish() {
  if (!pending_) return;
  pending_->endBulk();
  if (pending_->recordCount() == 0) {
    // Nothing was changed: the change kept before can still be undone.
    dropPending();
    return;
  }
  pending_.reset();
  table_.reset();
  std::remove(path_.c_str());
  if (std::rename(pendingPath_.c_str(), path_.c_str()) != 0) {
    dropPending();
    kept_ = false;
    file_.clear();
    what_.clear();
    return;
  }
  file_ = pendingFile_;
  what_ = pendingWhat_;
  pendingFile_.clear();
  pendingWhat_.clear();
  table_ = xbase::Table::open(path_);
  kept_ = true;
}

void UndoStore::clear() {
  dropPending();
  table_.reset();
  std::remove(path_.c_str());
  kept_ = false;
  file_.clear();
  what_.clear();
}

bool UndoStore::available(const std::string& addressPath) const { return kept_ && addressPath == file_; }

void UndoStore::fieldChanged(uint32_t recno, const std::string& field, const std::string& before,
                             const std::string& after) {
  if (!pending_) return;
  xbase::Record r = pending_->blankRecord();
  r.setText(kRecno, std::to_string(recno));
  r.setText(kField, field);
  r.setText(kValue, before);
  r.setText(kAfter, after);
  pending_->append(r);
}

void UndoStore::marksChanged(uint32_t recno, char isdelBefore, bool deletedBefore) {
  if (!pending_) return;
  xbase::Record r = pending_->blankRecord();
  r.setText(kRecno, std::to_string(recno));
  r.setText(kField, "*");
  r.setText(kIsdel, std::to_string(static_cast<unsigned char>(isdelBefore)));
  r.setText(kDelmark, deletedBefore ? "T" : "F");
  pending_->append(r);
}

BulkOutcome UndoStore::undo(xbase::Table& table) {
  BulkOutcome outcome;
  if (!kept_ || !table_) return outcome;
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
  for (uint32_t row = table_->recordCount(); row >= 1; --row) {
    xbase::Record kept = table_->read(row);
    const uint32_t recno = uint32_t(std::stoul(kept.text(kRecno)));
    if (recno == 0 || recno > table.recordCount()) continue;
    try {
      xbase::Record r = table.read(recno);
      const std::string field = kept.text(kField);
      if (field == "*") {
        // A deletion is put back only on a record still deleted; one
        // recalled or edited since is the user's.
        if (!r.deleted() || (isdel >= 0 && r.text(isdel) != "T")) {
          changedSince.insert(recno);
          continue;
        }
        if (isdel >= 0) putByteBack(r, table.field(isdel), char(std::stoi(kept.text(kIsdel))));
        r.setDeleted(kept.text(kDelmark) == "T");
      } else {
        const int i = table.fieldIndex(field);
        if (i < 0) continue;
        if (r.text(i) != kept.text(kAfter)) {
          changedSince.insert(recno);
          continue;
        }
        r.setText(i, kept.text(kValue));
      }
      table.update(r);
      restored.insert(recno);
      noteMarks(r, recno);
    } catch (const xbase::Error& e) {
      outcome.error = e.what();
      break;
    }
  }
  outcome.records = uint32_t(restored.size());
  outcome.changedSince = uint32_t(changedSince.size());
  for (uint32_t recno : changedSince) outcome.partlyRestored += restored.count(recno) ? 1 : 0;
  outcome.markedDeleted = uint32_t(markedDeleted.size());
  if (outcome.error.empty()) clear();
  return outcome;
}

std::string restoredText(const BulkOutcome& outcome) {
  // The count of records put back reads as the other bulk messages do.
  std::string text = "Restored " + platform::counted(outcome.records, "record");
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
  return text;
}

}  // namespace maintenance
