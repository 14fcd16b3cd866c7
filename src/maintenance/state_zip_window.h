// "Check State and Zip  Codes" (TStateZipCheck): the setup face with the
// blank-entries option, the check in the window's gauge with "Cancel" and
// its question, the results face over the temporary index "_chksz.idx"
// beside the address file ("&Edit", "&Save", "&Cancel", "&Tag", "Tag &All"),
// and the face that edits CSZ.DBF ("Delete", "Save", "Undo", "Add").
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QSize>
#include <memory>

#include "data/data_set.h"
#include "platform/task_window.h"
#include "results_face.h"
#include "state_zip_check.h"
#include "temp_index.h"

namespace maintenance {

class TStateZipCheck : public platform::TaskWindow {
  Q_OBJECT

 public:
  TStateZipCheck(data::DataSet& dataSet, TagActions tags, QWidget* parent = nullptr);
  ~TStateZipCheck() override;

  QWidget* SetupFace;
  QCheckBox* IncludeBlank;
  QPushButton* PerformButton;
  ResultsFace* Results;
  QPushButton *EditButton, *SaveButton, *CancelEditButton, *TagButton, *TagAllButton;
  QWidget* TableFace;
  RecordGrid* StateGrid;  // null while the table face is closed
  QPushButton *DeleteRowButton, *SaveRowButton, *UndoRowButton, *AddRowButton;
  QPushButton *CloseButton, *EditTableButton, *HelpButton;

  uint32_t count() const { return count_; }
  std::string tempIndexPath() const { return index_ ? index_->path() : std::string(); }
  data::DataSet* stateTable() { return csz_.get(); }

 public slots:
  void PerformButtonClick();
  void TagButtonClick();
  void TagAllButtonClick();
  void EditTableButtonClick();
  void CloseButtonClick();

 protected:
  void idleCancel() override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  void dropIndex();
  void closeTable();
  void fitStateGrid();

  data::DataSet& dataSet_;
  TagActions tags_;
  std::unique_ptr<TempIndex> index_;
  xbase::Environment cszEnv_;
  std::unique_ptr<data::DataSet> csz_;  // CSZ.DBF while the table face shows
  QWidget* faceBeforeTable_ = nullptr;
  QSize sizeBeforeTable_;  // the window's size when the table face was opened
  QVBoxLayout* tableRows_ = nullptr;
  uint32_t count_ = 0;
};

}  // namespace maintenance
