/*
 * The hand-entry label stock editor. The constructor loads the stock's eight lengths into values_,
 * rounded to three decimals, and shows them. Each keystroke stores the parsed number, and
 * readEdits pulls in any text that no longer matches the held value's shown form. Switching units
 * converts every held value by 25.4 at full precision, so a round trip loses nothing. OK converts
 * to inches rounded to three decimals and checks the stock with validateUserStock and
 * geometryProblem. It keeps the result only when both pass, and TakeValues then copies it into the
 * caller's stock as a "USER" stock.
 */
#include "label_edit.h"

#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "platform/dialog_buttons.h"
#include "platform/prompts.h"

namespace labels {

namespace {

// Rounds to thousandths: 2.62549 becomes 2625.49, then 2625, then 2.625.
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// The paper entries with their sizes in inches; the two "Other" entries leave the fields alone.
struct PaperEntry {
  const char* text;
  const char* code;
  double width, height;       // inches, 0 for the user-defined entries
  // The millimetre sizes are used while millimetres are shown. After show's whole-number rounding,
  // A4 reads 210 x 297.
  double widthMm, heightMm;
};
const PaperEntry kPapers[] = {
    {"Letter (8.5 x 11\")", "LTR", 8.5, 11, 215.9, 279.4},
    {"Letter Landscape (11 x 8.5\")", "LTRL", 11, 8.5, 279.4, 215.9},
    {"A4 (210 x 297mm)", "A4", 8.27, 11.69, 210.058, 296.926},
    {"A4 Landscape ( 297 x 210mm)", "A4L", 11.69, 8.27, 296.926, 210.058},
    {"A5 (148 x 210mm)", "A5", 5.82, 8.27, 147.828, 210.058},
    {"Other Portrait (User Defined)", "USERP", 0, 0, 0, 0},
    {"Other Landscape (User Defined)", "USERL", 0, 0, 0, 0},
};

}  // namespace

void validateUserStock(const LabelStock& s) {
  if (s.lblHeight < 0.3f) throw EValid("Label Height must be at least .3 inches (or 7mm)");
  if (!(s.lblWidth >= 0.5f)) throw EValid("Label Width must be at least .5 inch (or 13mm)");
  if (s.nbrAcross >= 2 && s.lblWidth > s.horizPitch) throw EValid("Horizontal Pitch must be at least = Label Width");
  if (s.nbrDown >= 2 && s.lblHeight > s.vertPitch) throw EValid("Vertical Pitch must be at least = Label Height");
  if (s.sheetWidth < 0.3f) throw EValid("Page Width must be at least .3 inch");
  if (s.sheetDepth < 0.3f) throw EValid("Page Height must be at least .3 inches");
  // A label larger than its page cannot be printed at all.
  if (s.lblWidth > s.sheetWidth + 0.0005f) throw EValid("Label Width must not be more than the Page Width");
  if (s.lblHeight > s.sheetDepth + 0.0005f) throw EValid("Label Height must not be more than the Page Height");
}

// The stock's paper code is kept for OK to fall back on while no paper entry is chosen.
TLabelEdit::TLabelEdit(const LabelStock& stock, QWidget* parent) : QDialog(parent), paperCode_(stock.paperSize) {
  setObjectName(QStringLiteral("TLabelEdit"));
  setWindowTitle(QStringLiteral("User Defined Label Layout"));
  auto* layout = new QVBoxLayout(this);
  auto* units = new QHBoxLayout;
  rbInches = new QRadioButton(QStringLiteral("Use &Inches"), this);
  rbMillimeters = new QRadioButton(QStringLiteral("Use &Millimeters"), this);
  rbInches->setChecked(true);
  units->addWidget(rbInches);
  units->addWidget(rbMillimeters);
  units->addStretch();
  layout->addLayout(units);

  auto* grid = new QGridLayout;
  auto number = [&](const char* name, const char* caption, int row, int column) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    // The range is 0 to 9999 with up to 6 decimals. The C locale makes '.' the decimal point,
    // matching the QLocale::c() parsing used everywhere else here.
    auto* v = new QDoubleValidator(0.0, 9999.0, 6, e);
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    e->setValidator(v);
    e->setMaximumWidth(90);
    auto* l = new QLabel(QString::fromLatin1(caption), this);
    l->setBuddy(e);
    grid->addWidget(l, row, column);
    grid->addWidget(e, row, column + 1);
    return e;
  };
  LabelWidthEdit = number("LabelWidthEdit", "Label Width", 0, 0);
  LabelHeightEdit = number("LabelHeightEdit", "Label Height", 0, 2);
  HorizPitchEdit = number("HorizPitchEdit", "Horizontal Pitch", 1, 0);
  VertPitchEdit = number("VertPitchEdit", "Vertical Pitch", 1, 2);
  LeftMarginEdit = number("LeftMarginEdit", "Left Margin", 2, 0);
  TopMarginEdit = number("TopMarginEdit", "Top Margin", 2, 2);
  PaperWidthEdit = number("PaperWidthEdit", "Paper Width", 3, 0);
  PaperHeightEdit = number("PaperHeightEdit", "Paper Height", 3, 2);
  AcrossSpin = new QSpinBox(this);
  AcrossSpin->setObjectName(QStringLiteral("AcrossSpin"));
  AcrossSpin->setRange(1, 10);
  DownSpin = new QSpinBox(this);
  DownSpin->setObjectName(QStringLiteral("DownSpin"));
  DownSpin->setRange(1, 30);
  grid->addWidget(new QLabel(QStringLiteral("# across"), this), 4, 0);
  grid->addWidget(AcrossSpin, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("# down"), this), 4, 2);
  grid->addWidget(DownSpin, 4, 3);
  PaperSizeCombo = new QComboBox(this);
  PaperSizeCombo->setObjectName(QStringLiteral("PaperSizeCombo"));
  for (const PaperEntry& p : kPapers) PaperSizeCombo->addItem(QString::fromLatin1(p.text));
  // No entry is selected at the start, so an untouched combo keeps paperCode_.
  PaperSizeCombo->setCurrentIndex(-1);
  ShapeCombo = new QComboBox(this);
  ShapeCombo->setObjectName(QStringLiteral("ShapeCombo"));
  ShapeCombo->addItems({QStringLiteral("Rectangular with Rounded Edges"), QStringLiteral("Rectangular"),
                        QStringLiteral("Round")});
  grid->addWidget(new QLabel(QStringLiteral("Paper size"), this), 5, 0);
  grid->addWidget(PaperSizeCombo, 5, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Label Shape"), this), 6, 0);
  grid->addWidget(ShapeCombo, 6, 1, 1, 3);
  layout->addLayout(grid);

  const platform::OkCancelButtons buttons = platform::addOkCancelRow(*this, *layout);
  OkButton = buttons.ok;
  CancelButton = buttons.cancel;

  // This order must match the Field enum and the array in edit().
  values_ = {stock.lblWidth, stock.lblHeight, stock.horizPitch, stock.vertPitch,
             stock.leftMarg, stock.topMarg,   stock.sheetWidth, stock.sheetDepth};
  for (double& v : values_) v = round3(v);  // single-precision fields shown as the three decimals they hold
  for (int f = Width; f <= PaperH; ++f) show(Field(f));
  AcrossSpin->setValue(stock.nbrAcross);
  DownSpin->setValue(stock.nbrDown);
  // Any shape code other than "RR" or "SR" is shown as Round.
  ShapeCombo->setCurrentIndex(stock.lblShape == "RR" ? 0 : stock.lblShape == "SR" ? 1 : 2);
  // result_ starts as the whole stock, so OK keeps the fields this dialog does not edit.
  result_ = stock;

  // Only rbInches is connected. Its toggled signal fires on both check and uncheck, so either unit
  // choice reaches UnitsClick, which ignores a call that does not change the unit.
  connect(rbInches, &QRadioButton::toggled, this, &TLabelEdit::UnitsClick);
  connect(LabelWidthEdit, &QLineEdit::editingFinished, this, &TLabelEdit::LabelWidthExit);
  connect(LabelHeightEdit, &QLineEdit::editingFinished, this, &TLabelEdit::LabelHeightExit);
  connect(PaperSizeCombo, &QComboBox::activated, this, &TLabelEdit::PaperSizeChange);
  connect(OkButton, &QPushButton::clicked, this, &TLabelEdit::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  for (int f = Width; f <= PaperH; ++f) {
    QLineEdit* e = edit(Field(f));
    // textEdited fires only on user typing, not on setText. Empty or unparsable text stores 0.
    connect(e, &QLineEdit::textEdited, this, [this, f](const QString& text) {
      bool ok = false;
      const double v = QLocale::c().toDouble(text, &ok);
      values_[f] = ok ? v : 0.0;
    });
  }
}

QLineEdit* TLabelEdit::edit(Field f) const {
  const std::array<QLineEdit*, 8> edits = {LabelWidthEdit, LabelHeightEdit, HorizPitchEdit, VertPitchEdit,
                                           LeftMarginEdit, TopMarginEdit,   PaperWidthEdit, PaperHeightEdit};
  // The array order matches Field, so a Field value indexes straight into it.
  return edits[f];
}

double TLabelEdit::value(Field f) const { return values_[f]; }

void TLabelEdit::setValue(Field f, double v) {
  values_[f] = v;
  show(f);
}

// Inches "#0.###" (or "#0.0##" once back from millimetres); millimetres "##0".
void TLabelEdit::show(Field f) {
  // Millimetres show whole numbers (66.675 shows "67"). Inches are trimmed from three decimals:
  // "2.500" becomes "2.5", and "1.000" becomes "1", or "1.0" once the user has switched back from
  // millimetres.
  QString text;
  if (mm_) {
    text = QString::number(std::llround(values_[f]));
  } else {
    text = QString::number(round3(values_[f]), 'f', 3);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QStringLiteral(".0"))) text.chop(1);
    if (text.endsWith(QStringLiteral(".0")) && !switchedBack_) text.chop(2);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  edit(f)->setText(text);
}

void TLabelEdit::readEdits() {
  for (int f = Width; f <= PaperH; ++f) {
    bool ok = false;
    const double shown = QLocale::c().toDouble(edit(Field(f))->text(), &ok);
    // An edit whose text still shows the held value keeps its full precision.
    QString before = edit(Field(f))->text();
    show(Field(f));
    if (edit(Field(f))->text() != before) values_[f] = ok ? shown : 0.0;
    edit(Field(f))->setText(before);
  }
}

void TLabelEdit::UnitsClick() {
  const bool toMm = rbMillimeters->isChecked();
  if (toMm == mm_) return;
  readEdits();
  // Values are converted at full precision: 2.625 in becomes 66.675 mm, shown as "67", and
  // converts back to 2.625 rather than 2.638.
  for (double& v : values_) v = toMm ? v * 25.4 : v * (1 / 25.4);
  mm_ = toMm;
  // The flag is never cleared, so inches keep the ".0" form from then on.
  if (!toMm) switchedBack_ = true;
  for (int f = Width; f <= PaperH; ++f) show(Field(f));
}

void TLabelEdit::LabelWidthExit() {
  readEdits();
  // The pitch is only ever raised to the new width, never lowered, so a wider label still passes
  // validation's pitch check.
  if (value(HPitch) < value(Width)) setValue(HPitch, value(Width));
}

void TLabelEdit::LabelHeightExit() {
  readEdits();
  if (value(VPitch) < value(Height)) setValue(VPitch, value(Height));
}

void TLabelEdit::PaperSizeChange(int index) {
  // An index of -1 or one out of range is ignored, and the "Other" entries (width 0) leave both
  // paper fields as typed.
  if (index < 0 || index >= int(std::size(kPapers))) return;
  const PaperEntry& p = kPapers[index];
  if (p.width == 0) return;
  setValue(PaperW, mm_ ? p.widthMm : p.width);
  setValue(PaperH, mm_ ? p.heightMm : p.height);
}

void TLabelEdit::OkButtonClick() {
  readEdits();
  LabelStock s = result_;
  // Each length is converted to inches rounded to three decimals as a float: 67 mm is 2.6378 in,
  // kept as 2.638.
  auto inches = [this](Field f) { return float(round3(mm_ ? value(f) / 25.4 : value(f))); };
  s.lblWidth = inches(Width);
  s.lblHeight = inches(Height);
  s.horizPitch = inches(HPitch);
  s.vertPitch = inches(VPitch);
  s.leftMarg = inches(Left);
  s.topMarg = inches(Top);
  s.sheetWidth = inches(PaperW);
  s.sheetDepth = inches(PaperH);
  s.nbrAcross = AcrossSpin->value();
  s.nbrDown = DownSpin->value();
  const int paper = PaperSizeCombo->currentIndex();
  // A chosen paper entry supplies its code; otherwise the code the stock came with is kept.
  s.paperSize = paper >= 0 && paper < int(std::size(kPapers)) ? kPapers[paper].code : paperCode_;
  s.lblShape = ShapeCombo->currentIndex() == 0 ? "RR" : ShapeCombo->currentIndex() == 1 ? "SR" : "EL";
  try {
    validateUserStock(s);
  } catch (const EValid& e) {
    platform::prompts().info(e.what());
    return;
  }
  // A stock that cannot print is refused now, as printing would refuse it
  // (a stock typed by hand has no middle gaps).
  s.midExtraX = s.midExtraY = 0.0;
  // An empty string means the geometry can print. Otherwise the message is shown and the dialog
  // stays open for correction.
  if (const std::string problem = geometryProblem(s); !problem.empty()) {
    platform::prompts().info(problem);
    return;
  }
  result_ = s;
  accept();
}

// Before OK, result_ is still the stock given to the constructor. Clearing the template, printer,
// product, gaps and art, and setting maker "USER", marks the stock as user-defined for
// SetLayoutCaption and for the design screen's art button.
void TLabelEdit::TakeValues(LabelStock& stock) const {
  const LabelStock& r = result_;
  stock.lblHeight = r.lblHeight;
  stock.lblWidth = r.lblWidth;
  stock.nbrAcross = r.nbrAcross;
  stock.nbrDown = r.nbrDown;
  stock.topMarg = r.topMarg;
  stock.leftMarg = r.leftMarg;
  stock.horizPitch = r.horizPitch;
  stock.vertPitch = r.vertPitch;
  stock.sheetWidth = r.sheetWidth;
  stock.sheetDepth = r.sheetDepth;
  stock.paperSize = r.paperSize;
  stock.lblShape = r.lblShape;
  stock.tplDescrip.clear();
  stock.printer.clear();
  stock.prodType.clear();
  stock.manufac = "USER";
  stock.midExtraX = stock.midExtraY = 0.0;
  stock.art.clear();
}

}  // namespace labels
