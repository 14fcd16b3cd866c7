// "Intelligent Mail Barcode": the barcode element's dialog. The tracking
// code's identifiers, where the serial number comes from (a record field,
// the record number, a counter with its first number), which routing code
// the record gives, and the readable line; it says which routing form the
// current record prints (or that it prints no barcode, when its serial
// number cannot be made), and refuses identifiers that are not digits of
// the right length with a message naming the field.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "design/forms/form_support.h"

namespace design {

class TGIntelligentMailBarCode;

class TIntelligentMailForm : public QDialog {
  Q_OBJECT

 public:
  explicit TIntelligentMailForm(const TGIntelligentMailBarCode& barcode, QWidget* parent = nullptr);

  QLineEdit *BarcodeIdentifier, *ServiceType, *MailerIdentifier;
  QComboBox* SerialSource;  // "Record field", "Record number", "Counter", in ImbSerialSource order
  QComboBox* SerialField;   // the record's stored text and number fields by description; their DBF names as item data
  QSpinBox* SerialStart;
  QComboBox* RoutingCode;   // in ImbRouting order
  QCheckBox* HumanReadable;
  QLabel* RoutingPreview;   // what the current record prints
  FormButtons Buttons;

  // The first problem of the entries ("" when they are right).
  QString Problem() const;
  // Copies the entries into the barcode.
  void ApplyTo(TGIntelligentMailBarCode& barcode) const;

 public slots:
  // Refuses wrong entries with a message and keeps the dialog open.
  void accept() override;

 private:
  void UpdatePreview();
  void UpdateSerialControls();
  // Why the current record gets no serial number ("" when it gets one).
  QString RecordSerialProblem() const;

  const TGIntelligentMailBarCode& barcode_;
  std::string zip_, street_;
};

}  // namespace design
