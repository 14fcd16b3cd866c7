/*
 * Shows the Print Setup dialog over its own copy of the caller's PrinterSettings. Each change of
 * printer, paper, source or orientation is written into that copy, and the page-size label follows
 * it. Choosing another printer refills the paper and source lists with that printer's defaults,
 * then puts back the printer that was current before. runPrinterSetup copies the edited settings
 * back and makes their printer current only when the dialog is accepted. Otherwise the caller's
 * settings and the current printer stay as they were.
 */
#include "printer_setup_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/dialog_buttons.h"
#include "platform/modal.h"
#include "print/printers.h"

namespace print_run {

TPrinterSetupDialog::TPrinterSetupDialog(const PrinterSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("TPrinterSetupDialog"));
  setWindowTitle(QStringLiteral("Print Setup"));
  auto* layout = new QVBoxLayout(this);

  auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
  auto* printerForm = new QFormLayout(printerBox);
  PrinterCombo = new QComboBox(printerBox);
  PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
  PrinterCombo->setMinimumWidth(260);
  PrinterCombo->addItems(print::printerNames());
  printerForm->addRow(QStringLiteral("&Name:"), PrinterCombo);
  layout->addWidget(printerBox);

  auto* lower = new QHBoxLayout;
  auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
  auto* paperForm = new QFormLayout(paperBox);
  PaperCombo = new QComboBox(paperBox);
  PaperCombo->setObjectName(QStringLiteral("PaperCombo"));
  PaperCombo->setMinimumWidth(200);
  SourceCombo = new QComboBox(paperBox);
  SourceCombo->setObjectName(QStringLiteral("SourceCombo"));
  PageSizeLabel = new QLabel(paperBox);
  PageSizeLabel->setObjectName(QStringLiteral("PageSizeLabel"));
  paperForm->addRow(QStringLiteral("Si&ze:"), PaperCombo);
  paperForm->addRow(QStringLiteral("&Source:"), SourceCombo);
  paperForm->addRow(QString(), PageSizeLabel);
  lower->addWidget(paperBox, 1);
  auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"), this);
  auto* orientation = new QVBoxLayout(orientationBox);
  PortraitButton = new QRadioButton(QStringLiteral("Po&rtrait"), orientationBox);
  LandscapeButton = new QRadioButton(QStringLiteral("&Landscape"), orientationBox);
  PortraitButton->setObjectName(QStringLiteral("PortraitButton"));
  LandscapeButton->setObjectName(QStringLiteral("LandscapeButton"));
  orientation->addWidget(PortraitButton);
  orientation->addWidget(LandscapeButton);
  orientation->addStretch();
  lower->addWidget(orientationBox);
  layout->addLayout(lower);

  const platform::OkCancelButtons buttons = platform::addOkCancelRow(*this, *layout);
  OkButton = buttons.ok;
  CancelButton = buttons.cancel;
  platform::acceptOrReject(*this, buttons);

  // Set before any signal is connected, so this first choice does not run printerChosen. A printer
  // that is not listed gives -1, and no item is chosen.
  PrinterCombo->setCurrentIndex(PrinterCombo->findText(settings_.printer()));
  fillLists();
  connect(PrinterCombo, &QComboBox::currentIndexChanged, this, [this] { printerChosen(); });
  connect(PaperCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
    // An index of -1, meaning no item, selects nothing but still refreshes the label.
    if (i >= 0) settings_.selectPaper(PaperCombo->itemText(i));
    showPageSize();
  });
  connect(SourceCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) settings_.selectSource(SourceCombo->itemText(i));
  });
  connect(PortraitButton, &QRadioButton::toggled, this, [this](bool on) {
    // Only the portrait button is connected: checking either radio button toggles it, so this one
    // handler sees every change.
    settings_.setLandscape(!on);
    showPageSize();
  });
}

void TPrinterSetupDialog::printerChosen() {
  // Another printer starts from its own defaults; the current printer stays
  // as it was until Ok.
  const QString chosen = PrinterCombo->currentText();
  const QString current = print::currentPrinter();
  // selectPrinter also makes the printer current, so the one in force before is put back at once.
  settings_.selectPrinter(chosen);
  print::setCurrentPrinter(current);
  fillLists();
}

void TPrinterSetupDialog::fillLists() {
  // Signals are blocked while the lists are cleared and refilled, so the passing indexes are not
  // written back into settings_. The label is refreshed once at the end.
  const QSignalBlocker blockPaper(PaperCombo), blockSource(SourceCombo), blockPortrait(PortraitButton);
  PaperCombo->clear();
  PaperCombo->addItems(settings_.papers());
  // findText matches case-sensitively by default. A paper the list does not hold leaves no item
  // chosen, while settings_ keeps it.
  PaperCombo->setCurrentIndex(PaperCombo->findText(settings_.paper()));
  SourceCombo->clear();
  SourceCombo->addItems(settings_.sources());
  SourceCombo->setCurrentIndex(SourceCombo->findText(settings_.source()));
  (settings_.landscape() ? LandscapeButton : PortraitButton)->setChecked(true);
  showPageSize();
}

void TPrinterSetupDialog::showPageSize() {
  const QSizeF page = settings_.page();
  // For example, Letter in landscape shows "11.00 x 8.50 in".
  PageSizeLabel->setText(QStringLiteral("%1 x %2 in").arg(page.width(), 0, 'f', 2).arg(page.height(), 0, 'f', 2));
}

// A copy holding the choices made so far.
PrinterSettings TPrinterSetupDialog::Settings() const { return settings_; }

bool runPrinterSetup(PrinterSettings& settings, QWidget* parent) {
  TPrinterSetupDialog dialog(settings, parent);
  if (platform::runModal(dialog) != QDialog::Accepted) return false;
  // Only on acceptance: the caller's settings take the copy, and its printer becomes current. This
  // undoes the restore printerChosen made.
  settings = dialog.Settings();
  print::setCurrentPrinter(settings.printer());
  return true;
}

}  // namespace print_run
