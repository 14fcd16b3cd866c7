// "Delete Records" (TDeleteRecords): all records (the file emptied), the
// records matching the filter, or those that do not; it opens on the
// filter's records when a filter is set. "Delete Now" asks first, naming
// how many records go, and Return answers No. What it deletes is kept for
// "Undo last bulk change".
#pragma once

#include <QLabel>
#include <QRadioButton>

#include "data/data_set.h"
#include "delete_records.h"
#include "platform/task_window.h"
#include "undo_store.h"

namespace maintenance {

// "Delete all 1,241 records? Only "Undo last bulk change" brings them back, ...",
// "Delete the 66 records matching the filter? ..."
std::string deleteQuestion(DeleteScope scope, uint32_t records, bool undoable = true);
std::string deleteAllQuestion(uint32_t records);

class TDeleteRecords : public platform::TaskWindow {
  Q_OBJECT

 public:
  // `filter`: the main window's user filter ("" for none).
  TDeleteRecords(data::DataSet& dataSet, std::string filter, UndoStore* undo, QWidget* parent = nullptr);

  QWidget* Options;
  QRadioButton *DeleteAll, *DeleteFilter, *DeleteNotFilter;
  QPushButton *DeleteNowButton, *HelpButton;

  uint32_t deleted() const { return deleted_; }

 public slots:
  void DeleteNowButtonClick();

 private:
  data::DataSet& dataSet_;
  std::string filter_;
  UndoStore* undo_;
  uint32_t deleted_ = 0;
};

}  // namespace maintenance
