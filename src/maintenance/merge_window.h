// "Merge Records" (TMergeRecords): two records of one person side by side,
// a row a field, the value to keep ticked in each row (the fuller one at
// first; memos joined, codes and tags united in a third column). "Merge"
// writes the choice into the first record and deletes the second, as one
// bulk change; "Swap" makes the other record the one that stays.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <vector>

#include "change_journal.h"
#include "record_merge.h"
#include "xbase/table.h"

namespace maintenance {

class TMergeRecords : public QDialog {
  Q_OBJECT

 public:
  TMergeRecords(xbase::Table& table, uint32_t kept, uint32_t other, QWidget* parent = nullptr);

  QLabel* Explanation;
  QTableWidget* FieldGrid;
  QPushButton *MergeButton, *SwapButton, *CancelButton, *HelpButton;

  uint32_t kept() const { return kept_; }
  uint32_t other() const { return other_; }
  const std::vector<MergeField>& fields() const { return fields_; }
  // Takes column 1 (the kept record's), 2 (the other's) or 3 (both) in a row.
  void choose(int row, int column);

 public slots:
  void MergeButtonClick();
  void SwapButtonClick();

 private:
  void fill();
  void showChoice(int row);

  xbase::Table& table_;
  uint32_t kept_, other_;
  std::vector<MergeField> fields_;
  bool filling_ = false;
};

}  // namespace maintenance
