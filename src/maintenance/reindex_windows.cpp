/*
 * Two task windows drive the rebuilds in reindex.cpp. Each starts with its status line and gauge
 * hidden, adds Reindex and Help buttons, and on Reindex hides its choices and shows progress. It
 * then runs the rebuild through runTask with the Progress object that call lends, and closes
 * itself with accept(). TQVReindex can start on its first showing and reports the result through
 * started(), succeeded() and failure(). TSystemReindex keeps the names of the tables that failed.
 */
#include "reindex_windows.h"

#include <QApplication>
#include <QFileInfo>

#include "platform/home.h"
#include "platform/prompts.h"
#include "reindex.h"
#include "window_width.h"

namespace maintenance {

TQVReindex::TQVReindex(data::DataSet& dataSet, QWidget* parent, Start start)
    : platform::TaskWindow(parent), dataSet_(dataSet), start_(start) {
  setObjectName(QStringLiteral("TQVReindex"));
  const QString name = QFileInfo(QString::fromStdString(dataSet_.path())).completeBaseName();
  setWindowTitle(QStringLiteral("Rebuild indexes for ") + name);
  // The first stage of a packing rebuild is already in place, ready for when the line is shown.
  StatusLabel->setText(QString::fromLatin1(kCleaningText));
  StatusLabel->hide();
  Gauge->hide();
  ReindexButton = new QPushButton(QStringLiteral("Reindex"), this);
  ReindexButton->setObjectName(QStringLiteral("ReindexButton"));
  ReindexButton->setDefault(true);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  HelpButton->setObjectName(QStringLiteral("HelpButton"));
  buttons()->insertWidget(0, ReindexButton);
  buttons()->addWidget(HelpButton);
  connect(ReindexButton, &QPushButton::clicked, this, &TQVReindex::ReindexButtonClick);
  keepTitleWhole(*this, 320);
}

void TQVReindex::firstShown() {
  // With Start::AtOnce the rebuild begins as the window first shows, without waiting for a click.
  if (start_ == Start::AtOnce) ReindexButtonClick();
}

void TQVReindex::ReindexButtonClick() {
  // A second call does nothing, whether it comes from firstShown or from a click.
  if (started_) return;
  started_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ReindexButton->hide();
  HelpButton->hide();
  setCancellable(false);  // the pack runs to its end once begun
  StatusLabel->show();
  Gauge->setValue(0);
  Gauge->show();
  runTask([this](xbase::Progress& progress) {
    // Before each stage the callback sets the gauge's range and the status text; with packDeleted_
    // false the first range is already 0 to 100.
    succeeded_ = rebuildAddressFile(dataSet_.table(), &progress, [&](const char* text, int from, int to) {
      setGaugeRange(from, to);
      progress.setText(text);
    }, &failure_, packDeleted_);
  });
  QApplication::restoreOverrideCursor();
  // The generic notice appears only when the rebuild failed without an engine message; a message
  // in failure_ is left for the caller to show through failure().
  if (!succeeded_ && failure_.empty()) platform::prompts().info("Unable to create index files");
  Gauge->setValue(100);
  accept();
}

TSystemReindex::TSystemReindex(QWidget* parent) : platform::TaskWindow(parent) {
  setObjectName(QStringLiteral("TSystemReindex"));
  setWindowTitle(QStringLiteral("Rebuild System Indexes"));
  StatusLabel->hide();
  Gauge->hide();
  ReindexButton = new QPushButton(QStringLiteral("Reindex"), this);
  ReindexButton->setObjectName(QStringLiteral("ReindexButton"));
  ReindexButton->setDefault(true);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  buttons()->insertWidget(0, ReindexButton);
  buttons()->addWidget(HelpButton);
  connect(ReindexButton, &QPushButton::clicked, this, &TSystemReindex::ReindexButtonClick);
  keepTitleWhole(*this, 340);
}

void TSystemReindex::ReindexButtonClick() {
  Gauge->setValue(0);
  Gauge->show();
  ReindexButton->setEnabled(false);
  CancelButton->hide();
  HelpButton->hide();
  StatusLabel->show();
  setCancellable(false);
  runTask([this](xbase::Progress& progress) {
    // Tables that fail are kept in failed_ for the caller; each job's status text replaces the
    // last one, and the job's index goes unused.
    failed_ = rebuildSystemIndexes(platform::sysdataFolder(), &progress, [&](const SystemIndexJob& job, std::size_t) {
      progress.setText(job.status);
    });
  });
  // The controls are put back as they were before accept() closes the window.
  Gauge->setValue(0);
  ReindexButton->setEnabled(true);
  setCancellable(true);
  Gauge->hide();
  accept();
}

}  // namespace maintenance
