// "Count Zip Codes" (TCountZipCodes): counts the ZIP codes of the records in
// view as soon as it is shown ("Cancel" asks "Cancel Count?"), then offers
// "Print", "Preview", "Printer Setup" and "Ok"; the report is TZipReport
// (zip_report.h).
#pragma once

#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

#include "data/data_set.h"
#include "platform/task_window.h"

namespace maintenance {

class TCountZipCodes : public platform::TaskWindow {
  Q_OBJECT

 public:
  explicit TCountZipCodes(data::DataSet& dataSet, QWidget* parent = nullptr);

  QLabel* TopLabel;
  QWidget* ButtonBar;
  QPushButton *PrintButton, *PreviewButton, *SetupButton, *OkButton, *HelpButton;

  bool finished() const { return finished_; }
  const std::vector<std::string>& lines() const { return lines_; }

 public slots:
  void PrintButtonClick();
  void PreviewButtonClick();
  void SetupButtonClick();

 protected:
  void firstShown() override;
  void idleCancel() override { accept(); }

 private:
  // DoTheSort: counts, keeping the address file's order and record.
  void DoTheSort();
  void report(bool printing);

  data::DataSet& dataSet_;
  std::vector<std::string> lines_;
  bool finished_ = false;
};

}  // namespace maintenance
