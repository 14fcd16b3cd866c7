#include "import_window.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QWhatsThis>

#include "platform/modal.h"
#include "platform/prompts.h"
#include "xbase/error.h"

namespace tools {

TImportWindow::TImportWindow(const QString& objectName, const QString& title, const QString& selectCaption,
                             bool withMatch, QWidget* parent)
    : QDialog(parent), selectCaption_(selectCaption), run_(nullptr, nullptr, nullptr) {
  setObjectName(objectName);
  setWindowTitle(title);
  rows_ = new QVBoxLayout(this);
  FileNameLabel = new QLabel(QStringLiteral("(none)"), this);
  FileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
  rows_->addWidget(FileNameLabel);
  StatusLabel = new QLabel(this);
  rows_->addWidget(StatusLabel);
  Gauge = new QProgressBar(this);
  Gauge->setRange(0, 100);
  Gauge->setVisible(false);
  rows_->addWidget(Gauge);
  auto* buttons = new QHBoxLayout;
  SelectButton = new QPushButton(selectCaption, this);
  MatchButton = withMatch ? new QPushButton(QStringLiteral("Match Fields"), this) : nullptr;
  ImportButton = new QPushButton(QStringLiteral("Import"), this);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  for (QPushButton* b : {SelectButton, MatchButton, ImportButton, HelpButton, CancelButton}) {
    if (!b) continue;
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  rows_->addLayout(buttons);
  run_ = ImportRun(StatusLabel, Gauge, CancelButton);
  if (MatchButton) MatchButton->setEnabled(false);
  ImportButton->setEnabled(false);
  connect(CancelButton, &QPushButton::clicked, this, &TImportWindow::CancelButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
  // Each step leads to the next: select, match, import.
  SelectButton->setFocus();
}

std::optional<QString> TImportWindow::chooseFile(const QString& filter, const QString& name,
                                                const QString& defaultSuffix) {
  QFileDialog dialog(this, selectCaption_, QDir::currentPath(), filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!name.isEmpty()) dialog.selectFile(name);
  const QString dir = QDir::currentPath();
  const bool chosen = platform::runModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  QDir::setCurrent(dir);
  if (!chosen) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::unique_ptr<xbase::Table> TImportWindow::openSourceTable(const QString& path) {
  const std::string file = path.toLocal8Bit().toStdString();
  std::unique_ptr<xbase::Table> table;
  try {
    table = xbase::Table::open(file, xbase::OpenMode::SharedReadOnly);
  } catch (const xbase::Error&) {
    platform::prompts().info("Unable to open the file " + file);
    return nullptr;
  }
  if (table->recordCount() == 0) {
    platform::prompts().info("There are no records in " + file);
    return nullptr;
  }
  return table;
}

void TImportWindow::runImport(data::DataSet& dataSet, ImportRun::Messages messages,
                              const std::function<ImportCounts(const tools::Gauge&)>& loop) {
  for (QPushButton* b : {SelectButton, MatchButton, ImportButton, HelpButton})
    if (b) b->setVisible(false);
  dataSet.disableControls();
  run_.run(dataSet, messages, [&](const tools::Gauge& gauge) {
    ImportCounts counts = loop(gauge);
    dataSet.enableControls();
    return counts;
  });
  accept();
}

void TImportWindow::CancelButtonClick() {
  if (!run_.cancelPressed()) QDialog::reject();
}

void TImportWindow::reject() { CancelButtonClick(); }

}  // namespace tools
