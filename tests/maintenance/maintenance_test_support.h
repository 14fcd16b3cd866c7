// Helpers for the maintenance tests: a scratch home with an address file
// filled from a table of rows, CSZ.DBF with chosen ranges, and reading a
// column back.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../data/data_test_support.h"
#include "data/address_file.h"
#include "xbase/index_set.h"
#include "xbase/table.h"

namespace qvtest {

using Row = std::map<std::string, std::string>;  // field -> value; "*" key marks the engine deletion

class MaintenanceHome : public TestHome {
 public:
  MaintenanceHome() {
    address = data("ADD0001.DBF");
    if (!data::createAddressFile(address, data::defaultFieldWidths())) throw std::runtime_error("create failed");
  }
  std::unique_ptr<xbase::Table> open() const { return xbase::Table::open(address); }
  // Appends the rows (ISDEL "F" unless given) and returns their record numbers.
  std::vector<uint32_t> add(const std::vector<Row>& rows) const {
    auto table = open();
    std::vector<uint32_t> recnos;
    for (const Row& row : rows) {
      xbase::Record r = table->blankRecord();
      r.setText("ISDEL", "F");
      for (const auto& [field, value] : row)
        if (field != "*") r.setText(field, value);
      uint32_t n = table->append(r);
      if (row.count("*")) table->setDeleted(n, true);
      recnos.push_back(n);
    }
    return recnos;
  }
  // SYSDATA/CSZ.DBF with rows {NAME, STATE, LOW_ZIP, HIGH_ZIP}.
  std::string writeCsz(const std::vector<std::vector<std::string>>& rows) const {
    std::string path = sysdata("CSZ.DBF");
    xbase::Table::create(path, {{"NAME", 'C', 20}, {"STATE", 'C', 4}, {"LOW_ZIP", 'C', 10}, {"HIGH_ZIP", 'C', 10}});
    auto t = xbase::Table::open(path);
    for (const auto& row : rows) {
      xbase::Record r = t->blankRecord();
      r.setText("NAME", row[0]);
      r.setText("STATE", row[1]);
      r.setText("LOW_ZIP", row[2]);
      r.setText("HIGH_ZIP", row[3]);
      t->append(r);
    }
    t->indexes().createTag("STATE", "UPPER(STATE)");
    return path;
  }
  // The delivered tables of the address standard (P28*.DBF), copied from the
  // build's SYSDATA into this home's.
  void copyAddressTables() const {
    for (const char* name : {"P28STATE", "P28SUFFX", "P28UNITS", "P28DIRS"})
      for (const char* ext : {".DBF", ".CDX"})
        std::filesystem::copy_file(std::string(QV_SYSDATA) + "/" + name + ext, sysdata(std::string(name) + ext),
                                   std::filesystem::copy_options::overwrite_existing);
  }
  std::string address;
};

inline std::vector<std::string> column(const xbase::Table& table, const std::string& field) {
  std::vector<std::string> out;
  for (uint32_t r = 1; r <= table.recordCount(); ++r) {
    xbase::Record rec = table.read(r);
    out.push_back((rec.deleted() ? "*" : "") + rec.text(field));
  }
  return out;
}

}  // namespace qvtest
