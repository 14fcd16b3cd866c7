// "Print Setup": the printer set-up dialog of a printing window. The printer
// by name, its paper size and source, portrait or landscape; choosing
// another printer starts from that printer's defaults. Ok hands the choice
// back to the window's printer settings (and makes the printer the current
// one); Cancel changes nothing.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "printer_settings.h"

namespace print_run {

class TPrinterSetupDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TPrinterSetupDialog(const PrinterSettings& settings, QWidget* parent = nullptr);

  // The settings as the dialog shows them.
  PrinterSettings Settings() const;

  QComboBox *PrinterCombo, *PaperCombo, *SourceCombo;
  QRadioButton *PortraitButton, *LandscapeButton;
  QLabel* PageSizeLabel;
  QPushButton *OkButton, *CancelButton;

 private:
  void printerChosen();
  void fillLists();
  void showPageSize();

  PrinterSettings settings_;
};

// Runs the dialog on `settings`; true (and `settings` changed) on Ok.
bool runPrinterSetup(PrinterSettings& settings, QWidget* parent = nullptr);

}  // namespace print_run
