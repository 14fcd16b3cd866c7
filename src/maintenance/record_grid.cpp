/*
 * Shows a data set's view as an editable table. RecordGridModel keeps a snapshot of the view's
 * record numbers and reads each cell on demand, taking the current record's cells from the data
 * set's edit buffer and every other cell from the file. Editing a cell moves the data set onto
 * that record, posting any pending edit first, and sets the field. RecordGrid moves the data set
 * as the selected row changes, and selects the data set's record again after reload. An optional
 * first note column and row headings of record numbers serve the check results; notesChanged must
 * be called to refresh them when a record they name changes.
 */
#include "record_grid.h"

#include <QHeaderView>
#include <algorithm>

#include "platform/prompts.h"
#include "xbase/error.h"

namespace maintenance {

namespace {

// Latin-1 matches the toLatin1 in setData, so each byte of field text is one character in the
// grid.
QString qs(const std::string& s) { return QString::fromLatin1(s.data(), int(s.size())); }

}  // namespace

std::vector<std::string> visibleColumns(const data::DataSet& dataSet) {
  std::vector<std::string> out;
  for (const data::DataField& f : dataSet.fields())
    if (f.visible && (!f.calculated || f.name == "Tagged") && f.type != 'M') out.push_back(f.name);
  return out;
}

RecordGridModel::RecordGridModel(data::DataSet& dataSet, std::vector<std::string> columns, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet), columns_(std::move(columns)) {
  reload();
}

int RecordGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int RecordGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant RecordGridModel::data(const QModelIndex& index, int role) const {
  // Only the display and edit roles are answered; every other role gets an empty variant.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const uint32_t recno = rows_[std::size_t(index.row())];
  const std::string& field = columns_[std::size_t(index.column())];
  // The note column is no field: its text comes from the function given to setNoteColumn.
  if (!noteHeading_.empty() && field == noteHeading_) return noteText_(recno);
  // The record being edited shows what has been typed, not the file.
  if (recno == dataSet_.recno()) return qs(dataSet_.text(field));
  // A record the file cannot read shows an empty cell instead of letting the error escape while
  // the grid paints.
  try {
    return qs(dataSet_.textOf(recno, field));
  } catch (const xbase::Error&) {
    return {};
  }
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) {
    // Row headings are shown only while a note column or record numbers are on.
    if ((noteHeading_.empty() && !recordNumbers_) || section < 0 || std::size_t(section) >= rows_.size()) return {};
    return QString::number(rows_[std::size_t(section)]);
  }
  if (section < 0 || std::size_t(section) >= columns_.size()) return {};
  // Headings set through setHeadings take precedence over the field label, and a name the data set
  // lacks is shown as it stands.
  if (auto h = headings_.find(columns_[std::size_t(section)]); h != headings_.end()) return qs(h->second);
  const int i = dataSet_.fieldIndex(columns_[std::size_t(section)]);
  return qs(i >= 0 ? dataSet_.fields()[std::size_t(i)].label : columns_[std::size_t(section)]);
}

Qt::ItemFlags RecordGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // A file open for viewing is looked at, never written.
  if (dataSet_.active() && dataSet_.table().readOnly()) return f;
  // Only stored fields take edits; a column naming no field, such as the note column, stays
  // read-only.
  const int i = dataSet_.fieldIndex(columns_[std::size_t(index.column())]);
  if (i >= 0 && !dataSet_.fields()[std::size_t(i)].calculated) f |= Qt::ItemIsEditable;
  return f;
}

bool RecordGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  const uint32_t recno = rows_[std::size_t(index.row())];
  try {
    // Moving to another record first posts the edit in hand. If the post refuses, the new value is
    // dropped and the old edit stays.
    if (dataSet_.recno() != recno) {
      if (dataSet_.state() != data::DataSet::State::Browse && !dataSet_.post()) return false;
      dataSet_.go(recno);
    }
    // Edit is entered only from Browse, so a second cell of the same record adds to the same
    // pending edit.
    if (dataSet_.state() == data::DataSet::State::Browse) dataSet_.edit();
    dataSet_.setText(columns_[std::size_t(index.column())], value.toString().toLatin1().toStdString());
  } catch (const std::exception& e) {
    platform::prompts().error(e.what());
    return false;
  }
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  // Its partners' rows name this record: they show the edit too.
  notesChanged();
  return true;
}

void RecordGridModel::notesChanged() {
  // With no note column there is nothing to refresh, and with no rows index(-1, 0) would be
  // invalid.
  if (noteHeading_.empty() || rows_.empty()) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void RecordGridModel::reload() {
  beginResetModel();
  // Rows added to or removed from the view later are not seen until the next reload; an inactive
  // data set gives an empty grid.
  rows_ = dataSet_.active() ? dataSet_.cursor().viewSnapshot() : std::vector<uint32_t>{};
  endResetModel();
}

int RecordGridModel::rowOf(uint32_t recno) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i] == recno) return int(i);
  return -1;
}

void RecordGridModel::moveColumn(const std::string& name, int to) {
  auto it = std::find(columns_.begin(), columns_.end(), name);
  if (it == columns_.end()) return;
  beginResetModel();
  columns_.erase(it);
  // The target is clamped after the erase. For example, moving STREET to 1 in [LNAME, FNAME,
  // STREET] gives [LNAME, STREET, FNAME].
  columns_.insert(columns_.begin() + std::min<long>(to, long(columns_.size())), name);
  endResetModel();
}

void RecordGridModel::setNoteColumn(const std::string& heading, std::function<QString(uint32_t)> text) {
  beginResetModel();
  // The old note column is taken out before a new one goes in, so it is never doubled.
  if (!noteHeading_.empty()) columns_.erase(std::find(columns_.begin(), columns_.end(), noteHeading_));
  noteHeading_ = heading;
  noteText_ = std::move(text);
  if (!noteHeading_.empty()) columns_.insert(columns_.begin(), noteHeading_);
  endResetModel();
}

void RecordGridModel::setHeadings(std::map<std::string, std::string> headings) {
  headings_ = std::move(headings);
  // std::max keeps the range valid when there are no columns; the same holds for rows in
  // setRecordNumbers.
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

void RecordGridModel::setRecordNumbers(bool on) {
  recordNumbers_ = on;
  emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
}

RecordGrid::RecordGrid(data::DataSet& dataSet, std::vector<std::string> columns, QWidget* parent)
    : QTableView(parent), dataSet_(dataSet), model_(new RecordGridModel(dataSet, std::move(columns), this)) {
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing starts on a click in an already selected cell, on F2, or on a double click, so a
  // single click on another row only selects it.
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  // When the selected row changes, a pending edit is posted before the data set moves, and the
  // notes are redrawn because they may name the record just posted. If the post fails, the data
  // set stays on the edited record.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
    if (!now.isValid()) return;
    const uint32_t recno = model_->recnoAt(now.row());
    // Selecting the current record's row, as followRecord does, leaves the data set untouched.
    if (recno == dataSet_.recno()) return;
    if (dataSet_.state() != data::DataSet::State::Browse) {
      if (!dataSet_.post()) return;
      model_->notesChanged();
    }
    dataSet_.go(recno);
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && model_->columns()[std::size_t(index.column())] == "Tagged") emit taggedDoubleClicked();
  });
}

void RecordGrid::reload() {
  model_->reload();
  followRecord();
}

void RecordGrid::followRecord() {
  const int row = model_->rowOf(dataSet_.recno());
  // A record that is not in the snapshot leaves the selection as it was. The viewport is repainted
  // either way, so values typed into the current record show.
  if (row >= 0) selectRow(row);
  viewport()->update();
}

}  // namespace maintenance
