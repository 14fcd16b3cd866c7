// TAsciiImport, "ASCII File Import": choosing a delimited text file (or a
// vCard file), matching its columns to address fields (TAsciiMatch), and the
// import with its gauge, its cancel and the rebuild of the 26 tags. Works on
// its own data set, `Destination`, which the main window has opened
// exclusively on the address file.
#pragma once

#include <QCheckBox>
#include <QComboBox>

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
  QComboBox* EncodingBox;     // Windows-1252 or UTF-8

  data::DataSet& Destination;

  // Chooses and scans a file as the open dialog would (tests and the dialog itself).
  void selectFile(const QString& path);
  const AsciiScan& scan() const { return scan_; }
  const std::vector<std::string>& columnFields() const { return columnFields_; }
  std::vector<TargetField> targets() const;

 public slots:
  void SelectButtonClick();
  void MatchButtonClick();
  void ImportButtonClick();

 private:
  void rescan();
  void formatChanged();

  QString path_;
  AsciiFormat format_;
  AsciiScan scan_;
  std::vector<std::string> columnFields_;
  bool settingFormat_ = false;
};

}  // namespace tools
