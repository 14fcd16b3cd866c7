// "Barcode": the Code 128 and QR code elements' dialog. What the symbol
// carries (a fixed text, a field of the record, or for a QR code the
// record's vCard), the text under a Code 128's bars, and a preview line
// saying what the current record gives; a fixed text the symbology cannot
// carry is refused with the reason.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "design/forms/form_support.h"

namespace design {

class TGSymbolBarCode;

class TSymbolBarcodeForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSymbolBarcodeForm(const TGSymbolBarCode& barcode, QWidget* parent = nullptr);

  QRadioButton *FixedText, *RecordField, *RecordCard;
  QLineEdit* TextEdit;
  QComboBox* FieldCombo;  // the record's character fields by description; DBF names as item data
  QCheckBox* HumanReadable;
  QLabel* Preview;
  FormButtons Buttons;

  // The first problem of the entries ("" when they are right).
  QString Problem() const;
  void ApplyTo(TGSymbolBarCode& barcode) const;

 public slots:
  void accept() override;

 private:
  void UpdateControls();

  const TGSymbolBarCode& barcode_;
};

}  // namespace design
