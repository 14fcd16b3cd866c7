// TAsciiImport, "ASCII File Import": choosing a delimited text file (or a
// vCard file), matching its columns to address fields (TAsciiMatch; a file
// whose first line holds headings comes matched, the box ticked by itself,
// and the columns nothing is imported from are listed), and the
// import with its gauge, its cancel and the rebuild of the 26 tags. Works on
// its own data set, `Destination`, which the main window has opened
// exclusively on the address file.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>

#include "ascii_import.h"
#include "import_window.h"

namespace tools {

class TAsciiImport : public TImportWindow {
  Q_OBJECT

 public:
  explicit TAsciiImport(data::DataSet& destination, QWidget* parent = nullptr);

  QLabel* ColumnCountLabel;
  QCheckBox* HeaderBox;       // "First line holds column names"
  QComboBox* DelimiterBox;    // comma, semicolon, tab
  QComboBox* EncodingBox;     // Windows-1252 or UTF-8 (UTF-16 shown for such a vCard)
  QLabel* UnmatchedLabel;     // the columns nothing will be imported from
  QScrollArea* UnmatchedBox;  // holds it, a few lines high, scrolling the rest

  data::DataSet& Destination;

  // Chooses and scans a file as the open dialog would (tests and the dialog itself).
  void selectFile(const QString& path);
  const AsciiScan& scan() const { return scan_; }
  std::vector<std::string> columnFields() const { return fieldsOf(plan_); }
  const ImportPlan& plan() const { return plan_; }
  std::vector<TargetField> targets() const;

 public slots:
  void SelectButtonClick();
  void MatchButtonClick();
  void ImportButtonClick();

 private:
  void rescan();
  void formatChanged();
  void planChanged();

  QString path_;
  AsciiFormat format_;
  AsciiScan scan_;
  ImportPlan plan_;
  bool settingFormat_ = false;
};

}  // namespace tools
