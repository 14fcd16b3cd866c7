#include "sort_bulk_mail.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "presort.h"
#include "platform/prompts.h"

namespace print_run {

TSortBulkMail::TSortBulkMail(xbase::Cursor& cursor, int zipField, QWidget* parent)
    : QDialog(parent), cursor_(cursor), zipField_(zipField) {
  setObjectName(QStringLiteral("TSortBulkMail"));
  setWindowTitle(QStringLiteral("Bulk Mail Presorting"));
  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  QFont bold = StatusLabel->font();
  bold.setBold(true);
  StatusLabel->setFont(bold);
  StatusLabel->setAlignment(Qt::AlignCenter);
  StatusLabel->setMinimumWidth(260);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  ResultCheck = new QCheckBox(this);
  ResultCheck->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(StatusLabel);
  layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
  connect(CancelButton, &QPushButton::clicked, this, &TSortBulkMail::CancelButtonClick);
}

void TSortBulkMail::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!started_) {
    started_ = true;
    QTimer::singleShot(0, this, &TSortBulkMail::sort);
  }
}

void TSortBulkMail::sort() {
  running_ = true;
  auto lines = sortForBulkMail(
      cursor_, zipField_,
      [this](const std::string& text) {
        StatusLabel->setText(QString::fromStdString(text));
        QCoreApplication::processEvents();
      },
      [this] {
        QCoreApplication::processEvents();
        return cancelRequested_;
      });
  running_ = false;
  bool done = false;
  if (lines) {
    const std::string path = presortPath();
    done = writePresortFile(path, *lines);
    if (!done) platform::prompts().info("Unable to write " + path + "\r\nThe labels were not printed.");
  }
  ResultCheck->setChecked(done);
  // Closed by a posted message, so the sort's own call has returned first.
  QTimer::singleShot(0, this, [this, done] { done ? accept() : reject(); });
}

void TSortBulkMail::CancelButtonClick() {
  if (!running_ || cancelRequested_) return;
  if (platform::prompts().ask("Confirm", "Cancel PRESORT?", false)) cancelRequested_ = true;
}

void TSortBulkMail::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    CancelButtonClick();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace print_run
