// TCalibrateDialog, "Printer Calibration": prints or previews the
// calibration sheet and keeps the offsets the user measured on it for the
// printer, in inches or millimetres as the user prefers. Print Labels and
// Print Envelope both offer it: the offsets are the printer's, whatever it
// prints.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeF>

#include "printer_offsets.h"

namespace print_run {

class TCalibrateDialog : public QDialog {
  Q_OBJECT

 public:
  // `paper`: the sheet's paper in inches, as the window's runs print (empty: Letter).
  TCalibrateDialog(const QString& printer, QSizeF paper, QWidget* parent = nullptr);

  // The offsets as typed, in inches (after OK: as kept).
  PrinterOffset Offset() const { return offset_; }
  const QString& Printer() const { return printer_; }
  QSizeF Paper() const { return paper_; }

  QLabel* PrinterCaption;
  QRadioButton *rbInches, *rbMillimeters;
  QLineEdit *HorizontalEdit, *VerticalEdit;
  QPushButton *PrintSheetButton, *PreviewSheetButton, *OkButton, *CancelButton;

 public slots:
  void OkButtonClick();
  void UnitsClick();

 private:
  bool readOffsets(PrinterOffset& offset) const;  // false: a message has been shown
  void showOffsets(const PrinterOffset& offset);

  QString printer_;
  QSizeF paper_;
  PrinterOffset offset_;
  bool mm_ = false;
};

}  // namespace print_run
