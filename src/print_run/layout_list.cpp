#include "layout_list.h"

#include <QSignalBlocker>
#include <QTableWidget>

#include "data/data_set.h"
#include "platform/ansi_text.h"
#include "platform/prompts.h"
#include "xbase/error.h"

namespace print_run {

void LayoutList::fill(QTableWidget& grid, data::DataSet& table, uint32_t keepRecno) {
  rows_.clear();
  if (table.active()) {
    try {
      auto& cursor = table.cursor();
      for (bool on = cursor.first(); on; on = cursor.next())
        rows_.push_back({cursor.recno(), platform::fromFileText(table.textOf(cursor.recno(), "DESCRIPT")).trimmed()});
    } catch (const xbase::Error& e) {
      platform::prompts().error(e.what());
    }
  }
  const QSignalBlocker block(&grid);
  grid.setRowCount(int(rows_.size()));
  int current = rows_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    grid.setItem(int(i), 0, new QTableWidgetItem(rows_[i].descript));
    if (rows_[i].recno == keepRecno) current = int(i);
  }
  if (current >= 0) grid.setCurrentCell(current, 0);
}

QStringList LayoutList::descriptions() const {
  QStringList list;
  for (const Row& r : rows_) list << r.descript;
  return list;
}

uint32_t LayoutList::recnoAt(int row) const {
  return row < 0 || row >= int(rows_.size()) ? 0 : rows_[std::size_t(row)].recno;
}

}  // namespace print_run
