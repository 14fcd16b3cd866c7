// "Search and Replace" (TSearchAndReplace): the field, the search ("Is
// exactly equal to" or "Contains", "Case sensitive"), the action (the whole
// field or the matching text only), the records (all or those matching the
// filter), the question, and the replacing with its gauge. What it replaces
// is kept for "Undo last bulk change".
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "data/data_set.h"
#include "platform/task_window.h"
#include "undo_store.h"

namespace maintenance {

class TSearchAndReplace : public platform::TaskWindow {
  Q_OBJECT

 public:
  // `filter`: the main window's user filter ("" for none).
  TSearchAndReplace(data::DataSet& dataSet, std::string filter, UndoStore* undo, QWidget* parent = nullptr);

  QWidget* Options;
  QComboBox* FieldBox;
  QRadioButton *rbEqual, *rbContains;
  QLineEdit* SearchEdit;
  QCheckBox* CaseSensitive;
  QRadioButton *rbWhole, *rbPart;
  QLineEdit* ReplaceEdit;
  QRadioButton *ReplaceAll, *ReplaceFilter;
  QPushButton *ReplaceButton, *HelpButton;

  uint32_t replaced() const { return replaced_; }

 public slots:
  void ReplaceButtonClick();

 private:
  void fieldChosen();

  data::DataSet& dataSet_;
  std::string filter_;
  UndoStore* undo_;
  uint32_t replaced_ = 0;
};

}  // namespace maintenance
