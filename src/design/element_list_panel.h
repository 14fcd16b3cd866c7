// A layout document with one record given field by field: for reading and
// printing layouts away from the screen in the layout tool, tests and
// benchmarks. It is always printing, so elements raise no change events.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "layout_document.h"

namespace design {

class ElementListPanel : public LayoutDocument {
 public:
  explicit ElementListPanel(QSize size = {}) : LayoutDocument(size) {}

  void setRecordNumber(std::optional<long> number) { record_.setNumber(number); }
  // The record the data elements take their values from; the fields are
  // described by `fields`, or else as character fields labelled by their names.
  void setRecord(std::map<std::string, std::string> record, std::vector<DataField> fields = {}) {
    record_.set(std::move(record), std::move(fields));
    SetDataSet(&record_);
  }

 private:
  FixedRecord record_;
};

}  // namespace design
