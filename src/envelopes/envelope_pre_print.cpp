/*
 * Builds the Envelope Print dialog over copies of the printer and feed settings, which the caller
 * reads back through Printer() and Feed(). showPrinter and showFeed refresh the labels, the
 * picture and the mismatch warning. Each button handler edits its copy and then refreshes.
 * showEvent places the dialog once, near the top of its owner window and inside the screen.
 */
#include "envelope_pre_print.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "envelope_feed.h"
#include "envelope_printer.h"
#include "envelope_sizes.h"
#include "feed_picture.h"
#include "platform/dialog_buttons.h"
#include "platform/modal.h"
#include "print_run/printer_setup_dialog.h"

namespace envelopes {

void TEnvelopePrePrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show places the dialog; later shows leave it where the user put it.
  if (placed_) return;
  placed_ = true;
  // Centred over its window, the dialog's lower edge would lie across the
  // "Current Record" box: the record the run prints, whose top (an
  // accent, a diaeresis) it hides. It opens at the window's top instead,
  // over the layout list and picture.
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  // Without a visible owner, Qt's default placement stands.
  if (!owner || !owner->isVisible()) return;
  const QRect over = owner->geometry();
  // Below the window's title bar, which a window manager may place this
  // dialog's own frame over.
  const int titleBar = over.top() - owner->frameGeometry().top();
  QPoint at(over.center().x() - frameGeometry().width() / 2, over.top() + titleBar);
  if (const QScreen* screen = owner->screen()) {
    const QRect room = screen->availableGeometry();
    // std::max keeps the range valid when the dialog is wider than the room, and the dialog then
    // lands at the left edge. For example, room 0 to 1919 with a 600 wide frame clamps x to
    // 0..1319.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - frameGeometry().width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - frameGeometry().height())));
  }
  move(at);
}

bool pageMismatch(double width, double height, QSizeF page) {
  // Inches become whole hundredths, truncated, so 9.509 gives 950.
  auto hundredths = [](double inches) { return long(std::trunc(inches * 100)); };
  // Over 100 hundredths means more than an inch. For example, a 9.5 envelope against an 11 inch
  // page gives 950 against 1100, a difference of 150, so this is a mismatch.
  return std::labs(hundredths(width) - hundredths(page.width())) > 100 ||
         std::labs(hundredths(height) - hundredths(page.height())) > 100;
}

TEnvelopePrePrint::TEnvelopePrePrint(const print_run::PrinterSettings& printer, const FeedSettings& feed,
                                     int sizeCode, QWidget* parent)
    : QDialog(parent), printer_(printer), feed_(feed) {
  setObjectName(QStringLiteral("TEnvelopePrePrint"));
  setWindowTitle(QStringLiteral("Envelope Print"));
  // An unknown size code leaves the size at 0 x 0, so the warning shows for any page larger than
  // an inch in either direction.
  if (const auto size = envelopeSize(sizeCode)) {
    width_ = size->width;
    height_ = size->height;
  }
  auto* layout = new QVBoxLayout(this);
  auto* panels = new QHBoxLayout;

  auto* printerBox = new QGroupBox(QStringLiteral("Printer Setup"), this);
  printerBox->setObjectName(QStringLiteral("PrinterPanel"));
  auto* grid = new QGridLayout(printerBox);
  // Adds a caption and a wrapping value label on row `at` and returns the value label.
  auto row = [&](const char* caption, const char* name, int at) {
    grid->addWidget(new QLabel(QString::fromLatin1(caption), printerBox), at, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* value = new QLabel(printerBox);
    value->setObjectName(QString::fromLatin1(name));
    value->setMinimumWidth(180);
    value->setWordWrap(true);
    grid->addWidget(value, at, 1, Qt::AlignTop);
    return value;
  };
  PrinterName = row("Printer:", "PrinterName", 0);
  PaperName = row("Paper:", "PaperName", 1);
  SourceName = row("Source:", "SourceName", 2);
  OrientationName = row("Orientation:", "OrientationName", 3);
  grid->setRowStretch(4, 1);
  PrinterSetupButton = new QPushButton(QStringLiteral("Printer Setup"), printerBox);
  PrinterSetupButton->setObjectName(QStringLiteral("PrinterSetupButton"));
  PrinterSetupButton->setAutoDefault(false);
  grid->addWidget(PrinterSetupButton, 5, 0, 1, 2, Qt::AlignLeft);
  panels->addWidget(printerBox, 1);

  auto* feedBox = new QGroupBox(QStringLiteral("Paper Feed"), this);
  feedBox->setObjectName(QStringLiteral("FeedPanel"));
  auto* feedLayout = new QGridLayout(feedBox);
  FeedPicture = new QLabel(feedBox);
  FeedPicture->setObjectName(QStringLiteral("FeedPicture"));
  FeedPicture->setMinimumSize(104, 131);
  FeedDescription = new QLabel(feedBox);
  FeedDescription->setObjectName(QStringLiteral("FeedDescription"));
  FeedDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FeedDescription->setMinimumWidth(150);
  feedLayout->addWidget(FeedPicture, 0, 0);
  feedLayout->addWidget(FeedDescription, 0, 1);
  FeedButton = new QPushButton(QStringLiteral("Paper Feed Method"), feedBox);
  FeedButton->setObjectName(QStringLiteral("FeedButton"));
  FeedButton->setAutoDefault(false);
  feedLayout->addWidget(FeedButton, 1, 0, 1, 2, Qt::AlignLeft);
  panels->addWidget(feedBox, 1);
  layout->addLayout(panels);

  WarningLabel = new QLabel(
      QStringLiteral("WARNING: Printer PAPER SIZE and ORIENTATION do not match selected Envelope.\nUse Printer Setup to "
                     "correct this."),
      this);
  WarningLabel->setObjectName(QStringLiteral("WarningLabel"));
  WarningLabel->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
  layout->addWidget(WarningLabel);

  const platform::OkCancelButtons buttons = platform::addOkCancelRow(*this, *layout);
  OkButton = buttons.ok;
  CancelButton = buttons.cancel;
  platform::acceptOrReject(*this, buttons);

  connect(PrinterSetupButton, &QPushButton::clicked, this, &TEnvelopePrePrint::PrinterSetupButtonClick);
  connect(FeedButton, &QPushButton::clicked, this, &TEnvelopePrePrint::FeedButtonClick);
  showPrinter();
  showFeed();
}

void TEnvelopePrePrint::showPrinter() {
  PrinterName->setText(printer_.printer());
  PaperName->setText(printer_.paper());
  SourceName->setText(printer_.source());
  OrientationName->setText(printer_.landscape() ? QStringLiteral("Landscape") : QStringLiteral("Portrait"));
  // A PDF's page is the envelope itself: nothing to match.
  WarningLabel->setVisible(pageMismatch(width_, height_, placeEnvelope(width_, height_, printer_, feed_).page));
}

void TEnvelopePrePrint::showFeed() {
  FeedPicture->setPixmap(QPixmap::fromImage(feedPicture(feed_)));
  FeedDescription->setText(QString::fromStdString(feedDescription(feed_)).replace(QLatin1String("\r\n"),
                                                                                  QLatin1String("\n")));
}

void TEnvelopePrePrint::PrinterSetupButtonClick() {
  // runPrinterSetup edits printer_ directly, and showPrinter then redraws the labels and re-checks
  // the warning.
  print_run::runPrinterSetup(printer_, this);
  showPrinter();
}

void TEnvelopePrePrint::FeedButtonClick() {
  TEnvelopeFeed dialog(feed_, this);
  if (platform::runModal(dialog) == QDialog::Accepted) {
    feed_ = dialog.Feed();
    // An accepted feed also sets the printer's orientation, which the page match then uses. Both
    // displays are refreshed even when the dialog is cancelled.
    printer_.setLandscape(feed_.landscape);
  }
  showPrinter();
  showFeed();
}

}  // namespace envelopes
