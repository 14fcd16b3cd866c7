/*
 * Adapts a data::DataSet to the RecordSource that the design panels read. fields() turns the data
 * set's field list into design fields and caches them together with the raw labels, so later calls
 * hand back the cache while nothing has changed. fieldText and recordNumber answer nothing while
 * the data set is inactive.
 */
#include "data_set_records.h"

#include <QString>

namespace design {

namespace {

// Raw labels are compared, not the made ones: a field NAME with an empty label is made with the
// label NAME, but labels_ keeps the empty one. A later label set to NAME therefore still counts as
// a change.
bool same(const std::vector<DataField>& made, const std::vector<std::string>& labels,
          const std::vector<data::DataField>& now) {
  if (made.size() != now.size() || labels.size() != now.size()) return false;
  for (std::size_t i = 0; i < made.size(); ++i) {
    const data::DataField& f = now[i];
    // A type of 0 counts as 'C' here, as it does in the conversion, so an unchanged field compares
    // equal.
    if (made[i].name != f.name || made[i].visible != f.visible || made[i].calculated != f.calculated ||
        made[i].type != (f.type ? f.type : 'C') || labels[i] != f.label)
      return false;
  }
  return true;
}

}  // namespace

const std::vector<DataField>& DataSetRecords::fields() const {
  if (same(fields_, labels_, data_.fields())) return fields_;
  std::vector<design::DataField> out;
  for (const data::DataField& f : data_.fields()) {
    DataField d;
    d.name = f.name;
    d.type = f.type ? f.type : 'C';
    d.label = QString::fromStdString(f.label.empty() ? f.name : f.label);
    d.visible = f.visible;
    d.calculated = f.calculated;
    out.push_back(d);
  }
  fields_ = std::move(out);
  labels_.clear();
  for (const data::DataField& f : data_.fields()) labels_.push_back(f.label);
  return fields_;
}

std::optional<std::string> DataSetRecords::fieldText(const std::string& name) const {
  // An unknown field or an inactive data set gives no value, not an empty string.
  if (!data_.active() || data_.fieldIndex(name) < 0) return std::nullopt;
  std::string s = data_.text(name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int DataSetRecords::fieldSize(const std::string& name) const {
  for (const data::DataField& f : data_.fields())
    if (f.name == name) return f.size;
  return 0;
}

std::optional<long> DataSetRecords::recordNumber() const {
  if (!data_.active()) return std::nullopt;
  const uint32_t recno = data_.recno();
  // A record number of 0 is read as no record.
  if (recno == 0) return std::nullopt;
  return long(recno);
}

}  // namespace design
