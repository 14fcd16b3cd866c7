// The results grid of the checks and the grid of the state table: the rows
// of a data set's view (its current order and query) as a table whose cells
// are edited in place ("Click on field to begin editing"), the current row
// following the data set's record. Rows are read on demand from a snapshot
// of record numbers.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/data_set.h"

namespace maintenance {

class RecordGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // `columns`: field names of the data set, in column order.
  RecordGridModel(data::DataSet& dataSet, std::vector<std::string> columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Puts the record into edit state and sets the field; "S&ave" posts it.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Takes the view anew.
  void reload();
  uint32_t recnoAt(int row) const { return rows_[std::size_t(row)]; }
  int rowOf(uint32_t recno) const;
  const std::vector<std::string>& columns() const { return columns_; }
  // Moves a column to another place (the street check shows STREET second).
  void moveColumn(const std::string& name, int to);
  // A first column that is no field, headed `heading`, its text for each
  // record from `text` (the records a record pairs with); the rows are
  // then headed by their record numbers, which that text may name. An
  // empty heading takes the column away.
  void setNoteColumn(const std::string& heading, std::function<QString(uint32_t recno)> text);
  // The first column's texts may have changed (a record they name was
  // edited): every row's is shown anew.
  void notesChanged();
  // Column headings other than the data set's field labels, by field name.
  void setHeadings(std::map<std::string, std::string> headings);
  // Heads each row by its record number (what messages about a row name).
  void setRecordNumbers(bool on);

 private:
  data::DataSet& dataSet_;
  std::vector<std::string> columns_;
  std::vector<uint32_t> rows_;
  std::string noteHeading_;
  std::function<QString(uint32_t)> noteText_;
  std::map<std::string, std::string> headings_;
  bool recordNumbers_ = false;
};

class RecordGrid : public QTableView {
  Q_OBJECT

 public:
  RecordGrid(data::DataSet& dataSet, std::vector<std::string> columns, QWidget* parent = nullptr);
  RecordGridModel* model() const { return model_; }
  // Takes the view anew and selects the data set's record.
  void reload();
  // Selects the row of the data set's current record.
  void followRecord();

 signals:
  // A double click on the column headed "Tagged".
  void taggedDoubleClicked();

 private:
  data::DataSet& dataSet_;
  RecordGridModel* model_;
};

// The stored fields of a data set's record view that are visible, and Tagged.
std::vector<std::string> visibleColumns(const data::DataSet& dataSet);

}  // namespace maintenance
