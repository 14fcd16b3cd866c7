#include "tag_all_records.h"

#include "data/filters.h"

namespace app {

TTagAllRecords::TTagAllRecords(data::DataSet& dataSet, std::string tagIdentifier, QWidget* parent)
    : platform::TaskWindow(parent), dataSet_(dataSet), tagId_(std::move(tagIdentifier)) {
  setObjectName(QStringLiteral("TTagAllRecords"));
  setWindowTitle(QStringLiteral("Tagging"));
  setCancelQuestion("CANCEL", "Cancel Tagging?", false);
  TaggingLabel = new QLabel(QStringLiteral("Tagging Records"), this);
  rows()->insertWidget(0, TaggingLabel, 0, Qt::AlignHCenter);
  ProgressLabel = StatusLabel;
  rows()->setAlignment(ProgressLabel, Qt::AlignHCenter);
  Gauge->setVisible(false);
  OkButton = new QPushButton(QStringLiteral("Ok"), this);
  OkButton->setVisible(false);
  buttons()->addWidget(OkButton, 0, Qt::AlignHCenter);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  setMinimumWidth(240);  // room for the caption
}

void TTagAllRecords::firstShown() {
  const bool complete = runTask([this](xbase::Progress& progress) {
    tagged_ = data::tagAllRecords(dataSet_, tagId_, &progress);
  });
  TaggingLabel->setText(complete ? QStringLiteral("Complete") : QStringLiteral("Cancelled before completion"));
  ProgressLabel->clear();
  CancelButton->setVisible(false);
  OkButton->setVisible(true);
  finished_ = true;
}

void TTagAllRecords::showProgress(const xbase::Progress& progress) {
  ProgressLabel->setText(QString::number(progress.done()) + QStringLiteral(" tagged"));
}

}  // namespace app
