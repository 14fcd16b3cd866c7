#include "import_older_window.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "dbf_import.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "xbase/error.h"

namespace tools {

TImportOlder::TImportOlder(data::DataSet& table, bool version2, QWidget* parent)
    : QDialog(parent), TableQVW(table), version2_(version2), run_(nullptr, nullptr, nullptr) {
  setObjectName(QStringLiteral("TImportOlder"));
  setWindowTitle(version2 ? QStringLiteral("Import Quillvane 2.x DBF") : QStringLiteral("Import Quillvane 1.x DBF"));
  auto* layout = new QVBoxLayout(this);
  FileNameLabel = new QLabel(QStringLiteral("(none)"), this);
  FileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
  layout->addWidget(FileNameLabel);
  StatusLabel = new QLabel(this);
  layout->addWidget(StatusLabel);
  Gauge = new QProgressBar(this);
  Gauge->setRange(0, 100);
  Gauge->setVisible(false);
  layout->addWidget(Gauge);
  auto* buttons = new QHBoxLayout;
  SelectButton = new QPushButton(QStringLiteral("Select DBF File"), this);
  ImportButton = new QPushButton(QStringLiteral("Import"), this);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  for (QPushButton* b : {SelectButton, ImportButton, HelpButton, CancelButton}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  run_ = ImportRun(StatusLabel, Gauge, CancelButton);
  ImportButton->setEnabled(false);
  connect(SelectButton, &QPushButton::clicked, this, &TImportOlder::SelectButtonClick);
  connect(ImportButton, &QPushButton::clicked, this, &TImportOlder::ImportButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TImportOlder::CancelButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
  resize(460, 140);
  SelectButton->setFocus();
}

TImportOlder::~TImportOlder() = default;

void TImportOlder::forget() {
  source_.reset();
  path_.clear();
  FileNameLabel->clear();
  ImportButton->setEnabled(false);
}

void TImportOlder::SelectButtonClick() {
  QFileDialog dialog(this, QStringLiteral("Select DBF File"), QDir::currentPath(), QStringLiteral("DBF Files (*.dbf *.DBF)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.selectFile(QStringLiteral("*.dbf"));
  const QString dir = QDir::currentPath();
  const bool chosen = platform::runModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  QDir::setCurrent(dir);
  // Cancelling goes on with the file chosen before, if any.
  if (chosen) selectFile(dialog.selectedFiles().first());
}

void TImportOlder::selectFile(const QString& path) {
  source_.reset();
  const std::string file = path.toLocal8Bit().toStdString();
  if (path.toUpper() == QString::fromStdString(TableQVW.path()).toUpper()) {
    platform::prompts().info("Cannot import a file to itself");
    forget();
    return;
  }
  path_ = path;
  FileNameLabel->setText(path);
  ImportButton->setEnabled(true);
  try {
    source_ = xbase::Table::open(file, xbase::OpenMode::SharedReadOnly);
  } catch (const xbase::Error&) {
    platform::prompts().info("Unable to open the file " + file);
    forget();
    return;
  }
  if (source_->recordCount() == 0) {
    platform::prompts().info("There are no records in " + file);
    forget();
    return;
  }
  if (!missingOlderField(*source_, version2_).empty()) {
    platform::prompts().info(file + (version2_ ? " does not appear to be a Quillvane 2.x DBF"
                                               : " does not appear to be a Quillvane 1.x DBF"));
    forget();
    return;
  }
  ImportButton->setFocus();
}

void TImportOlder::ImportButtonClick() {
  if (!source_) return;
  for (QWidget* w : {SelectButton, ImportButton, HelpButton}) w->setVisible(false);
  // The data set's order stands on the tags about to be dropped.
  TableQVW.cursor().setOrder(0);
  TableQVW.disableControls();
  run_.run(TableQVW, ImportRun::Messages::Dbf, [&](const tools::Gauge& gauge) {
    ImportCounts counts = importOlder(TableQVW.table(), *source_, version2_, gauge);
    TableQVW.enableControls();
    return counts;
  });
  source_.reset();
  accept();
}

void TImportOlder::CancelButtonClick() {
  if (!run_.cancelPressed()) QDialog::reject();
}

void TImportOlder::reject() { CancelButtonClick(); }

}  // namespace tools
