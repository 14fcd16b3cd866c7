/*
 * Shows one address record's letter merged and laid out a page at a time, on a white sheet inside
 * a grey scroll area. The form keeps the template (letter_) and a working copy that rebuild()
 * refills from the template with the current record's fields and today's date. Paper and TextArea
 * do no painting of their own: each calls back into the form, which paints the header and footer
 * around the text area and the body from shownStart_. ZoomChanged turns the page layout from twips
 * (1440 to the inch) into pixels at the screen's dpi and the zoom percentage. Nothing is built or
 * painted until the first show sets ready_.
 */
#include "rtf_preview_form.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "merge.h"
#include "letter_print.h"
#include "data/data_set.h"
#include "platform/prompts.h"
#include "platform/rtf/page_painter.h"
#include "platform/rtf/running_text.h"
#include "platform/scroll_thumbs.h"

namespace letters {

namespace {

// Round half to even, as the program rounds.
int roundEven(double v) { return int(std::nearbyint(v)); }

}  // namespace

void PreviewTextArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  form_.PaintTextArea(p);
}

void PreviewPaper::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  form_.PaintMargins(p);
}

void PreviewPaper::mousePressEvent(QMouseEvent* event) {
  // The left button zooms in; any other button zooms out.
  if (event->button() == Qt::LeftButton) form_.ZoomInClick();
  else form_.ZoomOutClick();
}

void PreviewTextArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) form_.ZoomInClick();
  else form_.ZoomOutClick();
}

TRTFPreviewForm::TRTFPreviewForm(const QTextDocument& letter, data::DataSet& records, QWidget* parent)
    : QDialog(parent), records_(records) {
  setObjectName(QStringLiteral("TRTFPreviewForm"));
  setWindowTitle(QStringLiteral("Preview Letters"));
  resize(760, 820);
  // The template stays untouched, so each record's merge starts again from its tokens rather than
  // from the last record's values.
  letter_ = platform::rtf::copyDocument(letter);
  working_ = platform::rtf::copyDocument(letter);

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto button = [&](const char* name, const QString& caption, const QString& tip) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    // Only Ok is the default button, so Enter never presses a zoom, page or record button.
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
  };
  ZoomInButton = button("ZoomInButton", QStringLiteral("+"), QStringLiteral("Zoom in"));
  ZoomOutButton = button("ZoomOutButton", QStringLiteral("-"), QStringLiteral("Zoom out"));
  PageWidthButton = button("PageWidthButton", QStringLiteral("Width"), QStringLiteral("Page width"));
  WholePageButton = button("WholePageButton", QStringLiteral("Page"), QStringLiteral("Whole page"));
  PrevPageButton = button("PrevPageButton", QStringLiteral("Prev Page"), QStringLiteral("Previous page"));
  NextPageButton = button("NextPageButton", QStringLiteral("Next Page"), QStringLiteral("Next page"));
  FirstRecordButton = button("FirstRecordButton", QStringLiteral("|<"), QStringLiteral("First record"));
  PriorRecordButton = button("PriorRecordButton", QStringLiteral("<"), QStringLiteral("Previous record"));
  NextRecordButton = button("NextRecordButton", QStringLiteral(">"), QStringLiteral("Next record"));
  LastRecordButton = button("LastRecordButton", QStringLiteral(">|"), QStringLiteral("Last record"));
  bar->addStretch();
  OkButton = button("OkButton", QStringLiteral("Ok"), QString());
  HelpButton = button("HelpButton", QStringLiteral("Help"), QString());
  OkButton->setDefault(true);
  layout->addLayout(bar);
  ScrollBox = new QScrollArea(this);
  ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  // Grey around the paper; the paper paints itself white (a style sheet
  // here would be inherited by the paper and paint it grey too).
  QPalette grey = ScrollBox->viewport()->palette();
  grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  grey.setColor(QPalette::Base, QColor(0x80, 0x80, 0x80));
  ScrollBox->viewport()->setPalette(grey);
  ScrollBox->viewport()->setAutoFillBackground(true);
  ScrollBox->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Paper = new PreviewPaper(*this);
  Paper->setObjectName(QStringLiteral("Paper"));
  // Kept hidden until ZoomChanged gives it a size on first show.
  Paper->hide();
  TextArea = new PreviewTextArea(*this, Paper);
  TextArea->setObjectName(QStringLiteral("TextArea"));
  ScrollBox->setWidget(Paper);
  ScrollBox->setWidgetResizable(false);
  ScrollBox->setCursor(Qt::CrossCursor);  // stands for the magnifier
  platform::markScrollThumbs(*ScrollBox);  // a thumb that does not read as part of the page
  layout->addWidget(ScrollBox, 1);

  // The zoom that fits the page's width into the window.
  const platform::rtf::PageLayout l = platform::rtf::sanitised(platform::rtf::pageLayoutOf(*letter_));
  // For example, a paper 12240 twips wide at 96 dpi is 816 px; in the 760 px window the zoom is
  // int(760/816*100) = 93. The max(1, ...) keeps a very wide paper from giving a zoom of 0.
  const int pw = l.paperWidth * screenDpi() / 1440;
  zoom_ = std::max(1, int(double(width()) / pw * 100));

  connect(ZoomInButton, &QPushButton::clicked, this, &TRTFPreviewForm::ZoomInClick);
  connect(ZoomOutButton, &QPushButton::clicked, this, &TRTFPreviewForm::ZoomOutClick);
  connect(PageWidthButton, &QPushButton::clicked, this, &TRTFPreviewForm::PageWidthClick);
  connect(WholePageButton, &QPushButton::clicked, this, &TRTFPreviewForm::WholePageClick);
  connect(NextPageButton, &QPushButton::clicked, this, &TRTFPreviewForm::NextPageClick);
  connect(PrevPageButton, &QPushButton::clicked, this, &TRTFPreviewForm::PrevPageClick);
  // Builds a slot that moves the address data set by one of its stepping members and then
  // re-merges; the step's result is not used.
  auto move = [this](bool (data::DataSet::*step)()) {
    return [this, step] {
      (records_.*step)();
      RecordMoved();
    };
  };
  connect(FirstRecordButton, &QPushButton::clicked, this, move(&data::DataSet::first));
  connect(PriorRecordButton, &QPushButton::clicked, this, move(&data::DataSet::prior));
  connect(NextRecordButton, &QPushButton::clicked, this, move(&data::DataSet::next));
  connect(LastRecordButton, &QPushButton::clicked, this, move(&data::DataSet::last));
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Falls back to 96 dpi when Qt reports no positive logical dpi.
int TRTFPreviewForm::screenDpi() const { return logicalDpiX() > 0 ? logicalDpiX() : 96; }

void TRTFPreviewForm::rebuild() {
  working_ = platform::rtf::copyDocument(*letter_);
  ReplaceTokens(*working_, recordFields(records_), today());
  // Merged values can be longer or shorter than their tokens, so the start of the next page is
  // found again in the merged copy.
  nextStart_ = startAfter(shownStart_);
}

int TRTFPreviewForm::startAfter(int start) {
  // Returns the first listed page start beyond `start`; when none is, it returns 0, which
  // NextPageClick reads as the last page.
  for (int s : platform::rtf::pageStarts(*working_))
    if (s > start) return s;
  return 0;
}

void TRTFPreviewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later shows keep the page and record they had; only the first one merges the letter and lays
  // out the paper.
  if (activated_) return;
  activated_ = true;
  rebuild();
  ready_ = true;
  ZoomChanged();
}

void TRTFPreviewForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A resize before the first show is skipped, since the working copy has not been merged yet;
  // after that it lays the paper out again at the same zoom.
  if (ready_) ZoomChanged();
}

void TRTFPreviewForm::SetZoom(int zoom) {
  zoom_ = zoom;
  ZoomChanged();
}

void TRTFPreviewForm::ZoomChanged() {
  const int s = screenDpi();
  const platform::rtf::PageLayout l = platform::rtf::sanitised(platform::rtf::pageLayoutOf(*letter_));
  const int pw = l.paperWidth * s / 1440, ph = l.paperHeight * s / 1440;
  const int paperWidth = int(pw * zoom_ * 0.01), paperHeight = int(ph * zoom_ * 0.01);
  // The twips-to-pixels step divides as integers before the zoom is applied: a 1440-twip margin at
  // 96 dpi is 96 px, which at zoom 93 is 89.28 and rounds to 89.
  const int left = roundEven((l.marginLeft * s / 1440) * zoom_ * 0.01);
  const int right = roundEven((l.marginRight * s / 1440) * zoom_ * 0.01);
  const int top = roundEven((l.marginTop * s / 1440) * zoom_ * 0.01);
  const int bottom = roundEven((l.marginBottom * s / 1440) * zoom_ * 0.01);
  Paper->resize(paperWidth, paperHeight);
  Paper->show();
  // The text area sits inside the margins in paper coordinates; what lies outside it on the paper
  // is left for the header and footer.
  TextArea->setGeometry(left, top, paperWidth - left - right, paperHeight - top - bottom);
  Paper->update();  // its header and footer, and the text area on it
}

void TRTFPreviewForm::PaintTextArea(QPainter& painter) {
  if (!ready_) return;
  try {
    // The start of the next page comes from what was actually painted, so the page buttons follow
    // the layout at the current text area size. A drawing error is reported rather than let out of
    // the paint event.
    nextStart_ = platform::rtf::paintPage(*working_, painter, QRectF(0, 0, TextArea->width(), TextArea->height()),
                                          shownStart_, platform::rtf::PageParts::Body);
  } catch (const std::exception&) {
    platform::prompts().info("There was an error drawing the preview");
  }
}

void TRTFPreviewForm::PaintMargins(QPainter& painter) {
  if (!ready_) return;
  try {
    // Headers and footers are placed around the text area's rectangle, in the paper's own
    // coordinates.
    platform::rtf::paintPage(*working_, painter, QRectF(TextArea->geometry()), shownStart_,
                             platform::rtf::PageParts::Running);
  } catch (const std::exception&) {
    platform::prompts().info("There was an error drawing the preview");
  }
}

void TRTFPreviewForm::ZoomInClick() {
  // Steps by a quarter, truncated, while below 150: 100 goes to 125, then 156, then stops.
  if (zoom_ < 150) SetZoom(int(zoom_ * 1.25));
}

void TRTFPreviewForm::ZoomOutClick() {
  // 100 goes to 75, 56 and 42, then stops, since 42 is not above 50.
  if (zoom_ > 50) SetZoom(int(zoom_ * 0.75));
}

void TRTFPreviewForm::PageWidthClick() {
  const platform::rtf::PageLayout l = platform::rtf::sanitised(platform::rtf::pageLayoutOf(*letter_));
  // The same fit as the constructor's, measured against the dialog's current width.
  SetZoom(int(double(width()) / (l.paperWidth * screenDpi() / 1440) * 100));
}

void TRTFPreviewForm::WholePageClick() {
  // The whole paper inside the view (the room it has without scroll bars,
  // which a paper that fits does not need), not the window.
  const platform::rtf::PageLayout l = platform::rtf::sanitised(platform::rtf::pageLayoutOf(*letter_));
  const int pw = std::max(1, l.paperWidth * screenDpi() / 1440), ph = std::max(1, l.paperHeight * screenDpi() / 1440);
  const QSize room = ScrollBox->maximumViewportSize();
  // The smaller of the two ratios, so that width and height both fit: a room of 740x760 px for an
  // 816x1056 px paper gives min(90, 71) = 71.
  SetZoom(std::max(1, std::min(room.width() * 100 / pw, room.height() * 100 / ph)));
}

void TRTFPreviewForm::NextPageClick() {
  if (nextStart_ <= 0) return;
  ++page_;
  setWindowTitle(QStringLiteral("Preview Letters Page ") + QString::number(page_));
  // The shown start is pushed so that PrevPageClick can return to exactly this page; page_ stays
  // one more than the stack's size.
  stack_.push_back(shownStart_);
  shownStart_ = nextStart_;
  nextStart_ = startAfter(shownStart_);
  Paper->update();  // its header and footer, and the text area on it
}

void TRTFPreviewForm::PrevPageClick() {
  if (stack_.empty()) return;
  --page_;
  setWindowTitle(QStringLiteral("Preview Letters Page ") + QString::number(page_));
  shownStart_ = stack_.back();
  stack_.pop_back();
  nextStart_ = startAfter(shownStart_);
  Paper->update();  // its header and footer, and the text area on it
}

void TRTFPreviewForm::RecordMoved() {
  // A different record merges to different text, so the old page starts no longer apply and the
  // preview goes back to page 1.
  page_ = 1;
  setWindowTitle(QStringLiteral("Preview Letters Page 1"));
  shownStart_ = 0;
  stack_.clear();
  rebuild();
  Paper->update();  // its header and footer, and the text area on it
}

void TRTFPreviewForm::keyPressEvent(QKeyEvent* event) {
  QScrollBar* bar = ScrollBox->verticalScrollBar();
  // Up and Down scroll the view by one step of the vertical bar, kept between 0 and one short of
  // its maximum. Every other key goes to QDialog's own handling.
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    const int step = bar->singleStep();
    int v = bar->value() + (event->key() == Qt::Key_Down ? step : -step);
    v = std::clamp(v, 0, std::max(0, bar->maximum() - 1));
    bar->setValue(v);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace letters
