#include "layout_list.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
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
    auto* item = new QTableWidgetItem(rows_[i].descript);
    item->setToolTip(rows_[i].descript);
    grid.setItem(int(i), 0, item);
    if (rows_[i].recno == keepRecno) current = int(i);
  }
  // A description is shown whole: the column is at least as wide as the
  // longest (the grid scrolls sideways when the window is narrower), and
  // still fills the grid when they are all short.
  QHeaderView& header = *grid.horizontalHeader();
  int widest = 0;
  for (const Row& r : rows_) widest = std::max(widest, grid.fontMetrics().horizontalAdvance(r.descript));
  // The cell's text margins, as the item delegate leaves them, and the grid line.
  const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
  const int wanted = widest + 2 * margin + 2;
  header.setMinimumSectionSize(std::max(wanted, header.defaultSectionSize() / 2));
  if (header.sectionSize(0) < wanted) header.resizeSection(0, wanted);
  // The grid itself widens to the longest description (the window gives
  // the room), and narrows back to its own width when the long ones go.
  const char* kOwnWidth = "layoutListOwnMinimumWidth";
  if (!grid.property(kOwnWidth).isValid()) grid.setProperty(kOwnWidth, grid.minimumWidth());
  const int around = 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width();
  grid.setMinimumWidth(std::max(grid.property(kOwnWidth).toInt(), wanted + around));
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
