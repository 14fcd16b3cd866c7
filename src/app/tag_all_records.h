// "Tagging" (TTagAllRecords): writes the tag identifier into every record of
// the data set's view once shown, counting on its progress label (the task
// window's status line, no gauge); "Cancel" asks before it stops the loop,
// "Ok" closes at the end.
#pragma once

#include "data/data_set.h"
#include "platform/task_window.h"

namespace app {

class TTagAllRecords : public platform::TaskWindow {
  Q_OBJECT

 public:
  TTagAllRecords(data::DataSet& dataSet, std::string tagIdentifier, QWidget* parent = nullptr);

  QLabel *TaggingLabel, *ProgressLabel;  // ProgressLabel is the status line
  QPushButton* OkButton;
  uint32_t tagged() const { return tagged_; }
  bool finished() const { return finished_; }
  // A write failed: the error was shown and the window closed.
  bool failed() const { return failed_; }

 protected:
  void firstShown() override;
  // n + " tagged".
  void showProgress(const xbase::Progress& progress) override;

 private:
  data::DataSet& dataSet_;
  std::string tagId_;
  bool finished_ = false;
  bool failed_ = false;
  uint32_t tagged_ = 0;
};

}  // namespace app
