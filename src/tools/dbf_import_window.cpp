/*
 * Runs the DBF import window through its three steps. Select opens the chosen table as source_ and
 * enables Match. Match makes the automatic guess once per opened file, shows TDBFMatch, keeps the
 * pairs it returns and enables Import only when at least one pair exists. Import runs importDbf
 * through runImport and then closes the source.
 */
#include "dbf_import_window.h"

#include <QFileInfo>
#include <algorithm>

#include "dbf_match_window.h"
#include "import_targets.h"
#include "platform/modal.h"
#include "platform/prompts.h"

namespace tools {

TDBFImport::TDBFImport(data::DataSet& destination, QWidget* parent)
    : TImportWindow(QStringLiteral("TDBFImport"), QStringLiteral("DBF File Import"), QStringLiteral("Select DBF File"),
                    true, parent),
      Destination(destination) {
  connect(SelectButton, &QPushButton::clicked, this, &TDBFImport::SelectButtonClick);
  connect(MatchButton, &QPushButton::clicked, this, &TDBFImport::MatchButtonClick);
  connect(ImportButton, &QPushButton::clicked, this, &TDBFImport::ImportButtonClick);
  resize(460, 140);
}

TDBFImport::~TDBFImport() = default;

// Clears the file, its name and any open table, and leaves Match and Import disabled until another
// file opens.
void TDBFImport::forget() {
  source_.reset();
  path_.clear();
  FileNameLabel->clear();
  MatchButton->setEnabled(false);
  ImportButton->setEnabled(false);
}

void TDBFImport::SelectButtonClick() {
  const std::optional<QString> chosen =
      chooseFile(QStringLiteral("DBF Files (*.DBF *.dbf)"), QStringLiteral("*.dbf"), QStringLiteral("prn"));
  // Cancelling goes on with the file chosen before, read again.
  if (chosen) {
    selectFile(*chosen);
  } else if (!path_.isEmpty()) {
    selectFile(QString(path_));  // a copy: selecting replaces path_
  } else {
    FileNameLabel->setText(QStringLiteral("(none)"));
    MatchButton->setEnabled(false);
  }
}

void TDBFImport::selectFile(const QString& path) {
  // The previous table is closed before the new one opens; if the open fails, forget also clears
  // the path and the label just set.
  source_.reset();
  path_ = path;
  FileNameLabel->setText(path);
  source_ = openSourceTable(path);
  if (!source_) {
    forget();
    return;
  }
  MatchButton->setEnabled(true);
  MatchButton->setFocus();
  ImportButton->setEnabled(false);
  // A new file drops the previous pairs and the guess, so Import stays off until Match is accepted
  // for this file.
  match_.clear();
  guessed_ = false;
}

void TDBFImport::MatchButtonClick() {
  if (!source_) return;
  const std::vector<DbfTarget> targets = dbfTargets(Destination.table());
  // The guess is made only once per file, so opening Match again shows the pairs last accepted,
  // not a fresh guess.
  if (!guessed_) {
    match_ = guessDbfMatch(*source_, targets);
    guessed_ = true;
  }
  TDBFMatch window(*source_, targets, match_, QFileInfo(path_).fileName(), this);
  // Rejecting the match window keeps the earlier pairs and the Import button as they were.
  if (platform::runModal(window) != QDialog::Accepted) return;
  match_ = window.sourceMatch();
  ImportButton->setEnabled(std::any_of(match_.begin(), match_.end(), [](const std::string& m) { return !m.empty(); }));
  if (ImportButton->isEnabled()) ImportButton->setFocus();
}

void TDBFImport::ImportButtonClick() {
  if (!source_) return;
  runImport(Destination, Messages::Dbf,
            [&](xbase::Progress& progress) { return importDbf(Destination.table(), *source_, match_, &progress); });
  // Once the source is closed, Match and Import return at once until a file is selected again.
  source_.reset();
}

}  // namespace tools
