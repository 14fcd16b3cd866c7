/*
 * Edits an Intelligent Mail barcode element: the identifiers, where the serial number comes from,
 * and the routing code. Each combo index is cast straight to its enum, so the item order must
 * follow ImbSerialSource and ImbRouting. The dialog keeps a reference to the barcode, which must
 * outlive it, and reads the current record's ZIP Code and address once when it opens.
 * UpdatePreview reruns on every change that alters what the record prints, and accept lets the
 * dialog close only when Problem finds nothing. ApplyTo writes the entries back and is for the
 * caller to call after Ok.
 */
#include "intelligent_mail_form.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "design/elements/imail_element.h"
#include "platform/ansi_text.h"
#include "platform/prompts.h"

namespace design {

namespace {

// The entries are trimmed and turned into file bytes before the checks that work on std::string.
std::string fileText(const QString& s) { return platform::toFileText(s.trimmed()); }

// Names the routing form for the preview sentence; a value outside the four gives an empty name.
QString routingName(ImbRouting form) {
  switch (form) {
    case ImbRouting::None: return QStringLiteral("no routing code");
    case ImbRouting::FiveDigit: return QStringLiteral("the 5-digit ZIP Code");
    case ImbRouting::NineDigit: return QStringLiteral("ZIP+4");
    case ImbRouting::ElevenDigit: return QStringLiteral("ZIP+4 and delivery point");
  }
  return {};
}

}  // namespace

TIntelligentMailForm::TIntelligentMailForm(const TGIntelligentMailBarCode& barcode, QWidget* parent)
    : QDialog(parent), barcode_(barcode) {
  setObjectName(QStringLiteral("TIntelligentMailForm"));
  setWindowTitle(QStringLiteral("Intelligent Mail Barcode"));
  BarcodeIdentifier = new QLineEdit(barcode.BarcodeIdentifier(), this);
  // These lengths only limit typing; Problem checks the digits themselves.
  BarcodeIdentifier->setMaxLength(2);
  ServiceType = new QLineEdit(barcode.ServiceType(), this);
  ServiceType->setMaxLength(3);
  MailerIdentifier = new QLineEdit(barcode.MailerIdentifier(), this);
  MailerIdentifier->setMaxLength(9);
  SerialSource = new QComboBox(this);
  SerialSource->addItems({QStringLiteral("Record field"), QStringLiteral("Record number"), QStringLiteral("Counter")});
  SerialSource->setCurrentIndex(int(barcode.SerialSource()));
  SerialField = new QComboBox(this);
  // Fields a serial number can be kept in: stored text and number fields.
  int chosen = -1;
  if (barcode.Panel())
    for (const DataField& f : barcode.Panel()->dataFields()) {
      // Only stored fields qualify: character or numeric, visible, not calculated, and with a
      // non-negative tag.
      if ((f.type != 'C' && f.type != 'N') || f.calculated || f.tag < 0 || !f.visible) continue;
      SerialField->addItem(f.label, QString::fromStdString(f.name));
      if (QString::fromStdString(f.name) == barcode.SerialField()) chosen = SerialField->count() - 1;
    }
  // An index of -1 leaves the combo blank even when it has items, so a field is never picked
  // silently.
  SerialField->setCurrentIndex(chosen);  // none until the user picks one
  SerialStart = new QSpinBox(this);
  // The counter's first number may have up to nine digits.
  SerialStart->setRange(0, 999999999);
  SerialStart->setValue(barcode.SerialStart());
  RoutingCode = new QComboBox(this);
  RoutingCode->addItems({QStringLiteral("None"), QStringLiteral("5-digit ZIP Code"), QStringLiteral("ZIP+4"),
                         QStringLiteral("ZIP+4 and delivery point")});
  RoutingCode->setCurrentIndex(int(barcode.RoutingCode()));
  HumanReadable = new QCheckBox(QStringLiteral("Print the digits below the bars"), this);
  HumanReadable->setChecked(barcode.HumanReadable());
  RoutingPreview = new QLabel(this);
  RoutingPreview->setWordWrap(true);

  // The record's own texts, so the preview follows the routing choice.
  if (barcode.Panel()) {
    // A missing field reads as empty text; these values are taken once and do not follow later
    // edits of the record.
    zip_ = barcode.Panel()->fieldText(platform::toFileText(barcode.ZipCodeField())).value_or(std::string());
    street_ = barcode.Panel()->fieldText(platform::toFileText(barcode.AddressField())).value_or(std::string());
  }

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Barcode identifier"), BarcodeIdentifier);
  form->addRow(QStringLiteral("Service type"), ServiceType);
  form->addRow(QStringLiteral("Mailer identifier"), MailerIdentifier);
  form->addRow(QStringLiteral("Serial number from"), SerialSource);
  form->addRow(QStringLiteral("Serial number field"), SerialField);
  form->addRow(QStringLiteral("Counter starts at"), SerialStart);
  form->addRow(QStringLiteral("Routing code"), RoutingCode);
  form->addRow(QString(), HumanReadable);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(RoutingPreview);
  Buttons = addFormButtons(*this, *layout, 40017);

  // The connections are made after the initial values are set, so setting them up runs no slot;
  // the two calls at the end do that work once.
  connect(RoutingCode, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
  connect(SerialSource, &QComboBox::currentIndexChanged, this, [this] {
    UpdateSerialControls();
    UpdatePreview();
  });
  connect(SerialField, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
  connect(MailerIdentifier, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
  UpdatePreview();
  UpdateSerialControls();
}

QString TIntelligentMailForm::RecordSerialProblem() const {
  const ElementPanel* panel = barcode_.Panel();
  // Without a panel there is no record to check, so no problem is reported.
  if (!panel) return {};
  // The serial number's digit count depends on the mailer identifier as typed, so editing that
  // identifier changes the verdict.
  const int length = serialLength(fileText(MailerIdentifier->text()));
  switch (ImbSerialSource(SerialSource->currentIndex())) {
    case ImbSerialSource::Field: {
      if (SerialField->currentIndex() < 0)
        return QStringLiteral("This record prints no barcode: choose the field that holds the serial number.");
      const std::string name = platform::toFileText(SerialField->currentData().toString());
      // The chosen field's text on the current record must yield a serial number of that length.
      if (serialFrom(panel->fieldText(name).value_or(std::string()), length)) return {};
      return QStringLiteral("This record prints no barcode: its %1 holds no serial number of up to %2 digits.")
          .arg(SerialField->currentText())
          .arg(length);
    }
    case ImbSerialSource::RecordNumber: {
      const std::optional<long> n = panel->recordNumber();
      // A record without a number is not reported here.
      if (!n || serialFrom(std::to_string(*n), length)) return {};
      return QStringLiteral("This record prints no barcode: its record number does not fit the serial number's %1 "
                            "digits.")
          .arg(length);
    }
    // A counter always yields a number, so it never blocks the record.
    case ImbSerialSource::Counter: return {};
  }
  return {};
}

void TIntelligentMailForm::UpdatePreview() {
  QString text = RecordSerialProblem();
  // A serial problem takes precedence, because without a serial number no barcode prints at all,
  // whatever the routing.
  if (text.isEmpty()) {
    const ImbRouting asked = ImbRouting(RoutingCode->currentIndex());
    // An empty result means the record's ZIP Code could not give the asked form.
    const std::string routing = routingCode(zip_, street_, asked);
    if (asked == ImbRouting::None)
      text = QStringLiteral("The barcode prints no routing code.");
    else if (routing.empty())
      text = QStringLiteral("This record prints no routing code: its ZIP Code is not 5 or 9 digits.");
    else
      text = QStringLiteral("This record prints %1: %2.")
                 .arg(routingName(routingFormOf(routing)), QString::fromLatin1(routing.c_str()));
  }
  RoutingPreview->setText(text);
}

void TIntelligentMailForm::UpdateSerialControls() {
  const auto source = ImbSerialSource(SerialSource->currentIndex());
  // Each control is enabled only for the source that reads it.
  SerialField->setEnabled(source == ImbSerialSource::Field);
  SerialStart->setEnabled(source == ImbSerialSource::Counter);
}

QString TIntelligentMailForm::Problem() const {
  // The identifiers are checked in the order they appear on the form, and only the first message
  // is returned.
  for (const std::string& p : {barcodeIdProblem(fileText(BarcodeIdentifier->text())),
                               serviceTypeProblem(fileText(ServiceType->text())),
                               mailerIdProblem(fileText(MailerIdentifier->text()))})
    if (!p.empty()) return QString::fromStdString(p);
  const auto source = ImbSerialSource(SerialSource->currentIndex());
  // This check repeats the one in RecordSerialProblem, but here it blocks Ok even when no record
  // is open.
  if (source == ImbSerialSource::Field && SerialField->currentIndex() < 0)
    return QStringLiteral("Choose the field that holds the serial number.");
  const int length = serialLength(fileText(MailerIdentifier->text()));
  // The counter's first number must fit the digit count the mailer identifier sets.
  if (source == ImbSerialSource::Counter && !serialFrom(std::to_string(SerialStart->value()), length))
    return QStringLiteral("The counter's first number must fit the serial number's %1 digits.").arg(length);
  return {};
}

void TIntelligentMailForm::accept() {
  const QString problem = Problem();
  if (!problem.isEmpty()) {
    // The message is shown and the dialog stays open for correction.
    platform::prompts().info(problem.toStdString());
    return;
  }
  QDialog::accept();
}

void TIntelligentMailForm::ApplyTo(TGIntelligentMailBarCode& b) const {
  b.SetBarcodeIdentifier(BarcodeIdentifier->text().trimmed());
  b.SetServiceType(ServiceType->text().trimmed());
  b.SetMailerIdentifier(MailerIdentifier->text().trimmed());
  b.SetSerialSource(ImbSerialSource(SerialSource->currentIndex()));
  // When no field is chosen, the barcode keeps its stored field.
  if (SerialField->currentIndex() >= 0) b.SetSerialField(SerialField->currentData().toString());
  // The counter start and the serial field are stored whatever the source, so switching back later
  // restores them.
  b.SetSerialStart(SerialStart->value());
  b.SetRoutingCode(ImbRouting(RoutingCode->currentIndex()));
  b.SetHumanReadable(HumanReadable->isChecked());
}

}  // namespace design
