// The address file's current record as the design panels read it: the
// record view's fields with their display labels, field values as text, and
// the record's number.
#pragma once

#include "data/data_set.h"
#include "design/layout_document.h"

namespace design {

class DataSetRecords : public RecordSource {
 public:
  explicit DataSetRecords(data::DataSet& data) : data_(data) {}
  bool isOpen() const override { return data_.active(); }
  // Asked by every data element for every record printed: made anew only
  // when the data set's fields have changed (another file, fields shown).
  const std::vector<DataField>& fields() const override;
  std::optional<std::string> fieldText(const std::string& name) const override;
  // The record's number in the address file (its place in the table, not in the view).
  std::optional<long> recordNumber() const override;
  int fieldSize(const std::string& name) const override;

 private:
  data::DataSet& data_;
  mutable std::vector<DataField> fields_;
  mutable std::vector<std::string> labels_;  // beside each: its label as the data set holds it
};

}  // namespace design
