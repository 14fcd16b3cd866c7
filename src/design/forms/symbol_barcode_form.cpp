/*
 * Edits a Code 128 or QR code element: whether the symbol carries a fixed text, a record field or,
 * for QR only, the record's vCard. The element's kind decides the title and which of the vCard
 * choice and the text-under-bars box are shown. UpdateControls runs on each change, enabling the
 * matching input and writing either Problem's message or a line saying what each label carries.
 * accept refuses what Problem reports, and ApplyTo copies the entries back into an element that
 * must outlive the dialog.
 */
#include "symbol_barcode_form.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "design/elements/symbol_element.h"
#include "platform/prompts.h"

namespace design {

TSymbolBarcodeForm::TSymbolBarcodeForm(const TGSymbolBarCode& b, QWidget* parent) : QDialog(parent), barcode_(b) {
  const bool linear = b.Kind() == SymbolKind::Code128;
  setObjectName(QStringLiteral("TSymbolBarcodeForm"));
  setWindowTitle(linear ? QStringLiteral("Code 128 Barcode") : QStringLiteral("QR Code"));
  auto* layout = new QVBoxLayout(this);
  FixedText = new QRadioButton(QStringLiteral("&Fixed text:"), this);
  TextEdit = new QLineEdit(b.Text(), this);
  TextEdit->setObjectName(QStringLiteral("TextEdit"));
  RecordField = new QRadioButton(QStringLiteral("&Database field:"), this);
  FieldCombo = new QComboBox(this);
  FieldCombo->setObjectName(QStringLiteral("FieldCombo"));
  // Only stored, visible character, numeric and date fields with a non-negative tag are offered.
  if (b.Panel())
    for (const DataField& f : b.Panel()->dataFields())
      if ((f.type == 'C' || f.type == 'N' || f.type == 'D') && f.tag >= 0 && f.visible && !f.calculated)
        FieldCombo->addItem(f.label.isEmpty() ? QString::fromStdString(f.name) : f.label, QString::fromStdString(f.name));
  const int current = FieldCombo->findData(b.DataFieldName());
  // If the stored field is not listed, the combo keeps its first item, which Qt makes current when
  // the first item is added, so an index below zero occurs only with no fields at all.
  if (current >= 0) FieldCombo->setCurrentIndex(current);
  RecordCard = new QRadioButton(QStringLiteral("The record's &vCard (name, address, phone, email)"), this);
  RecordCard->setVisible(!linear);
  HumanReadable = new QCheckBox(QStringLiteral("&Print the text under the bars"), this);
  HumanReadable->setChecked(b.HumanReadable());
  HumanReadable->setVisible(linear);
  Preview = new QLabel(this);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setWordWrap(true);
  Preview->setMinimumWidth(320);
  auto* grid = new QFormLayout;
  grid->addRow(FixedText, TextEdit);
  grid->addRow(RecordField, FieldCombo);
  layout->addLayout(grid);
  layout->addWidget(RecordCard);
  layout->addWidget(HumanReadable);
  layout->addWidget(Preview);
  Buttons = addFormButtons(*this, *layout, 40003);
  (b.Source() == SymbolSource::Field ? RecordField : b.Source() == SymbolSource::VCard && !linear ? RecordCard
                                                                                                   : FixedText)
      ->setChecked(true);
  // The buttons share the dialog as their parent, so they are mutually exclusive; a change of
  // choice fires toggled twice, once off and once on, and the preview simply updates twice.
  for (QRadioButton* r : {FixedText, RecordField, RecordCard})
    connect(r, &QRadioButton::toggled, this, &TSymbolBarcodeForm::UpdateControls);
  connect(TextEdit, &QLineEdit::textChanged, this, &TSymbolBarcodeForm::UpdateControls);
  connect(FieldCombo, &QComboBox::currentIndexChanged, this, &TSymbolBarcodeForm::UpdateControls);
  UpdateControls();
}

void TSymbolBarcodeForm::UpdateControls() {
  TextEdit->setEnabled(FixedText->isChecked());
  FieldCombo->setEnabled(RecordField->isChecked());
  const QString problem = Problem();
  if (!problem.isEmpty()) {
    Preview->setText(problem);
    return;
  }
  if (FixedText->isChecked()) Preview->setText(QStringLiteral("Every label carries: ") + TextEdit->text());
  else if (RecordField->isChecked())
    Preview->setText(QStringLiteral("Each label carries its record's ") + FieldCombo->currentText() +
                     QStringLiteral("; records with an empty one get no symbol."));
  else Preview->setText(QStringLiteral("Each label carries its record's card, for a phone's address book."));
}

QString TSymbolBarcodeForm::Problem() const {
  if (FixedText->isChecked()) {
    std::string why;
    // An empty text is refused before encoding is tried, and the encoder's own reason is passed
    // on.
    if (TextEdit->text().isEmpty()) return QStringLiteral("Type the text the symbol carries.");
    if (!encodeSymbol(barcode_.Kind(), TextEdit->text().toStdString(), &why))
      return QStringLiteral("This text cannot be put in the symbol: ") + QString::fromStdString(why);
  }
  // The vCard choice has no problem to report.
  if (RecordField->isChecked() && FieldCombo->currentIndex() < 0) return QStringLiteral("Choose the field the symbol carries.");
  return {};
}

void TSymbolBarcodeForm::accept() {
  const QString problem = Problem();
  if (!problem.isEmpty()) {
    platform::prompts().info(problem.toStdString());
    return;
  }
  QDialog::accept();
}

void TSymbolBarcodeForm::ApplyTo(TGSymbolBarCode& b) const {
  // The vCard source applies only when RecordCard is checked, and it is hidden for Code 128, so
  // Code 128 never gets VCard here.
  b.SetSource(RecordField->isChecked() ? SymbolSource::Field
              : RecordCard->isChecked() ? SymbolSource::VCard
                                        : SymbolSource::Text);
  // The fixed text is kept even when another source is chosen, so switching back restores it.
  b.SetText(TextEdit->text());
  if (FieldCombo->currentIndex() >= 0) {
    b.SetDataFieldName(FieldCombo->currentData().toString());
    // The stored description is the combo's text, which is the DBF name when the field has no
    // label.
    b.SetDataFieldDescript(FieldCombo->currentText());
  }
  b.SetHumanReadable(HumanReadable->isChecked());
}

}  // namespace design
