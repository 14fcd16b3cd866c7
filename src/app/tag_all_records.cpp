#include "tag_all_records.h"

#include "data/filters.h"
#include "platform/prompts.h"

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
  // Enter pressed while the tags are written is not a wish to stop them:
  // "Cancel" answers clicks and Escape only, and "Ok" takes Enter at the end.
  CancelButton->setAutoDefault(false);
  OkButton->setAutoDefault(false);
  setMinimumWidth(240);  // room for the caption
}

void TTagAllRecords::firstShown() {
  std::string failure;
  const bool complete = runTask([this, &failure](xbase::Progress& progress) {
    tagged_ = data::tagAllRecords(dataSet_, tagId_, &progress, &failure);
  });
  if (!failure.empty()) {
    // A tag that could not be written ends the command with the error; the
    // window claims nothing.
    failed_ = true;
    platform::prompts().error(failure);
    reject();
    return;
  }
  TaggingLabel->setText(complete ? QStringLiteral("Complete") : QStringLiteral("Cancelled before completion"));
  ProgressLabel->clear();
  CancelButton->setVisible(false);
  OkButton->setVisible(true);
  OkButton->setDefault(true);
  OkButton->setFocus();
  finished_ = true;
}

void TTagAllRecords::showProgress(const xbase::Progress& progress) {
  ProgressLabel->setText(QString::number(progress.done()) + QStringLiteral(" tagged"));
}

}  // namespace app
