// TPrintCurrentRecord, the "Print Current Record" window: a check box for
// each field the printout can hold (all checked at first), "All" to set
// them together, and Print, Preview and Printer Setup, which hand the
// printout of the current record to report_run.h.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <array>

#include "single_record.h"

namespace data {
class DataSet;
}

namespace reports {

class TPrintCurrentRecord : public QDialog {
  Q_OBJECT

 public:
  explicit TPrintCurrentRecord(data::DataSet& addresses, QWidget* parent = nullptr);

  std::array<bool, kRecordFields> Chosen() const;

  std::array<QCheckBox*, kRecordFields> FieldChecks;  // by recordFields()
  QCheckBox* AllCheck;
  QPushButton *CancelButton, *PrintNowButton, *PreviewButton, *PrinterSetupButton, *HelpButton;

 public slots:
  void AllClick();
  void PrintNowClick();
  void PreviewbuttonClick();

 private:
  void DoPrint(bool printing);
  data::DataSet& addresses_;
};

}  // namespace reports
