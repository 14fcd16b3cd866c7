// "Rebuild indexes for " + the table's name (TQVReindex): "Reindex" packs
// the open address file and writes its tags anew, its stages on the status
// line and the gauge following the engine (a tenth for the pack); it runs to
// its end and closes itself. "Cancel" closes it before anything is done.
// "Rebuild System Indexes" (TSystemReindex): "Reindex" rebuilds the six
// system tables one after another.
#pragma once

#include <string>
#include <vector>

#include "data/data_set.h"
#include "platform/task_window.h"

namespace maintenance {

class TQVReindex : public platform::TaskWindow {
  Q_OBJECT

 public:
  // How the rebuild starts: on "Reindex", or as soon as the window shows
  // (the user has just said yes to rebuilding a damaged index).
  enum class Start { OnReindex, AtOnce };
  TQVReindex(data::DataSet& dataSet, QWidget* parent = nullptr, Start start = Start::OnReindex);
  QPushButton *ReindexButton, *HelpButton;
  // Whether the rebuild began (not cancelled before "Reindex").
  bool started() const { return started_; }
  bool succeeded() const { return succeeded_; }
  // The engine's message when a step failed (a full disk, say), for the
  // caller to show; empty otherwise.
  const std::string& failure() const { return failure_; }
  // The deleted records stay: only the tags are written anew (a bulk change
  // cut short still has them to bring back).
  void keepDeletedRecords() { packDeleted_ = false; }

 public slots:
  void ReindexButtonClick();

 protected:
  void firstShown() override;

 private:
  data::DataSet& dataSet_;
  Start start_;
  bool started_ = false;
  bool succeeded_ = false;
  bool packDeleted_ = true;
  std::string failure_;
};

class TSystemReindex : public platform::TaskWindow {
  Q_OBJECT

 public:
  explicit TSystemReindex(QWidget* parent = nullptr);
  QPushButton *ReindexButton, *HelpButton;
  // The tables the last run could not rebuild.
  const std::vector<std::string>& failed() const { return failed_; }

 public slots:
  void ReindexButtonClick();

 private:
  std::vector<std::string> failed_;
};

}  // namespace maintenance
