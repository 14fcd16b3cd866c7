#include "qv_reindex.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <string>

#include "data/address_file.h"
#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/index_set.h"
#include "xbase/table.h"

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
    // An index file that could not be opened is about to be replaced by the
    // 26 tags; it is kept aside (NAME.CDX.bad) rather than deleted, and the
    // pack then no longer has to leave it behind.
    xbase::IndexSet& indexes = dataSet_.table().indexes();
    const std::string cdx = indexes.productionPath();
    if (!indexes.production() && !indexes.error().empty() && xbase::fileExists(cdx)) {
      std::string aside = cdx + ".bad";
      for (int n = 1; xbase::fileExists(aside); ++n) aside = cdx + ".bad" + std::to_string(n);
      std::rename(cdx.c_str(), aside.c_str());
    }
    StatusLabel->setText(QStringLiteral("Removing deleted records..."));
    dataSet_.table().pack(gauge(0, 30));
    StatusLabel->setText(QStringLiteral("Building indexes..."));
    succeeded_ = data::buildAddressIndexes(dataSet_.table(), gauge(30, 70));
  } catch (const xbase::Error&) {
    succeeded_ = false;
  }
  Gauge->setValue(100);
  accept();
}

}  // namespace app
