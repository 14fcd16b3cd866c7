// TCopyOut, "Copy Records Out": copies the records of the main window's view
// (filter and order in force) to a new DBF file, a comma-delimited text file
// or a vCard file. A task window: its status line ("Copying to " + path)
// and gauge show while the copy runs, and "Cancel" asks before it stops it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "copy_out.h"
#include "data/data_set.h"
#include "platform/task_window.h"

namespace tools {

class TCopyOut : public platform::TaskWindow {
  Q_OBJECT

 public:
  TCopyOut(data::DataSet& table, QWidget* parent = nullptr);

  QRadioButton *DbfOption, *AsciiOption, *VCardOption;
  QCheckBox* HeadingsBox;  // "First line holds column names" (text only, off at first)
  QComboBox* EncodingBox;  // the text file's characters: Windows (as stored) or UTF-8, remembered
  QLabel* FileNameLabel;
  QPushButton *SaveAsButton, *HelpButton;

  data::DataSet& TableQVW;

  // Runs the checks and the copy for a name the save dialog returned.
  void copyTo(const QString& path);
  const CopyCounts& counts() const { return counts_; }
  TextEncoding encoding() const;

 public slots:
  void SaveAsButtonClick();

 private:
  CopyCounts counts_;
};

}  // namespace tools
