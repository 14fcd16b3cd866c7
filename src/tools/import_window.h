// The frame the import windows share: the chosen file's name, the status
// line and gauge, the row of buttons ("Select ... File", "Match Fields" for
// the imports that pair fields, "Import", "Help", "Cancel"), the file dialog,
// and the run itself, during which only "Cancel" stays and presses stop it.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>

#include "data/data_set.h"
#include "import_progress.h"

namespace tools {

class TImportWindow : public QDialog {
  Q_OBJECT

 public:
  QLabel *FileNameLabel, *StatusLabel;
  QPushButton *SelectButton, *MatchButton, *ImportButton, *HelpButton, *CancelButton;  // MatchButton may be null
  QProgressBar* Gauge;

 public slots:
  void CancelButtonClick();

 protected:
  // `selectCaption` names the select button and its file dialog.
  TImportWindow(const QString& objectName, const QString& title, const QString& selectCaption, bool withMatch,
                QWidget* parent);

  // The window's rows: the file name first, then the status line, the gauge
  // and the buttons; a window adds its own rows with insertRow.
  QVBoxLayout* rows() const { return rows_; }

  // The file dialog over the current folder, which it leaves as it was;
  // nothing when the user cancels. `name` starts the name box;
  // `defaultSuffix` is added to a name typed without one.
  std::optional<QString> chooseFile(const QString& filter, const QString& name, const QString& defaultSuffix);

  // The source table chosen, open read-only; null, after saying why, when
  // it cannot be opened or holds no records.
  static std::unique_ptr<xbase::Table> openSourceTable(const QString& path);

  // The import: the buttons but "Cancel" go, `dataSet`'s controls are
  // disabled while `loop` runs, then the window closes.
  void runImport(data::DataSet& dataSet, ImportRun::Messages messages,
                 const std::function<ImportCounts(const tools::Gauge&)>& loop);

  void reject() override;  // Escape and the close box behave as "Cancel"

 private:
  QVBoxLayout* rows_;
  QString selectCaption_;
  ImportRun run_;
};

}  // namespace tools
