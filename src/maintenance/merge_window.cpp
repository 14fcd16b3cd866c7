/*
 * Builds the "Merge Records" dialog: a four-column grid of field caption, the kept record's value,
 * the other record's value and a joined value, filled from proposeMerge for the current pair of
 * record numbers. A click on a value cell goes through choose, which stores the column in that
 * row's MergeField and redraws the row's ticks through showChoice. "Swap" exchanges the two record
 * numbers and fills the grid anew, which drops the choices clicked so far. "Merge" only accepts
 * the dialog, and the caller reads kept(), other() and fields() to write the result.
 */
#include "merge_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "data/data_set.h"
#include "platform/ansi_text.h"

namespace maintenance {

namespace {

// Memos joined by proposeMerge carry CR LF line breaks, so each one is shown as " / " to keep the
// memo on one grid line.
QString shown(const std::string& fileText) {
  QString s = platform::fromFileText(fileText);
  s.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
  return s;
}

// The field as the main window names it ("Last Name", not LNAME).
QString fieldCaption(const std::string& name) {
  // The record view is built on the first call and kept for later calls. Calculated fields are
  // skipped so that a stored field's label is found, and a name not in the view is shown as it
  // stands.
  static const std::vector<data::DataField> view = data::DataSet::addressRecordView();
  for (const data::DataField& f : view)
    if (!f.calculated && f.name == name)
      return name == "MEMO" ? QStringLiteral("Memo") : QString::fromStdString(f.label);
  return QString::fromStdString(name);
}

}  // namespace

TMergeRecords::TMergeRecords(xbase::Table& table, uint32_t kept, uint32_t other, QWidget* parent)
    : QDialog(parent), table_(table), kept_(kept), other_(other) {
  setObjectName(QStringLiteral("TMergeRecords"));
  setWindowTitle(QStringLiteral("Merge Records"));
  Explanation = new QLabel(this);
  Explanation->setWordWrap(true);
  FieldGrid = new QTableWidget(this);
  FieldGrid->setObjectName(QStringLiteral("FieldGrid"));
  FieldGrid->setColumnCount(4);
  FieldGrid->setSelectionMode(QAbstractItemView::NoSelection);
  FieldGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FieldGrid->verticalHeader()->setVisible(false);
  FieldGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  FieldGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  MergeButton = new QPushButton(QStringLiteral("&Merge"), this);
  SwapButton = new QPushButton(QStringLiteral("S&wap"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  MergeButton->setObjectName(QStringLiteral("MergeButton"));
  SwapButton->setObjectName(QStringLiteral("SwapButton"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  HelpButton->setObjectName(QStringLiteral("HelpButton"));
  HelpButton->setAutoDefault(false);
  MergeButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HelpButton);
  buttons->addStretch(1);
  for (QPushButton* b : {MergeButton, SwapButton, CancelButton}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Explanation);
  layout->addWidget(FieldGrid, 1);
  layout->addLayout(buttons);
  connect(MergeButton, &QPushButton::clicked, this, &TMergeRecords::MergeButtonClick);
  connect(SwapButton, &QPushButton::clicked, this, &TMergeRecords::SwapButtonClick);
  // Cancel rejects the dialog, so nothing is written.
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // A click anywhere in a value cell picks that column; choose ignores the Field column.
  connect(FieldGrid, &QTableWidget::cellClicked, this, &TMergeRecords::choose);
  fill();
  resize(760, 560);
}

void TMergeRecords::fill() {
  // While filling_ is set, choose returns at once.
  filling_ = true;
  // Each fill proposes afresh, so after a Swap the fuller values are chosen again with the roles
  // exchanged.
  fields_ = proposeMerge(table_, kept_, other_);
  Explanation->setText(QStringLiteral("Record %1 stays and takes the value ticked in each row; record %2 is deleted. "
                                      "Click a value to take it instead. \"Undo last bulk change\" takes the whole "
                                      "merge back.")
                           .arg(kept_)
                           .arg(other_));
  FieldGrid->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Record %1 (stays)").arg(kept_),
                                        QStringLiteral("Record %1 (deleted)").arg(other_), QStringLiteral("Both")});
  FieldGrid->setRowCount(int(fields_.size()));
  for (int row = 0; row < int(fields_.size()); ++row) {
    const MergeField& f = fields_[std::size_t(row)];
    FieldGrid->setItem(row, 0, new QTableWidgetItem(fieldCaption(f.name)));
    FieldGrid->setItem(row, 1, new QTableWidgetItem(shown(f.kept)));
    FieldGrid->setItem(row, 2, new QTableWidgetItem(shown(f.other)));
    // Only joinable rows (MEMO, CODES, or a PHONE2 given the unchosen phone) show a third value;
    // other rows leave it empty and showChoice disables it.
    FieldGrid->setItem(row, 3, new QTableWidgetItem(f.joinable ? shown(f.merged) : QString()));
    showChoice(row);
  }
  filling_ = false;
}

void TMergeRecords::showChoice(int row) {
  const MergeField& f = fields_[std::size_t(row)];
  // Column c ticks when choice is c - 1: choice 0 ticks the kept record's cell, 1 the other's, and
  // 2 the "Both" cell.
  for (int column = 1; column <= 3; ++column) {
    QTableWidgetItem* item = FieldGrid->item(row, column);
    if (!item) continue;
    // A third cell that cannot be joined gets no flags and so no tick box at all.
    if (column == 3 && !f.joinable) {
      item->setFlags(Qt::NoItemFlags);
      continue;
    }
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(f.choice == column - 1 ? Qt::Checked : Qt::Unchecked);
  }
}

void TMergeRecords::choose(int row, int column) {
  // Clicks on the Field column, outside the rows, or during a fill are ignored.
  if (filling_ || row < 0 || row >= int(fields_.size()) || column < 1 || column > 3) return;
  MergeField& f = fields_[std::size_t(row)];
  if (column == 3 && !f.joinable) return;
  // For example, a click in column 2 sets choice 1, which takes the deleted record's value.
  f.choice = column - 1;
  showChoice(row);
}

void TMergeRecords::SwapButtonClick() {
  std::swap(kept_, other_);
  fill();
}

// Nothing is written here; accept only lets the caller apply fields().
void TMergeRecords::MergeButtonClick() { accept(); }

}  // namespace maintenance
