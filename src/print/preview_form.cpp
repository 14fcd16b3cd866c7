/*
 * A preview dialog that shows one page of a PageStream at a time: each redraw() renders the
 * current page to an image at 96 dpi scaled by the zoom percentage and shows it in a scroll area
 * on grey. Buttons, clicks on the page and the Up/Down keys change the zoom or the page, and each
 * change ends in redraw(), which also rebuilds the caption. The owner sets the stream, the caption
 * and the optional callbacks (placement, record stepping) before the dialog is shown; the first
 * show picks the starting zoom from zoomMode_ and shows the buttons that apply.
 */
#include "preview_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/prompts.h"
#include "platform/scroll_thumbs.h"

namespace print {

namespace {

// At 100% a page is rendered at 96 dots per inch: an 8.5-inch-wide page is 816 pixels wide.
constexpr double kScreenDpi = 96;
// 2.5% of the view on each side, so the fitted page uses 95% of it.
constexpr double kMarginShare = 0.025;  // space kept around the page, each side
// The range setZoom holds every zoom to.
constexpr double kMinZoom = 10, kMaxZoom = 400;

// autoDefault is off so that Return goes to the Ok button alone, the one made default.
QPushButton* button(QWidget* parent, QLayout* layout, const QString& name, const QString& text, const QString& tip) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  b->setAutoDefault(false);
  // A sign ("+", ">|") needs no button of a word's width: the row of them
  // stays narrower than the screen.
  if (text.size() <= 3) b->setMaximumWidth(std::max(32, b->fontMetrics().horizontalAdvance(text) + 20));
  layout->addWidget(b);
  return b;
}

}  // namespace

// A magnifying glass: a lens from 3 to 19 with its handle to the lower right; the hot spot (11,
// 11) is the lens's centre.
QCursor magnifyCursor() {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(QColor(255, 255, 255, 180));
  p.drawEllipse(QRectF(3, 3, 16, 16));
  p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(17, 17), QPointF(28, 28));
  p.end();
  return QCursor(pix, 11, 11);
}

TPreviewForm::TPreviewForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TPreviewForm"));
  setFont(QFont(QStringLiteral("Arial")));
  ScrollBox = new QScrollArea(this);
  ScrollBox->setAlignment(Qt::AlignCenter);
  // A grey of its own around the white paper, whatever the style's dark is.
  QPalette grey = ScrollBox->viewport()->palette();
  grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  grey.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
  grey.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
  ScrollBox->viewport()->setPalette(grey);
  ScrollBox->viewport()->setAutoFillBackground(true);
  ScrollBox->setBackgroundRole(QPalette::Dark);
  platform::markScrollThumbs(*ScrollBox);  // the stock thumb, nearly white, reads as part of the page
  PageImage = new QLabel;
  PageImage->setCursor(magnifyCursor());
  // The filter turns presses on the page into zooming (eventFilter).
  PageImage->installEventFilter(this);
  ScrollBox->setWidget(PageImage);

  auto* bar = new QHBoxLayout;
  OkButton = button(this, bar, "OkButton", tr("Ok"), tr("Close the preview"));
  ZoomInButton = button(this, bar, "ZoomInButton", tr("+"), tr("Zoom in"));
  ZoomOutButton = button(this, bar, "ZoomOutButton", tr("-"), tr("Zoom out"));
  PageWidthButton = button(this, bar, "PageWidthButton", tr("Width"), tr("Zoom to page width"));
  WholePageButton = button(this, bar, "WholePageButton", tr("Page"), tr("Zoom to whole page"));
  Zoom100Button = button(this, bar, "Zoom100Button", tr("100%"), tr("Actual size"));
  FirstPageButton = button(this, bar, "FirstPageButton", tr("|<"), tr("First page"));
  PriorPageButton = button(this, bar, "PriorPageButton", tr("<"), tr("Previous page"));
  NextPageButton = button(this, bar, "NextPageButton", tr(">"), tr("Next page"));
  LastPageButton = button(this, bar, "LastPageButton", tr(">|"), tr("Last page"));
  FirstRecordButton = button(this, bar, "FirstRecordButton", tr("|<<"), tr("First record"));
  PriorRecordButton = button(this, bar, "PriorRecordButton", tr("<<"), tr("Previous record"));
  NextRecordButton = button(this, bar, "NextRecordButton", tr(">>"), tr("Next record"));
  LastRecordButton = button(this, bar, "LastRecordButton", tr(">>|"), tr("Last record"));
  HelpButton = button(this, bar, "HelpButton", tr("Help"), tr("Help"));
  MouseHelpButton = button(this, bar, "MouseHelpButton", tr("?"), tr("Click the page to zoom in, right-click to zoom out"));
  OkButton->setDefault(true);
  bar->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ScrollBox, 1);
  layout->addLayout(bar);
  resize(800, 700);

  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ZoomInButton, &QPushButton::clicked, this, &TPreviewForm::ZoomInButtonClick);
  connect(ZoomOutButton, &QPushButton::clicked, this, &TPreviewForm::ZoomOutButtonClick);
  connect(PageWidthButton, &QPushButton::clicked, this, &TPreviewForm::PageWidthButtonClick);
  connect(WholePageButton, &QPushButton::clicked, this, &TPreviewForm::WholePageButtonClick);
  connect(Zoom100Button, &QPushButton::clicked, this, &TPreviewForm::Zoom100ButtonClick);
  connect(FirstPageButton, &QPushButton::clicked, this, &TPreviewForm::FirstPageButtonClick);
  connect(PriorPageButton, &QPushButton::clicked, this, &TPreviewForm::PriorPageButtonClick);
  connect(NextPageButton, &QPushButton::clicked, this, &TPreviewForm::NextPageButtonClick);
  connect(LastPageButton, &QPushButton::clicked, this, &TPreviewForm::LastPageButtonClick);
  // Each record button passes its own step; the init-capture copies it, as a structured binding
  // cannot be captured directly before C++20.
  const std::pair<QPushButton*, RecordStep> records[] = {{FirstRecordButton, RecordStep::First},
                                                          {PriorRecordButton, RecordStep::Prior},
                                                          {NextRecordButton, RecordStep::Next},
                                                          {LastRecordButton, RecordStep::Last}};
  for (const auto& [b, step] : records)
    connect(b, &QPushButton::clicked, this, [this, step = step] { RecordButtonClick(step); });
}

// `format` may hold %p, %n and %z (see updateCaption); `first`, when not empty, is the title until
// the page or record changes.
void TPreviewForm::setCaption(const QString& format, const QString& first) {
  captionFormat_ = format;
  firstCaption_ = first;
}

// Page buttons show only for two or more pages.
void TPreviewForm::showPageButtons() {
  const bool several = stream_ && stream_->pageCount() >= 2;
  for (QPushButton* b : {FirstPageButton, PriorPageButton, NextPageButton, LastPageButton}) b->setVisible(several);
}

// Without a stepRecord callback the record buttons do nothing; otherwise the preview goes back to
// the first page and decides its page buttons again from the stream's count.
void TPreviewForm::RecordButtonClick(RecordStep step) {
  if (!stepRecord) return;
  stepRecord(step);
  firstCaption_.clear();
  page_ = 0;
  showPageButtons();
  redraw();
}

// Does not redraw; the next redraw() or show does.
void TPreviewForm::setStream(const PageStream* stream) {
  stream_ = stream;
  page_ = 0;
}

// The zoom at which the whole page fits inside the margins. Example: a 760×600 view and an 8.5×11
// inch page give 760×0.95/816 ≈ 0.885 by width and 600×0.95/1056 ≈ 0.540 by height; the smaller
// wins, 54%.
double TPreviewForm::wholePageZoom() const {
  if (!stream_ || stream_->pageCount() == 0) return 100;
  QSizeF inches = stream_->page(page_).size;
  QSize view = ScrollBox->contentsRect().size();  // whether or not scroll bars show at the moment
  double usable = 1 - 2 * kMarginShare;
  double byWidth = view.width() * usable / (inches.width() * kScreenDpi);
  double byHeight = view.height() * usable / (inches.height() * kScreenDpi);
  return std::min(byWidth, byHeight) * 100;
}

// Fits the width alone, less the width of the vertical scroll bar a page that tall will need.
double TPreviewForm::pageWidthZoom() const {
  if (!stream_ || stream_->pageCount() == 0) return 100;
  QSizeF inches = stream_->page(page_).size;
  // Room for the vertical scroll bar that a page this wide will need.
  int scrollBar = ScrollBox->verticalScrollBar()->sizeHint().width();
  return (ScrollBox->contentsRect().width() - scrollBar) * (1 - 2 * kMarginShare) / (inches.width() * kScreenDpi) * 100;
}

void TPreviewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show sets placement, buttons and zoom; later shows keep what the user chose.
  if (activated_) return;
  activated_ = true;
  if (restorePlacement) restorePlacement(*this);
  showPageButtons();
  for (QPushButton* b : {FirstRecordButton, PriorRecordButton, NextRecordButton, LastRecordButton})
    b->setVisible(bool(stepRecord));
  // zoomMode_ is kWholePage, kPageWidth or a percentage used as it stands.
  if (zoomMode_ == kWholePage) zoom_ = stepped(wholePageZoom());
  else if (zoomMode_ == kPageWidth) zoom_ = stepped(pageWidthZoom());
  else zoom_ = zoomMode_;
  redraw();
  // Notices wait until the dialog is on the screen, after this event returns.
  if (!notices_.isEmpty()) QTimer::singleShot(0, this, [this] { sayNotices(0); });
}

// Polls every 25 ms until the window is exposed, giving up after 40 tries (about a second) and
// saying the notices anyway; they are cleared so they are said once.
void TPreviewForm::sayNotices(int tries) {
  if (notices_.isEmpty()) return;
  // Once the page is on the screen (a window manager may take a moment to map it).
  if (windowHandle() && !windowHandle()->isExposed() && tries < 40) {
    QTimer::singleShot(25, this, [this, tries] { sayNotices(tries + 1); });
    return;
  }
  const QString text = notices_.join(QLatin1Char('\n'));
  notices_.clear();
  platform::prompts().info(text.toStdString());
}

void TPreviewForm::closeEvent(QCloseEvent* event) {
  if (savePlacement) savePlacement(*this);
  QDialog::closeEvent(event);
}

// E.g. 500 becomes 400 and 5 becomes 10.
void TPreviewForm::setZoom(double percent) {
  zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
  redraw();
}

// The page is clamped to the stream's pages; the same page as now draws nothing again.
void TPreviewForm::goToPage(int page) {
  if (!stream_ || stream_->pageCount() == 0) return;
  const int wanted = std::clamp(page, 0, stream_->pageCount() - 1);
  if (wanted == page_) return;
  page_ = wanted;
  firstCaption_.clear();
  redraw();
}

// The image's resolution follows the zoom: 150% renders at 144 dpi. With no pages only the caption
// changes.
void TPreviewForm::redraw() {
  if (stream_ && stream_->pageCount() > 0) {
    QImage img = stream_->image(page_, kScreenDpi * zoom_ / 100);
    PageImage->setPixmap(QPixmap::fromImage(img));
    PageImage->resize(img.size());
  }
  updateCaption();
}

// %p is the page counted from 1, %n the page count, %z the rounded zoom: "Page %p of %n (%z%)" on
// the second of five pages at 75% reads "Page 2 of 5 (75%)".
void TPreviewForm::updateCaption() {
  if (!firstCaption_.isEmpty()) {
    setWindowTitle(firstCaption_);
    return;
  }
  const int count = stream_ ? stream_->pageCount() : 0;
  QString caption = captionFormat_;
  caption.replace(QStringLiteral("%p"), QString::number(page_ + 1));
  caption.replace(QStringLiteral("%n"), QString::number(count));
  caption.replace(QStringLiteral("%z"), QString::number(qRound(zoom_)));
  setWindowTitle(caption);
}

void TPreviewForm::ZoomInButtonClick() {
  // No step once the zoom has reached steps_.inBelow; zooming out stops likewise at
  // steps_.outAbove.
  if (zoom_ < steps_.inBelow) setZoom(stepped(zoom_ * steps_.in));
}
void TPreviewForm::ZoomOutButtonClick() {
  if (zoom_ > steps_.outAbove) setZoom(stepped(zoom_ / steps_.out));
}
void TPreviewForm::PageWidthButtonClick() { setZoom(stepped(pageWidthZoom())); }
void TPreviewForm::WholePageButtonClick() { setZoom(stepped(wholePageZoom())); }
void TPreviewForm::Zoom100ButtonClick() { setZoom(100); }
void TPreviewForm::FirstPageButtonClick() { goToPage(0); }
void TPreviewForm::PriorPageButtonClick() { goToPage(page_ - 1); }
void TPreviewForm::NextPageButtonClick() { goToPage(page_ + 1); }
// With no stream this asks for page 0, which goToPage ignores.
void TPreviewForm::LastPageButtonClick() { goToPage(stream_ ? stream_->pageCount() - 1 : 0); }

void TPreviewForm::keyPressEvent(QKeyEvent* event) {
  // Up and Down scroll the page by one step, kept within the scroll bar's range; every other key
  // goes to the dialog.
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    QScrollBar* bar = ScrollBox->verticalScrollBar();
    int step = event->key() == Qt::Key_Up ? -bar->singleStep() : bar->singleStep();
    bar->setValue(std::clamp(bar->value() + step, 0, std::max(0, bar->maximum())));
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  // A left press zooms in and any other button zooms out; the press is used up here.
  if (watched == PageImage && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) ZoomInButtonClick();
    else ZoomOutButtonClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace print
