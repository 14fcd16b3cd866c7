// "Rebuild Indexes" (TQVReindex) in its simple form: packs the open address
// file (removing the records marked deleted) and builds its 26 tags anew,
// the gauge filling a tenth for the pack and the rest for the tags; it
// cannot be cancelled, and it closes itself when done.
#pragma once

#include <string>

#include "data/data_set.h"
#include "platform/task_window.h"

namespace app {

class TQVReindex : public platform::TaskWindow {
  Q_OBJECT

 public:
  TQVReindex(data::DataSet& dataSet, QWidget* parent = nullptr);

  bool succeeded() const { return succeeded_; }
  // The engine's message when a step failed (a full disk, say); empty otherwise.
  const std::string& failure() const { return failure_; }

 protected:
  void firstShown() override;

 private:
  data::DataSet& dataSet_;
  bool succeeded_ = false;
  std::string failure_;
};

}  // namespace app
