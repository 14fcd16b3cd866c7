#include "qv_reindex.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "data/address_file.h"
#include "xbase/error.h"
#include "xbase/index_set.h"

namespace app {

TQVReindex::TQVReindex(data::DataSet& dataSet, QWidget* parent) : QDialog(parent), dataSet_(dataSet) {
  setObjectName(QStringLiteral("TQVReindex"));
  setWindowTitle(QStringLiteral("Rebuild Indexes"));
  StatusLabel = new QLabel(QStringLiteral("Rebuilding indexes..."), this);
  Gauge = new QProgressBar(this);
  Gauge->setRange(0, 100);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(StatusLabel);
  layout->addWidget(Gauge);
  setMinimumWidth(320);
}

void TQVReindex::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!started_) {
    started_ = true;
    QTimer::singleShot(0, this, &TQVReindex::run);
  }
}

void TQVReindex::run() {
  auto gauge = [this](int from, int span) {
    return [this, from, span](uint32_t done, uint32_t total) {
      Gauge->setValue(from + int(total ? uint64_t(done) * uint64_t(span) / total : uint64_t(span)));
      QCoreApplication::processEvents();
      return true;
    };
  };
  try {
    // An index that cannot be read is about to be written anew; it goes
    // first, or the pack would refuse to leave it behind.
    if (!dataSet_.table().indexes().error().empty()) dataSet_.table().indexes().deleteProduction();
    StatusLabel->setText(QStringLiteral("Removing deleted records..."));
    // The pack leaves the index to the 26 tags written next, not rebuilding
    // its old tags first only to replace them.
    dataSet_.table().pack(gauge(0, 10), false);
    StatusLabel->setText(QStringLiteral("Building indexes..."));
    succeeded_ = data::buildAddressIndexes(dataSet_.table(), gauge(10, 90));
  } catch (const xbase::Error&) {
    succeeded_ = false;
  }
  Gauge->setValue(100);
  accept();
}

}  // namespace app
