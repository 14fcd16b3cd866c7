// The frame the import windows share, a task window: the chosen file's
// name, the status line and gauge, the row of buttons ("Select ... File",
// "Match Fields" for the imports that pair fields, "Import", "Help",
// "Cancel", Return pressing the next step's), the file dialog, and the run itself: the import with the gauge
// moving (only "Cancel" stays, and a press stops it without asking), the
// closing message, then the rebuild of the 26 tags, which "Cancel" cannot stop.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "data/data_set.h"
#include "import_run.h"
#include "platform/task_window.h"

namespace tools {

class TImportWindow : public platform::TaskWindow {
  Q_OBJECT

 public:
  QLabel* FileNameLabel;
  QPushButton *SelectButton, *MatchButton, *ImportButton, *HelpButton;  // MatchButton may be null

  enum class Messages { Ascii, Dbf };

 protected:
  // `selectCaption` names the select button and its file dialog.
  TImportWindow(const QString& objectName, const QString& title, const QString& selectCaption, bool withMatch,
                QWidget* parent);

  // The file dialog, opening in the folder a file was last imported from
  // (kept in the settings; the current folder the first time), which it
  // remembers; the current folder is left as it was. Nothing when the user
  // cancels. `name` starts the name box; `defaultSuffix` is added to a name
  // typed without one.
  std::optional<QString> chooseFile(const QString& filter, const QString& name, const QString& defaultSuffix);

  // The source table chosen, open read-only; null, after saying why, when
  // it cannot be opened or holds no records.
  static std::unique_ptr<xbase::Table> openSourceTable(const QString& path);

  // The import: the buttons but "Cancel" go and `dataSet`'s controls are
  // disabled; the index of its table is dropped and `loop` runs
  // ("Importing records"); the closing message follows (the DBF imports say
  // "Unknown error while importing." first after a failure), then
  // "Rebuilding Indexes " with "Cancel" hidden while the 26 tags are built;
  // then the window closes. After a failed write the table is opened again
  // first, so that the tags are built over the records the file really holds.
  void runImport(data::DataSet& dataSet, Messages messages,
                 const std::function<ImportCounts(xbase::Progress&)>& loop);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Return presses the next step's button: "Import" once it is enabled,
  // else "Match Fields", else the select button.
  void followSteps();

  QString selectCaption_;
};

// Where the import file dialogs remember their folder: section and key of the settings.
inline constexpr const char* kImportSection = "Import";
inline constexpr const char* kLastImportFolderKey = "LastImportFolder";

}  // namespace tools
