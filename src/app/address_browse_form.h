// "Address Browse" (TAddressBrowseForm): the current view as a table, one
// row per record in the current order with the user's filter, the visible
// fields of the record view as columns in the user's order (FIELDS.LST).
// The model reads rows on demand from the record numbers of the view; the
// table itself is never copied into memory. The first screen of rows is
// known at once, the rest are counted behind it while the window is idle
// (the row count grows until countingFinished()). Selecting a row makes it the
// main window's current record.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "data/data_set.h"
#include "xbase/cursor.h"

namespace app {

class BrowseModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `columns`: indexes into the data set's fields, in column order.
  BrowseModel(data::DataSet& dataSet, std::vector<int> columns, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Takes the view anew (after a tag changed what the filter lets through).
  void reload();
  uint32_t recnoAt(int row) const { return rows_[std::size_t(row)]; }
  // The row of a record of the view (counting on to it when needed); -1
  // when the record is not in the view.
  int rowOf(uint32_t recno);
  // True once every row of the view is known.
  bool complete() const { return !walk_; }
  // Counts on until `row` is known or the view ends.
  void fetchUntilRow(int row);
  void fetchAll() { fetchUntilRow(std::numeric_limits<int>::max()); }
  const std::vector<int>& columns() const { return columns_; }
  // The row the record indicator points at.
  void setCurrentRow(int row);

 signals:
  void countingFinished();

 private:
  // Adds up to `most` rows, working for about `budget` at most (the
  // view's set may take several calls before the first row comes); stops
  // the counting at the end of the view.
  void fetch(std::size_t most,
             std::chrono::steady_clock::duration budget = std::chrono::steady_clock::duration::max());

  data::DataSet& dataSet_;
  std::vector<int> columns_;
  std::vector<uint32_t> rows_;  // record numbers of the view, in order
  int currentRow_ = -1;         // row of the record indicator
  std::unique_ptr<xbase::ViewWalk> walk_;  // the counting under way; null once complete
  std::unique_ptr<xbase::ViewScan> scan_;  // the view's records being gathered
  std::optional<xbase::RecordSet> view_;   // the view's records, once the counting has them
  QTimer counting_;
};

class TAddressBrowseForm : public QDialog {
  Q_OBJECT
 public:
  // `fieldOrder`: all field names of the record view in column order;
  // `toggleTag` empty: no tagging (the "Tag" button is off).
  TAddressBrowseForm(data::DataSet& dataSet, const std::vector<std::string>& fieldOrder,
                     std::function<void()> toggleTag, QWidget* parent = nullptr);

  // The 28 names in their current column order (visible ones as the user left them).
  std::vector<std::string> fieldOrder() const;

  // Sorts the view by the index order of a field (a column's title was
  // clicked); false when the field has none.
  std::function<bool(const std::string& field)> sortBy;

  QTableView* Grid;
  BrowseModel* Model;
  QPushButton *OkButton, *HelpButton, *FirstButton, *PriorButton, *NextButton, *LastButton, *TagButton;

 public slots:
  void TagButtonClick();
  void moveTo(int row);

 private:
  data::DataSet& dataSet_;
  std::vector<std::string> order_;  // all names, as given
  std::function<void()> toggleTag_;
};

}  // namespace app
