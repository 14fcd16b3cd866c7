// TLabelSetupScreen, the "Print Labels" window: the list of label layouts
// with Modify / New / Delete / Clone, what to print, the printer, and Print
// and Preview, which hand the run to the print loop (label_run.h). The main
// window has it open LABEL.DBF (OpenLayouts) and says whether there is a
// filter to offer (OfferFilter) before showing it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/data_set.h"
#include "design/panel_kinds.h"
#include "print_run/layout_list.h"
#include "print_run/what_to_print.h"
#include "label_stock.h"
#include "xbase/environment.h"

namespace design {
class DataSetRecords;
}

namespace labels {

class TLabelSetupScreen : public QDialog {
  Q_OBJECT

 public:
  explicit TLabelSetupScreen(data::DataSet& addresses, QWidget* parent = nullptr);
  ~TLabelSetupScreen() override;

  // LABEL.DBF, opened by OpenLayouts with the query "not DELETED()".
  data::DataSet& LabelTable() { return labels_; }
  // Opens LABEL.DBF (creating it when missing) on its first layout in
  // description order; false, with the message shown, when it cannot.
  bool OpenLayouts();
  // Whether a filter is in force: "Records matching filter" is offered and
  // checked only then, "All records" otherwise.
  void OfferFilter(bool filterInForce);
  // Fills the list from the table, loads the current row, shows the current
  // printer and removes a presort list left from before (also run when shown).
  void FormShow();
  // The layouts in the list, as shown.
  QStringList Layouts() const;
  int CurrentLayout() const { return LayoutGrid->currentRow(); }
  void SetCurrentLayout(int row);
  const LabelStock& Stock() const { return stock_; }
  std::vector<bool>& PositionMask() { return mask_; }
  bool PresortDone() const { return presortDone_; }

  QTableWidget* LayoutGrid;
  QLineEdit *SheetNameText, *LabelHeightText, *LabelWidthText, *AcrossText, *DownText, *PaperSizeText,
      *PaperWidthText, *PaperHeightText;
  QPushButton *ModifyButton, *NewButton, *DeleteButton, *CloneButton;
  QGroupBox *WhatToPrintBox, *PrinterBox;
  QRadioButton *rbQAll, *rbQFilter, *rbQCurrent;
  QCheckBox *cbStartFromCurrent, *cbPresort;
  QComboBox* PrinterCombo;
  QPushButton *CalibrateButton, *PrintButton, *PreviewButton, *OkButton;

 public slots:
  void ModifyButtonClick();
  void NewButtonClick();
  void DeleteButtonClick();
  void CloneButtonClick();
  void PrintButtonClick();
  void PreviewButtonClick();
  void CalibrateButtonClick();
  void PrinterComboChange(int index);
  void SelectionClick();  // a "What to Print" choice changed

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  print_run::WhatToPrint whatToPrint_;  // the controls of WhatToPrintBox, with their record choice
  void fillList(uint32_t keepRecno);
  void loadCurrentRow();
  void showFacts();
  void updateButtons();
  void selectCurrentPrinter();
  void run(bool printing);

  data::DataSet& addresses_;
  xbase::Environment env_;
  data::DataSet labels_{env_};
  print_run::LayoutList rows_;  // the grid's rows
  LabelStock stock_;
  bool newLayout_ = false;
  std::vector<bool> mask_;    // label positions of a sheet, across x down
  bool presortDone_ = false;  // a completed presort since the selection last changed
  bool shown_ = false;
};

}  // namespace labels
