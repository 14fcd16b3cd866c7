/*
 * Draws a label sheet at one fifth of its size in SheetPicture, where each label position is a
 * rectangle that a click switches in a flag vector. TSelectSpecificLabels wraps that picture with
 * All and None, a start position, a copies count and a printer list. The flags are indexed column
 * + row × across, padded with true to across × down entries. The start spin box feeds setStartAt
 * directly, so positions before it turn grey as the value changes. OK refuses a mask with no
 * position on; callers read the flags back through mask().
 */
#include "select_specific_labels.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "design/screen_ppi.h"
#include "print/printers.h"
#include "platform/prompts.h"

namespace labels {

namespace {
// Truncates inches × 0.2 × screen pixels per inch: at 96 ppi, 8.5 inches gives 163.2, drawn as
// 163.
int scaled(double inches) { return int(inches * 0.2 * design::PixelsPerInch()); }  // Trunc
}  // namespace

SheetPicture::SheetPicture(const LabelStock& stock, std::vector<bool> mask, QWidget* parent)
    : QWidget(parent), stock_(stock), mask_(std::move(mask)) {
  setObjectName(QStringLiteral("Sheet"));
  // Pads a short mask with true (printed) and cuts a long one to across × down; a negative product
  // counts as 0.
  mask_.resize(std::size_t(std::max(0, stock.nbrAcross * stock.nbrDown)), true);
  // A fixed size keeps layouts from stretching the picture away from its scale.
  setFixedSize(sizeHint());
}

QSize SheetPicture::sizeHint() const {
  // At least a letter sheet (8.5 × 11 inches) at scale, plus a 10-pixel margin on each side.
  return QSize(std::max(scaled(8.5), scaled(stock_.sheetWidth)) + 20,
               std::max(scaled(11), scaled(stock_.sheetDepth)) + 20);
}

QRect SheetPicture::positionRect(int c, int r) const {
  // The margin and each pitch are scaled separately, then offset by the 10-pixel border.
  int left = scaled(stock_.leftMarg) + c * scaled(stock_.horizPitch) + 10;
  // The middle gap shifts the second half: with 3 across, nbrAcross / 2 is 1, so columns 1 and 2
  // move right.
  if (stock_.midExtraX > 0 && c >= stock_.nbrAcross / 2) left += scaled(stock_.midExtraX);
  int top = scaled(stock_.topMarg) + r * scaled(stock_.vertPitch) + 10;
  if (stock_.midExtraY > 0 && r >= stock_.nbrDown / 2) top += scaled(stock_.midExtraY);
  return QRect(left, top, scaled(stock_.lblWidth), scaled(stock_.lblHeight));
}

void SheetPicture::setAll(bool used) {
  std::fill(mask_.begin(), mask_.end(), used);
  update();
}

void SheetPicture::setStartAt(int position) {
  startAt_ = position;
  update();
}

void SheetPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  // The outline uses the stock's own sheet size, which can be smaller than the widget.
  p.drawRect(QRect(QPoint(10, 10), QPoint(scaled(stock_.sheetWidth) + 10, scaled(stock_.sheetDepth) + 10)));
  for (int r = 0; r < stock_.nbrDown; ++r)
    for (int c = 0; c < stock_.nbrAcross; ++c) {
      const int index = c + r * stock_.nbrAcross;
      // Grey wins over the mask: with startAt_ 3, indices 0 and 1 are grey whatever their flags
      // say.
      p.setBrush(index < startAt_ - 1                 ? QColor(Qt::lightGray)
                 : mask_[std::size_t(index)]          ? QColor(Qt::red)
                                                      : QColor(Qt::white));
      p.drawRect(positionRect(c, r));
    }
}

// The first position under the click is toggled, grey ones included; clicks outside every label do
// nothing.
void SheetPicture::mousePressEvent(QMouseEvent* event) {
  for (int r = 0; r < stock_.nbrDown; ++r)
    for (int c = 0; c < stock_.nbrAcross; ++c)
      if (positionRect(c, r).contains(event->position().toPoint())) {
        const std::size_t i = std::size_t(c + r * stock_.nbrAcross);
        mask_[i] = !mask_[i];
        // Repaints only that label, grown by a pixel so the outline is redrawn too.
        update(positionRect(c, r).adjusted(-1, -1, 1, 1));
        return;
      }
}

TSelectSpecificLabels::TSelectSpecificLabels(const LabelStock& stock, std::vector<bool> mask, bool presort,
                                             QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TSelectSpecificLabels"));
  setWindowTitle(QStringLiteral("Labels Print"));
  auto* group = new QGroupBox(QStringLiteral(" Select Labels To Print"), this);
  // The mask is moved into the picture; the dialog reads it back through Sheet.
  Sheet = new SheetPicture(stock, std::move(mask), group);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(Sheet);
  AllButton = new QPushButton(QStringLiteral("&All"), this);
  NoneButton = new QPushButton(QStringLiteral("&None"), this);
  auto* pick = new QHBoxLayout;
  pick->addWidget(AllButton);
  pick->addWidget(NoneButton);
  groupLayout->addLayout(pick);

  // A sheet partly used before starts further on; later sheets start at the top.
  auto* startRow = new QHBoxLayout;
  auto* startCaption = new QLabel(QStringLiteral("Start at label"), this);
  StartAtEdit = new QSpinBox(this);
  StartAtEdit->setObjectName(QStringLiteral("StartAtEdit"));
  // Upper bound is across × down, and at least 1 so the range stays valid for a stock with no
  // positions.
  StartAtEdit->setRange(1, std::max(1, stock.nbrAcross * stock.nbrDown));
  StartAtEdit->setValue(1);
  startCaption->setBuddy(StartAtEdit);
  startRow->addWidget(startCaption);
  startRow->addWidget(StartAtEdit);
  startRow->addWidget(new QLabel(QStringLiteral("of the first sheet"), this));
  startRow->addStretch();
  groupLayout->addLayout(startRow);

  CopiesLabel = new QLabel(QStringLiteral("Number of each label to print"), this);
  CopiesEdit = new QSpinBox(this);
  CopiesEdit->setObjectName(QStringLiteral("CopiesEdit"));
  CopiesEdit->setRange(1, 99);
  CopiesEdit->setValue(1);
  // Hidden for presorted runs, where copies() still reports the default of 1.
  CopiesLabel->setVisible(!presort);
  CopiesEdit->setVisible(!presort);
  auto* printerLabel = new QLabel(QStringLiteral("Printer"), this);
  PrinterCombo = new QComboBox(this);
  PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
  PrinterCombo->addItems(print::printerNames());
  // Selects the current printer when its name is in the list.
  PrinterCombo->setCurrentText(print::currentPrinter());
  OkButton = new QPushButton(QStringLiteral("Ok"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));

  auto* side = new QVBoxLayout;
  side->addWidget(CopiesLabel);
  side->addWidget(CopiesEdit);
  side->addWidget(printerLabel);
  side->addWidget(PrinterCombo);
  side->addStretch();
  HelpButton = new QPushButton(QStringLiteral("Help"), this);
  HelpButton->setObjectName(QStringLiteral("HelpButton"));
  // Off so Enter reaches OK, the default button, rather than Help.
  HelpButton->setAutoDefault(false);
  side->addWidget(HelpButton);
  side->addWidget(OkButton);
  side->addWidget(CancelButton);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(side);

  connect(AllButton, &QPushButton::clicked, this, &TSelectSpecificLabels::AllButtonClick);
  connect(NoneButton, &QPushButton::clicked, this, &TSelectSpecificLabels::NoneButtonClick);
  connect(OkButton, &QPushButton::clicked, this, &TSelectSpecificLabels::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(PrinterCombo, &QComboBox::currentTextChanged, this, &TSelectSpecificLabels::PrinterComboChange);
  connect(StartAtEdit, &QSpinBox::valueChanged, Sheet, &SheetPicture::setStartAt);
}

const std::vector<bool>& TSelectSpecificLabels::mask() const { return Sheet->mask(); }

void TSelectSpecificLabels::AllButtonClick() { Sheet->setAll(true); }
void TSelectSpecificLabels::NoneButtonClick() { Sheet->setAll(false); }

// Takes effect at once, before OK or Cancel.
void TSelectSpecificLabels::PrinterComboChange() { print::setCurrentPrinter(PrinterCombo->currentText()); }

// With every flag off, shows a message and leaves the dialog open; otherwise accepts.
void TSelectSpecificLabels::OkButtonClick() {
  bool any = false;
  for (bool b : mask()) any = any || b;
  if (!any) {
    platform::prompts().info("You must select at least one card to print");
    return;
  }
  accept();
}

}  // namespace labels
