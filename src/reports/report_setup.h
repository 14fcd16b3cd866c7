// TReportSetup, the "Print Report" window: the "Built In Reports" tab (the
// four reports, the title, "Print Memo" and "Print Codes"), the "Report
// Designer" tab (the list of user reports with Modify, New, Delete and
// Clone), what to print, and Print, Preview, Printer Setup and Ok, which
// hand the run to report_run.h. The main window has it open REPORT.DBF
// (OpenReports) before showing it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdint>

#include "data/data_set.h"
#include "print_run/layout_list.h"
#include "print_run/what_to_print.h"
#include "report_record.h"
#include "xbase/environment.h"

namespace reports {

class TReportSetup : public QDialog {
  Q_OBJECT

 public:
  explicit TReportSetup(data::DataSet& addresses, QWidget* parent = nullptr);

  // Opens REPORT.DBF (creating it when missing): rows not deleted, first
  // index order, first row; false, with the message shown, when it cannot.
  bool OpenReports();
  // With a user filter "Records matching filter" is checked; without one it
  // is off and "All records" checked.
  void OfferFilter(bool filterSet);
  data::DataSet& ReportTable() { return reports_; }
  QStringList Reports() const { return rows_.descriptions(); }
  void SetCurrentReport(int row) { ReportGrid->setCurrentCell(row, 0); }
  // The settings a new report takes its borders from: the last report loaded.
  const TReportRecord& LastSettings() const { return last_; }

  QTabWidget* PageControl;
  QListWidget* ReportList;
  QLineEdit* ReportTitle;
  QCheckBox *cbPrintMemo, *cbPrintCodes;
  QTableWidget* ReportGrid;
  QPushButton *ModifyButton, *NewButton, *DeleteButton, *CloneButton;
  QGroupBox* WhatToPrintBox;
  QRadioButton *rbQAll, *rbQFilter, *rbQCurrent;
  QCheckBox *cbStartFromCurrent, *cbOneRecordPerPage;
  QPushButton *PrintButton, *PreviewButton, *PrinterSetupButton, *OkButton, *HelpButton;

 public slots:
  void SetReportButtons();
  void ReportListClick();
  void ModifyButtonClick();
  void NewButtonClick();
  void DeleteButtonClick();
  void CloneButtonClick();
  void PrintNowClick();
  void PreviewButtonClick();
  void PrinterSetupButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  print_run::WhatToPrint whatToPrint_;  // the controls of WhatToPrintBox, with their record choice
  void fillList(uint32_t keepRecno);
  bool currentRow();  // the table on the grid's current row; false when there is none
  void design(bool isNew);
  void print(bool printing);

  data::DataSet& addresses_;
  xbase::Environment env_;
  data::DataSet reports_{env_};
  print_run::LayoutList rows_;
  TReportRecord last_;
};

}  // namespace reports
