// Helpers for the import and export tests: a scratch home with a fresh
// address file, reading its records back by field, and the shared fixtures.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../data/data_test_support.h"
#include "data/address_file.h"
#include "xbase/table.h"

namespace qvtest {

// A home with DATA/ADD0001.DBF created (23 fields, 26 tags).
class AddressHome : public TestHome {
 public:
  AddressHome() {
    address = data("ADD0001.DBF");
    if (!data::createAddressFile(address, data::defaultFieldWidths())) throw std::runtime_error("create failed");
  }
  std::unique_ptr<xbase::Table> open() const { return xbase::Table::open(address); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::string path = dir.file(name);
    writeFile(path, bytes);
    return path;
  }
  std::string address;
};

// One field of every record, in record order ("*" prefixed when the record is deleted).
inline std::vector<std::string> column(const xbase::Table& table, const std::string& field) {
  std::vector<std::string> out;
  for (uint32_t r = 1; r <= table.recordCount(); ++r) {
    xbase::Record rec = table.read(r);
    out.push_back((rec.deleted() ? "*" : "") + rec.text(field));
  }
  return out;
}

// A file of the fixtures shared between projects; "" (and the test should
// skip) where they are not there.
inline std::string sharedFixture(const std::string& relative) {
  std::filesystem::path p = std::filesystem::path(QV_SHARED_FIXTURES) / relative;
  return std::filesystem::exists(p) ? p.string() : std::string();
}

}  // namespace qvtest
