/*
 * Keeps a standalone index whose file lasts only as long as the object. added_ records by record
 * number which records went in, so that neither add nor addAll enters one twice.
 */
#include "temp_index.h"

#include <cstdio>

#include "xbase/index_set.h"

namespace maintenance {

TempIndex::TempIndex(xbase::Table& table, std::string path, const std::string& expression)
    : table_(table), path_(std::move(path)) {
  std::remove(path_.c_str());
  order_ = table_.indexes().createStandalone(path_, expression);
  // Slot 0 is unused; records appended after creation lie past the end and are ignored.
  added_.assign(std::size_t(table_.recordCount()) + 1, false);
}

TempIndex::~TempIndex() {
  if (order_ != 0) {
    try {
      table_.indexes().closeStandalone(order_);
    } catch (...) {
      // The file goes all the same; the table forgets it when it closes.
    }
  }
  std::remove(path_.c_str());
}

void TempIndex::add(uint32_t recno) {
  if (recno == 0 || recno >= added_.size() || added_[recno]) return;
  added_[recno] = true;
  table_.indexes().addKey(order_, recno);
  ++entries_;
}

void TempIndex::addAll(const std::vector<uint32_t>& recnos) {
  bool any = false;
  for (uint32_t recno : recnos) {
    if (recno == 0 || recno >= added_.size() || added_[recno]) continue;
    added_[recno] = true;
    ++entries_;
    any = true;
  }
  // The index is rebuilt in one pass from added_, so records from earlier adds stay in it.
  if (any) table_.indexes().fillStandalone(order_, [this](uint32_t recno) { return recno < added_.size() && added_[recno]; });
}

}  // namespace maintenance
