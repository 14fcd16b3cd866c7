/*
 * A dialog that shows a printer's kept calibration offsets, lets the user view them in inches or
 * millimetres, and saves the typed values for that printer on OK. The constructor reads the kept
 * offset into offset_ and shows it. readOffsets parses both edits into inches and refuses anything
 * beyond one inch; showOffsets writes inches back in the current unit. mm_ is the unit the edits
 * are written in, so a unit switch must read with the old unit before it changes. The sheet
 * buttons pass the dialog's printer and paper to printCalibrationSheet.
 */
#include "calibrate_dialog.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "calibration_sheet.h"
#include "platform/dialog_buttons.h"
#include "platform/prompts.h"

namespace print_run {

namespace {

constexpr double kLargest = 1.0;  // inches; a printer further off than this needs mending, not calibrating

}  // namespace

TCalibrateDialog::TCalibrateDialog(const QString& printer, QSizeF paper, QWidget* parent)
    : QDialog(parent), printer_(printer), paper_(paper) {
  setObjectName(QStringLiteral("TCalibrateDialog"));
  setWindowTitle(QStringLiteral("Printer Calibration"));
  auto* layout = new QVBoxLayout(this);
  PrinterCaption = new QLabel(QStringLiteral("Printer: ") + printer, this);
  PrinterCaption->setObjectName(QStringLiteral("PrinterCaption"));
  layout->addWidget(PrinterCaption);
  auto* help = new QLabel(
      QStringLiteral("Print the calibration sheet and measure where its crosshairs fall against the rulers.\n"
                     "Type how far every page must move: positive moves the print right or down,\n"
                     "negative moves it left or up. Offsets of 0 change nothing."),
      this);
  layout->addWidget(help);
  auto* sheet = new QHBoxLayout;
  PrintSheetButton = new QPushButton(QStringLiteral("&Print Calibration Sheet"), this);
  PreviewSheetButton = new QPushButton(QStringLiteral("Pre&view Calibration Sheet"), this);
  PrintSheetButton->setObjectName(QStringLiteral("PrintSheetButton"));
  PreviewSheetButton->setObjectName(QStringLiteral("PreviewSheetButton"));
  for (QPushButton* b : {PrintSheetButton, PreviewSheetButton}) {
    b->setAutoDefault(false);
    sheet->addWidget(b);
  }
  sheet->addStretch();
  layout->addLayout(sheet);
  auto* units = new QHBoxLayout;
  rbInches = new QRadioButton(QStringLiteral("Use &Inches"), this);
  rbMillimeters = new QRadioButton(QStringLiteral("Use &Millimeters"), this);
  rbInches->setChecked(true);
  units->addWidget(rbInches);
  units->addWidget(rbMillimeters);
  units->addStretch();
  layout->addLayout(units);
  auto* grid = new QGridLayout;
  auto number = [&](const char* name, const char* caption, int row) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    // The validator only keeps typing within ±99 with three decimals in whichever unit is shown;
    // the one-inch limit is checked in readOffsets, so 30 mm can be typed but is refused.
    auto* v = new QDoubleValidator(-99.0, 99.0, 3, e);
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    e->setValidator(v);
    e->setMaximumWidth(90);
    auto* l = new QLabel(QString::fromLatin1(caption), this);
    l->setBuddy(e);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    return e;
  };
  HorizontalEdit = number("HorizontalEdit", "Move &right by", 0);
  VerticalEdit = number("VerticalEdit", "Move &down by", 1);
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid);
  const platform::OkCancelButtons buttons = platform::addOkCancelRow(*this, *layout);
  OkButton = buttons.ok;
  CancelButton = buttons.cancel;

  data::Settings settings;
  offset_ = readPrinterOffset(settings, printer.toStdString());
  // mm_ is still false here, so the first display is in inches, matching the checked inch button.
  showOffsets(offset_);
  connect(rbInches, &QRadioButton::toggled, this, &TCalibrateDialog::UnitsClick);
  connect(OkButton, &QPushButton::clicked, this, &TCalibrateDialog::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  auto sheetRun = [this](bool printing) {
    CalibrationRequest r;
    r.printer = printer_;
    r.paper = paper_;
    r.printing = printing;
    r.parent = this;
    printCalibrationSheet(r);
  };
  connect(PrintSheetButton, &QPushButton::clicked, this, [sheetRun] { sheetRun(true); });
  connect(PreviewSheetButton, &QPushButton::clicked, this, [sheetRun] { sheetRun(false); });
}

void TCalibrateDialog::showOffsets(const PrinterOffset& o) {
  auto text = [this](double inches) {
    // Millimetres show two decimals and inches three: 0.1 inch shows as 2.54 or as 0.100.
    return mm_ ? QString::number(inches * 25.4, 'f', 2) : QString::number(inches, 'f', 3);
  };
  HorizontalEdit->setText(text(o.x));
  VerticalEdit->setText(text(o.y));
}

bool TCalibrateDialog::readOffsets(PrinterOffset& o) const {
  auto read = [this](QLineEdit* e, double& inches) {
    const QString t = e->text().trimmed();
    // An empty edit counts as 0 and is accepted; any other text must parse in the C locale, or the
    // read fails.
    bool ok = t.isEmpty();
    double v = ok ? 0.0 : QLocale::c().toDouble(t, &ok);
    if (!ok) return false;
    inches = mm_ ? v / 25.4 : v;
    // The limit is checked after conversion to inches, so it is the same in either unit; the 1e-9
    // lets 25.4 mm through, whose division may land a hair above 1.0.
    return std::fabs(inches) <= kLargest + 1e-9;
  };
  if (!read(HorizontalEdit, o.x) || !read(VerticalEdit, o.y)) {
    platform::prompts().info("Offsets must be numbers between -1 and 1 inch (or -25.4 and 25.4 mm)");
    return false;
  }
  // Offsets are kept to a thousandth of an inch: 3 mm reads as 0.11811 inch and is kept as 0.118.
  o.x = std::round(o.x * 1000) / 1000;
  o.y = std::round(o.y * 1000) / 1000;
  return true;
}

void TCalibrateDialog::UnitsClick() {
  const bool toMm = rbMillimeters->isChecked();
  // Nothing to convert when the checked unit is already the one the edits show, as after the
  // revert below.
  if (toMm == mm_) return;
  PrinterOffset o;
  if (!readOffsets(o)) {
    // Unreadable text sends the radio buttons back to the unit the edits are written in; the
    // blockers stop that change from calling UnitsClick again.
    const QSignalBlocker a(rbInches), b(rbMillimeters);
    (mm_ ? rbMillimeters : rbInches)->setChecked(true);
    return;
  }
  // mm_ changes only after a successful read, so the values are read in the old unit and shown in
  // the new one.
  mm_ = toMm;
  showOffsets(o);
}

void TCalibrateDialog::OkButtonClick() {
  PrinterOffset o;
  if (!readOffsets(o)) return;
  data::Settings settings;
  if (!writePrinterOffset(settings, printer_.toStdString(), o)) {
    platform::prompts().info("Unable to save the printer offsets in the settings file");
    return;
  }
  offset_ = o;
  accept();
}

}  // namespace print_run
