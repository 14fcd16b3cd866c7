// TCopyOut, "Copy Records Out": copies the records of the main window's view
// (filter and order in force) to a new DBF file, a comma-delimited text file
// or a vCard file, with a gauge and a cancel that asks first.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "copy_out.h"
#include "data/data_set.h"

namespace tools {

class TCopyOut : public QDialog {
  Q_OBJECT

 public:
  TCopyOut(data::DataSet& table, QWidget* parent = nullptr);

  QRadioButton *DbfOption, *AsciiOption, *VCardOption;
  QLabel *FileNameLabel, *ProgressLabel;
  QWidget* ProgressPanel;
  QProgressBar* Gauge;
  QPushButton *SaveAsButton, *HelpButton, *CancelButton;

  data::DataSet& TableQVW;

  // Runs the checks and the copy for a name the save dialog returned.
  void copyTo(const QString& path);
  const CopyCounts& counts() const { return counts_; }

 public slots:
  void SaveAsButtonClick();
  void CancelButtonClick();

 protected:
  void reject() override;

 private:
  bool copying_ = false;
  bool cancelRequested_ = false;
  CopyCounts counts_;
};

}  // namespace tools
