// "Convert Case" (TConvertToUpper): the fifteen fields with "All", the kind
// of conversion, which records, and "Convert" (asking first; "Cancel" asks
// "Cancel case conversion?" while it runs). What it replaces is kept for
// "Undo last bulk change" when a store is given.
#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <vector>

#include "data/data_set.h"
#include "platform/task_window.h"
#include "undo_store.h"

namespace maintenance {

// "Convert"'s question: with an undo store the change can be taken back,
// without one it cannot.
extern const char* const kConvertUndoableQuestion;
extern const char* const kConvertFinalQuestion;

class TConvertToUpper : public platform::TaskWindow {
  Q_OBJECT

 public:
  // `filter` is the address file's filter ("" for none).
  TConvertToUpper(data::DataSet& dataSet, std::string filter, UndoStore* undo, QWidget* parent = nullptr);

  std::vector<QCheckBox*> FieldBoxes;  // in the order of kCaseFields
  QCheckBox* AllBox;
  QRadioButton *rbUpper, *rbFirstCapital, *rbLower;
  QRadioButton *rbCurrent, *rbAll, *rbFilter;
  QWidget* Options;
  QPushButton *ConvertButton, *HelpButton;

  uint32_t converted() const { return converted_; }

 public slots:
  void ConvertButtonClick();

 private:
  data::DataSet& dataSet_;
  std::string filter_;
  UndoStore* undo_;
  uint32_t converted_ = 0;
};

}  // namespace maintenance
