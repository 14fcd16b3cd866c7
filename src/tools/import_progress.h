// The running part of the import windows: the status line and the gauge,
// which the loops move while letting the window's messages run (so that it
// repaints and its "Cancel" button can be pressed), the closing message, and
// the rebuild of the 26 tags with the gauge moving.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

#include "data/data_set.h"
#include "import_run.h"

namespace tools {

class ImportRun {
 public:
  ImportRun(QLabel* status, QProgressBar* bar, QPushButton* cancel) : status_(status), bar_(bar), cancel_(cancel) {}

  enum class Messages { Ascii, Dbf };
  // Drops the index of the data set's table, runs `loop` with the gauge
  // ("Importing records"), shows the closing message (the DBF imports say
  // "Unknown error while importing." first after a failure), then
  // "Rebuilding Indexes " with "Cancel" hidden while the 26 tags are built.
  // After a failed write the table is opened again first, so that the tags
  // are built over the records the file really holds.
  ImportCounts run(data::DataSet& dataSet, Messages messages, const std::function<ImportCounts(const Gauge&)>& loop);

  // "Cancel" pressed: true when an import took it as a request to stop
  // (or a rebuild ignored it); false when nothing runs and the window may close.
  bool cancelPressed();
  bool running() const { return importing_ || rebuilding_; }

 private:
  Gauge gauge();

  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  bool importing_ = false;
  bool rebuilding_ = false;
  bool cancelRequested_ = false;
};

}  // namespace tools
