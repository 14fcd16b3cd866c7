#include "data_set_records.h"

#include <QString>

namespace design {

std::vector<DataField> DataSetRecords::fields() const {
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
  return out;
}

std::optional<std::string> DataSetRecords::fieldText(const std::string& name) const {
  if (!data_.active() || data_.fieldIndex(name) < 0) return std::nullopt;
  std::string s = data_.text(name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::optional<long> DataSetRecords::recordNumber() const {
  if (!data_.active()) return std::nullopt;
  const uint32_t recno = data_.recno();
  if (recno == 0) return std::nullopt;
  return long(recno);
}

}  // namespace design
