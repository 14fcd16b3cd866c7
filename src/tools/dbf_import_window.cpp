#include "dbf_import_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <algorithm>

#include "dbf_match_window.h"
#include "import_targets.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "xbase/error.h"

namespace tools {

TDBFImport::TDBFImport(data::DataSet& destination, QWidget* parent)
    : QDialog(parent), Destination(destination), run_(nullptr, nullptr, nullptr) {
  setObjectName(QStringLiteral("TDBFImport"));
  setWindowTitle(QStringLiteral("DBF File Import"));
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
  MatchButton = new QPushButton(QStringLiteral("Match Fields"), this);
  ImportButton = new QPushButton(QStringLiteral("Import"), this);
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  for (QPushButton* b : {SelectButton, MatchButton, ImportButton, HelpButton, CancelButton}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  run_ = ImportRun(StatusLabel, Gauge, CancelButton);
  MatchButton->setEnabled(false);
  ImportButton->setEnabled(false);
  connect(SelectButton, &QPushButton::clicked, this, &TDBFImport::SelectButtonClick);
  connect(MatchButton, &QPushButton::clicked, this, &TDBFImport::MatchButtonClick);
  connect(ImportButton, &QPushButton::clicked, this, &TDBFImport::ImportButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TDBFImport::CancelButtonClick);
  connect(HelpButton, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
  resize(460, 140);
  SelectButton->setFocus();
}

TDBFImport::~TDBFImport() = default;

void TDBFImport::forget() {
  source_.reset();
  path_.clear();
  FileNameLabel->clear();
  MatchButton->setEnabled(false);
  ImportButton->setEnabled(false);
}

void TDBFImport::SelectButtonClick() {
  QFileDialog dialog(this, QStringLiteral("Select DBF File"), QDir::currentPath(), QStringLiteral("DBF Files (*.DBF *.dbf)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("prn"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.selectFile(QStringLiteral("*.dbf"));
  const QString dir = QDir::currentPath();
  const bool chosen = platform::runModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  QDir::setCurrent(dir);
  // Cancelling goes on with the file chosen before, read again.
  if (chosen) {
    selectFile(dialog.selectedFiles().first());
  } else if (!path_.isEmpty()) {
    selectFile(QString(path_));  // a copy: selecting replaces path_
  } else {
    FileNameLabel->setText(QStringLiteral("(none)"));
    MatchButton->setEnabled(false);
  }
}

void TDBFImport::selectFile(const QString& path) {
  source_.reset();
  path_ = path;
  FileNameLabel->setText(path);
  const std::string file = path.toLocal8Bit().toStdString();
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
  MatchButton->setEnabled(true);
  MatchButton->setFocus();
  ImportButton->setEnabled(false);
  match_.clear();
  guessed_ = false;
}

void TDBFImport::MatchButtonClick() {
  if (!source_) return;
  const std::vector<DbfTarget> targets = dbfTargets(Destination.table());
  if (!guessed_) {
    match_ = guessDbfMatch(*source_, targets);
    guessed_ = true;
  }
  TDBFMatch window(*source_, targets, match_, QFileInfo(path_).fileName(), this);
  if (platform::runModal(window) != QDialog::Accepted) return;
  match_ = window.sourceMatch();
  ImportButton->setEnabled(std::any_of(match_.begin(), match_.end(), [](const std::string& m) { return !m.empty(); }));
  if (ImportButton->isEnabled()) ImportButton->setFocus();
}

void TDBFImport::ImportButtonClick() {
  if (!source_) return;
  for (QWidget* w : {SelectButton, MatchButton, ImportButton, HelpButton}) w->setVisible(false);
  Destination.disableControls();
  run_.run(Destination, ImportRun::Messages::Dbf, [&](const tools::Gauge& gauge) {
    ImportCounts counts = importDbf(Destination.table(), *source_, match_, gauge);
    Destination.enableControls();
    return counts;
  });
  source_.reset();
  accept();
}

void TDBFImport::CancelButtonClick() {
  if (!run_.cancelPressed()) QDialog::reject();
}

void TDBFImport::reject() { CancelButtonClick(); }

}  // namespace tools
