// A check's temporary index: an empty standalone IDX of the address file,
// created at a given place, filled with the records a check finds, and
// closed and deleted when the check's window is done with it, whatever way
// it ends (finished, cancelled, or an error thrown out of the check).
// A cursor that has it as its controlling order must leave it before the
// index is destroyed (the order numbers after it move down).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xbase/table.h"

namespace maintenance {

class TempIndex {
 public:
  // Replaces a file left at `path` by an earlier run that did not end
  // cleanly. Throws xbase::Error when the index cannot be created.
  TempIndex(xbase::Table& table, std::string path, const std::string& expression);
  ~TempIndex();
  TempIndex(const TempIndex&) = delete;
  TempIndex& operator=(const TempIndex&) = delete;

  // The order number that makes the index the table's controlling order.
  int orderNumber() const { return order_; }
  const std::string& path() const { return path_; }
  // Adds the record's key; a record already added is not added twice.
  void add(uint32_t recno);
  // Adds the keys of many records at once: the index is written anew in one
  // pass (adding them one by one wrote it for each).
  void addAll(const std::vector<uint32_t>& recnos);
  uint32_t entries() const { return entries_; }

 private:
  xbase::Table& table_;
  std::string path_;
  int order_ = 0;                // 0 once closed
  uint32_t entries_ = 0;
  std::vector<bool> added_;      // by record number
};

}  // namespace maintenance
