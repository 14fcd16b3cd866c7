// The layout list of a print window (labels, envelopes, letters, reports): the rows
// of its system table, as the table's order and filter give them, shown in a
// one-column grid by description.
#pragma once

#include <QStringList>
#include <cstdint>
#include <vector>

class QTableWidget;

namespace data {
class DataSet;
}

namespace print_run {

class LayoutList {
 public:
  // Fills the grid from the table's visible rows; the row of `keepRecno`
  // (else the first) becomes current. An engine error is shown and leaves
  // the rows read before it.
  void fill(QTableWidget& grid, data::DataSet& table, uint32_t keepRecno);
  QStringList descriptions() const;
  // The table record of grid row `row`; 0 when there is none.
  uint32_t recnoAt(int row) const;
  bool empty() const { return rows_.empty(); }

 private:
  struct Row {
    uint32_t recno;
    QString descript;
  };
  std::vector<Row> rows_;
};

}  // namespace print_run
