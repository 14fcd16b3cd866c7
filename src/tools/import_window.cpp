/*
 * Implements the shared import window. The constructor lays out the file label and the button row,
 * and followSteps keeps Return on the next step's button as buttons are enabled. chooseFile and
 * openSourceTable get the source and open it. runImport makes two runTask passes over the same
 * gauge: the caller's loop with the index dropped, then, after the closing message and a reopen
 * when a write failed, the tag rebuild with cancelling off. The window accepts itself at the end
 * whatever the outcome.
 */
#include "import_window.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QWhatsThis>

#include "data/settings.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "xbase/error.h"

namespace tools {

TImportWindow::TImportWindow(const QString& objectName, const QString& title, const QString& selectCaption,
                             bool withMatch, QWidget* parent)
    : platform::TaskWindow(parent), selectCaption_(selectCaption) {
  setObjectName(objectName);
  setWindowTitle(title);
  FileNameLabel = new QLabel(QStringLiteral("(none)"), this);
  FileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
  rows()->insertWidget(0, FileNameLabel);
  // Hidden until runImport shows it.
  Gauge->setVisible(false);
  SelectButton = new QPushButton(selectCaption, this);
  MatchButton = withMatch ? new QPushButton(QStringLiteral("Match Fields"), this) : nullptr;
  ImportButton = new QPushButton(QStringLiteral("Import"), this);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  // The row fills the window's width, "Cancel" last.
  buttons()->setAlignment(CancelButton, Qt::Alignment());
  // `at` counts only the buttons actually inserted, so a window without MatchButton leaves no gap,
  // and Cancel, already in the row, stays after them.
  int at = 0;
  for (QPushButton* b : {SelectButton, MatchButton, ImportButton, HelpButton})
    if (b) buttons()->insertWidget(at++, b);
  for (QPushButton* b : {SelectButton, MatchButton, ImportButton, HelpButton, CancelButton})
    if (b) b->setAutoDefault(false);
  if (MatchButton) MatchButton->setEnabled(false);
  ImportButton->setEnabled(false);
  connect(HelpButton, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
  // Each step leads to the next: select, match, import.
  SelectButton->setFocus();
  // Only these two change their enabled state between steps. An EnabledChange on either re-runs
  // followSteps.
  for (QPushButton* b : {MatchButton, ImportButton})
    if (b) b->installEventFilter(this);
  // Both later buttons start disabled, so this first call makes the select button the default.
  followSteps();
}

void TImportWindow::followSteps() {
  // For example, once a file is chosen and Match is enabled, Match becomes the default; once
  // Import is enabled too, Import takes precedence.
  QPushButton* next = ImportButton->isEnabled()                  ? ImportButton
                      : MatchButton && MatchButton->isEnabled() ? MatchButton
                                                                : SelectButton;
  next->setDefault(true);
}

bool TImportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnabledChange) followSteps();
  return platform::TaskWindow::eventFilter(watched, event);
}

std::optional<QString> TImportWindow::chooseFile(const QString& filter, const QString& name,
                                                const QString& defaultSuffix) {
  data::Settings settings;
  // The folder is stored through encodeName and read back through decodeName, so it round-trips
  // with the write below. A value that is empty or no longer a folder falls back to the current
  // folder.
  const QString kept = QFile::decodeName(QByteArray::fromStdString(settings.readString(kImportSection, kLastImportFolderKey, "")));
  const QString start = !kept.isEmpty() && QFileInfo(kept).isDir() ? kept : QDir::currentPath();
  QFileDialog dialog(this, selectCaption_, start, filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!name.isEmpty()) dialog.selectFile(name);
  // The current folder is saved before the dialog runs and restored after it, so the caller sees
  // it unchanged whatever the dialog did.
  const QString dir = QDir::currentPath();
  // A dialog accepted with no file selected counts as cancelled.
  const bool chosen = platform::runModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  QDir::setCurrent(dir);
  if (!chosen) return std::nullopt;
  const QString file = dialog.selectedFiles().first();
  // Only the folder is remembered, and only after a file was actually chosen.
  settings.writeString(kImportSection, kLastImportFolderKey, QFile::encodeName(QFileInfo(file).absolutePath()).toStdString());
  return file;
}

std::unique_ptr<xbase::Table> TImportWindow::openSourceTable(const QString& path) {
  const std::string file = path.toLocal8Bit().toStdString();
  std::unique_ptr<xbase::Table> table;
  try {
    // An xbase::Error while opening becomes the message below and a null result. Any other
    // exception passes through.
    table = xbase::Table::open(file, xbase::OpenMode::SharedReadOnly);
  } catch (const xbase::Error&) {
    platform::prompts().info("Unable to open the file " + file);
    return nullptr;
  }
  // An empty source is refused here, so no import loop ever starts on zero records. The opened
  // table is released as the pointer goes out of scope.
  if (table->recordCount() == 0) {
    platform::prompts().info("There are no records in " + file);
    return nullptr;
  }
  return table;
}

void TImportWindow::runImport(data::DataSet& dataSet, Messages messages,
                              const std::function<ImportCounts(xbase::Progress&)>& loop) {
  // Hidden rather than disabled, so only Cancel is left during the run.
  for (QPushButton* b : {SelectButton, MatchButton, ImportButton, HelpButton})
    if (b) b->setVisible(false);
  dataSet.disableControls();
  Gauge->setValue(0);
  Gauge->setVisible(true);
  // Runs before runTask, so the index is gone before any progress shows and the loop's appends
  // update no tag.
  dropIndexForImport(dataSet.table());
  ImportCounts counts;
  runTask([&](xbase::Progress& progress) {
    progress.setText("Importing records");
    // `counts` is captured by reference and read once runTask returns. The controls are enabled
    // again inside the task, after the loop, however the loop ended.
    counts = loop(progress);
    dataSet.enableControls();
  });
  StatusLabel->clear();
  const bool failed = counts.end == ImportCounts::End::ReadError || counts.end == ImportCounts::End::WriteError;
  // For example, a DBF read error after 40 records shows "Unknown error while importing." and then
  // the message for a complete run of 40. The ASCII path passes the ending through so
  // importMessage can describe it.
  if (messages == Messages::Dbf && failed) {
    platform::prompts().info("Unknown error while importing.");
    ImportCounts reported = counts;
    reported.end = ImportCounts::End::Complete;  // the count is reported as the import's result
    platform::prompts().info(importMessage(reported));
  } else {
    platform::prompts().info(importMessage(counts));
  }
  bool reopened = true;
  if (counts.end == ImportCounts::End::WriteError) {
    // Appends gathered in memory but never written must not get keys.
    const std::string path = dataSet.path();
    dataSet.close();
    // Closing and reopening from the same path discards appends held only in memory. If the reopen
    // fails, no rebuild runs and the window still closes.
    reopened = dataSet.openTableFile(path);
  }
  if (reopened) {
    // The rebuild cannot be cancelled. Cancelling is turned back on afterwards, leaving the window
    // as it was.
    setCancellable(false);
    Gauge->setValue(0);
    runTask([&](xbase::Progress& progress) {
      progress.setText("Rebuilding Indexes ");
      rebuildAddressTags(dataSet.table(), &progress);
    });
    Gauge->setValue(0);
    setCancellable(true);
  }
  accept();
}

}  // namespace tools
