// TCalibrateDialog, "Printer Calibration": prints or previews the
// calibration sheet and keeps the offsets the user measured on it for the
// printer, in inches or millimetres as the user prefers.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "label_stock.h"
#include "print_run/printer_offsets.h"

namespace labels {

class TCalibrateDialog : public QDialog {
  Q_OBJECT

 public:
  TCalibrateDialog(const QString& printer, const LabelStock& stock, QWidget* parent = nullptr);

  // The offsets as typed, in inches (after OK: as kept).
  print_run::PrinterOffset Offset() const { return offset_; }

  QLabel* PrinterCaption;
  QRadioButton *rbInches, *rbMillimeters;
  QLineEdit *HorizontalEdit, *VerticalEdit;
  QPushButton *PrintSheetButton, *PreviewSheetButton, *OkButton, *CancelButton;

 public slots:
  void OkButtonClick();
  void UnitsClick();

 private:
  bool readOffsets(print_run::PrinterOffset& offset) const;  // false: a message has been shown
  void showOffsets(const print_run::PrinterOffset& offset);

  QString printer_;
  LabelStock stock_;
  print_run::PrinterOffset offset_;
  bool mm_ = false;
};

}  // namespace labels
