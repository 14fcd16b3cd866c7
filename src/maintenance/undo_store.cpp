#include "undo_store.h"

#include <cstdio>
#include <vector>

#include "platform/home.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"

namespace maintenance {

namespace {

// One row per value replaced: the record, the field (or "*" for the two
// deletion marks), and the value as it was.
const std::vector<xbase::FieldSpec> kUndoFields = {
    {"RECNO", 'N', 10, 0}, {"FIELD", 'C', 10}, {"VALUE", 'C', 254}, {"ISDEL", 'L'}, {"DELMARK", 'L'}};

}  // namespace

UndoStore::UndoStore(std::string path) : path_(path.empty() ? platform::homeFolder() + "_UNDO.DBF" : std::move(path)) {}

UndoStore::~UndoStore() { clear(); }

void UndoStore::open() {
  table_.reset();
  xbase::Table::create(path_, kUndoFields);
  table_ = xbase::Table::open(path_);
  table_->beginBulk();
}

void UndoStore::begin(const std::string& addressPath, const std::string& what) {
  clear();
  file_ = addressPath;
  what_ = what;
  open();
}

void UndoStore::finish() {
  if (!table_) return;
  table_->endBulk();
  kept_ = table_->recordCount() > 0;
}

void UndoStore::clear() {
  table_.reset();
  std::remove(path_.c_str());
  kept_ = false;
  file_.clear();
  what_.clear();
}

bool UndoStore::available(const std::string& addressPath) const { return kept_ && addressPath == file_; }

void UndoStore::fieldChanged(uint32_t recno, const std::string& field, const std::string& before) {
  if (!table_) return;
  xbase::Record r = table_->blankRecord();
  r.setText(0, std::to_string(recno));
  r.setText(1, field);
  r.setText(2, before);
  table_->append(r);
}

void UndoStore::marksChanged(uint32_t recno, bool isdelBefore, bool deletedBefore) {
  if (!table_) return;
  xbase::Record r = table_->blankRecord();
  r.setText(0, std::to_string(recno));
  r.setText(1, "*");
  r.setText(3, isdelBefore ? "T" : "F");
  r.setText(4, deletedBefore ? "T" : "F");
  table_->append(r);
}

BulkOutcome UndoStore::undo(xbase::Table& table) {
  BulkOutcome outcome;
  if (!kept_ || !table_) return outcome;
  const int isdel = table.fieldIndex("ISDEL");
  uint32_t lastRecno = 0;
  for (uint32_t row = table_->recordCount(); row >= 1; --row) {
    xbase::Record kept = table_->read(row);
    const uint32_t recno = uint32_t(std::stoul(kept.text(0)));
    if (recno == 0 || recno > table.recordCount()) continue;
    try {
      xbase::Record r = table.read(recno);
      const std::string field = kept.text(1);
      if (field == "*") {
        if (isdel >= 0) r.setText(isdel, kept.text(3));
        r.setDeleted(kept.text(4) == "T");
      } else {
        const int i = table.fieldIndex(field);
        if (i < 0) continue;
        r.setText(i, kept.text(2));
      }
      table.update(r);
      if (recno != lastRecno) ++outcome.records;
      lastRecno = recno;
    } catch (const xbase::Error& e) {
      outcome.error = e.what();
      break;
    }
  }
  if (outcome.error.empty()) clear();
  return outcome;
}

}  // namespace maintenance
