#include "import_older_window.h"

#include "dbf_import.h"
#include "platform/prompts.h"

namespace tools {

// The window is titled for 1.x or 2.x. Import starts disabled until a file passes selectFile.
TImportOlder::TImportOlder(data::DataSet& table, bool version2, QWidget* parent)
    : TImportWindow(QStringLiteral("TImportOlder"),
                    version2 ? QStringLiteral("Import Quillvane 2.x DBF") : QStringLiteral("Import Quillvane 1.x DBF"),
                    QStringLiteral("Select DBF File"), false, parent),
      TableQVW(table),
      version2_(version2) {
  connect(SelectButton, &QPushButton::clicked, this, &TImportOlder::SelectButtonClick);
  connect(ImportButton, &QPushButton::clicked, this, &TImportOlder::ImportButtonClick);
  resize(460, 140);
}

TImportOlder::~TImportOlder() = default;

void TImportOlder::forget() {
  source_.reset();
  path_.clear();
  FileNameLabel->clear();
  ImportButton->setEnabled(false);
}

void TImportOlder::SelectButtonClick() {
  // Cancelling goes on with the file chosen before, if any.
  if (const std::optional<QString> chosen =
          chooseFile(QStringLiteral("DBF Files (*.dbf *.DBF)"), QStringLiteral("*.dbf"), QString()))
    selectFile(*chosen);
}

void TImportOlder::selectFile(const QString& path) {
  source_.reset();
  const std::string file = path.toLocal8Bit().toStdString();
  // Compares names case-blind with the open file's path, so choosing the open file itself is
  // refused.
  if (path.toUpper() == QString::fromStdString(TableQVW.path()).toUpper()) {
    platform::prompts().info("Cannot import a file to itself");
    forget();
    return;
  }
  path_ = path;
  FileNameLabel->setText(path);
  // Import is enabled before the open; a failed open or a missing older field calls forget, which
  // disables it again.
  ImportButton->setEnabled(true);
  source_ = openSourceTable(path);
  if (!source_) {
    forget();
    return;
  }
  // missingOlderField reports a field the chosen version's layout needs and the source lacks.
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
  // The data set's order stands on the tags about to be dropped.
  TableQVW.cursor().setOrder(0);
  runImport(TableQVW, Messages::Dbf, [&](xbase::Progress& progress) {
    return importOlder(TableQVW.table(), *source_, version2_, &progress);
  });
  // After an import the source is closed; pressing Import again does nothing until a file is
  // chosen anew.
  source_.reset();
}

}  // namespace tools
