// "Delete Records" (TDeleteRecords): all records (the file emptied), the
// records matching the filter, or those that do not; it opens on the
// filter's records when a filter is set. "Delete Now" asks "Are you sure?"
// first, or for all records a question naming their count whose default is
// No. The marks it sets are kept for "Undo last bulk change".
#pragma once

#include <QLabel>
#include <QRadioButton>

#include "data/data_set.h"
#include "platform/task_window.h"
#include "undo_store.h"

namespace maintenance {

// "Delete all 1,241 records? Only "Undo last bulk change" brings them back, ..."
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
