/*
 * Drives an import in a window. run drops the index, calls the loop with a gauge that moves the
 * bar, runs pending events and reports Cancel, shows the closing message, then rebuilds the tags
 * with Cancel hidden. The importing_ and rebuilding_ flags, shared with cancelPressed, tell a
 * press of Cancel apart from a request to close the window.
 */
#include "import_progress.h"

#include <QCoreApplication>

#include "platform/prompts.h"

namespace tools {

Gauge ImportRun::gauge() {
  // Returning false tells the loop to stop; this happens once cancelPressed has set the request
  // during an import.
  return [this](int percent) {
    bar_->setValue(percent);
    QCoreApplication::processEvents();
    return !cancelRequested_;
  };
}

ImportCounts ImportRun::run(data::DataSet& dataSet, Messages messages,
                            const std::function<ImportCounts(const Gauge&)>& loop) {
  cancelRequested_ = false;
  importing_ = true;
  bar_->setValue(0);
  bar_->setVisible(true);
  dropIndexForImport(dataSet.table());
  status_->setText(QStringLiteral("Importing records"));
  QCoreApplication::processEvents();
  const ImportCounts counts = loop(gauge());
  importing_ = false;
  status_->clear();
  const bool failed = counts.end == ImportCounts::End::ReadError || counts.end == ImportCounts::End::WriteError;
  if (messages == Messages::Dbf && failed) {
    platform::prompts().info("Unknown error while importing.");
    ImportCounts reported = counts;
    reported.end = ImportCounts::End::Complete;  // the count is reported as the import's result
    platform::prompts().info(importMessage(reported));
  } else {
    platform::prompts().info(importMessage(counts));
  }
  if (counts.end == ImportCounts::End::WriteError) {
    // Appends gathered in memory but never written must not get keys.
    const std::string path = dataSet.path();
    dataSet.close();
    // If the file cannot be opened again, the counts are returned without rebuilding the tags.
    if (!dataSet.openTableFile(path)) return counts;
  }
  xbase::Table& table = dataSet.table();
  rebuilding_ = true;
  status_->setText(QStringLiteral("Rebuilding Indexes "));
  cancel_->setVisible(false);
  bar_->setValue(0);
  QCoreApplication::processEvents();
  // This gauge always returns true, so the rebuild cannot be cancelled.
  const Gauge tags = [this](int percent) {
    bar_->setValue(percent);
    QCoreApplication::processEvents();
    return true;
  };
  rebuildAddressTags(table, tags);
  rebuilding_ = false;
  bar_->setValue(0);
  cancel_->setVisible(true);
  return counts;
}

bool ImportRun::cancelPressed() {
  if (importing_) cancelRequested_ = true;
  return importing_ || rebuilding_;
}

}  // namespace tools
