#include "qv_reindex.h"

#include "data/address_file.h"
#include "xbase/error.h"
#include "xbase/index_set.h"

namespace app {

TQVReindex::TQVReindex(data::DataSet& dataSet, QWidget* parent) : platform::TaskWindow(parent), dataSet_(dataSet) {
  setObjectName(QStringLiteral("TQVReindex"));
  setWindowTitle(QStringLiteral("Rebuild Indexes"));
  StatusLabel->setText(QStringLiteral("Rebuilding indexes..."));
  setCancellable(false);
  setMinimumWidth(320);
}

void TQVReindex::firstShown() {
  runTask([this](xbase::Progress& progress) {
    try {
      // An index that cannot be read is about to be written anew; it goes
      // first, or the pack would refuse to leave it behind.
      if (!dataSet_.table().indexes().error().empty()) dataSet_.table().indexes().deleteProduction();
      progress.setText("Removing deleted records...");
      setGaugeRange(0, 10);
      // The pack leaves the index to the 26 tags written next, not rebuilding
      // its old tags first only to replace them.
      dataSet_.table().pack(&progress, false);
      progress.setText("Building indexes...");
      setGaugeRange(10, 100);
      succeeded_ = data::buildAddressIndexes(dataSet_.table(), &progress);
    } catch (const xbase::Error& e) {
      succeeded_ = false;
      failure_ = e.what();
    }
  });
  Gauge->setValue(100);
  accept();
}

}  // namespace app
