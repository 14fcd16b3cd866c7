#include "task_window.h"

#include <QCoreApplication>
#include <QTimer>

#include "prompts.h"

namespace platform {

namespace {

// A report reaches the window at least every this many units of work (and
// whenever the percentage moves or the text changes).
constexpr uint64_t kReportEvery = 64;
// The first texts of a run are shown as they come: a short run shows each
// of its pages, and a Stop pressed while one shows is heard there. Beyond
// them the window's messages run at most every kEventsEveryMs: often enough
// for "Cancel" to answer at once and for the text to follow the work,
// seldom enough that they cost the work nothing (a run of ten thousand
// one-page envelopes has a new text every tenth of a millisecond).
constexpr int kTextsShownAsTheyCome = 100;
constexpr qint64 kEventsEveryMs = 15;

}  // namespace

TaskWindow::TaskWindow(QWidget* parent) : QDialog(parent) {
  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  Gauge = new QProgressBar(this);
  Gauge->setObjectName(QStringLiteral("Gauge"));
  Gauge->setRange(0, 100);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  rows_ = new QVBoxLayout(this);
  rows_->addWidget(StatusLabel);
  rows_->addWidget(Gauge);
  buttons_ = new QHBoxLayout;
  buttons_->addWidget(CancelButton, 0, Qt::AlignHCenter);
  rows_->addLayout(buttons_);
  connect(CancelButton, &QPushButton::clicked, this, &TaskWindow::CancelButtonClick);
}

void TaskWindow::setCancelQuestion(std::string caption, std::string text, bool defaultNo) {
  questionCaption_ = std::move(caption);
  questionText_ = std::move(text);
  questionDefaultNo_ = defaultNo;
}

void TaskWindow::setCancellable(bool cancellable) {
  cancellable_ = cancellable;
  CancelButton->setVisible(cancellable);
}

void TaskWindow::setGaugeRange(int from, int to) {
  gaugeFrom_ = from;
  gaugeTo_ = to;
}

void TaskWindow::boldStatus() {
  QFont bold = StatusLabel->font();
  bold.setBold(true);
  StatusLabel->setFont(bold);
  StatusLabel->setAlignment(Qt::AlignCenter);
  StatusLabel->setMinimumWidth(260);
}

bool TaskWindow::runTask(const std::function<void(xbase::Progress&)>& work) {
  xbase::Progress progress;
  runTask(progress, [&] { work(progress); });
  return !progress.cancelled();
}

void TaskWindow::runTask(xbase::Progress& progress, const std::function<void()>& work) {
  // The progress goes back to nobody however the work ends.
  struct Watching {
    TaskWindow& window;
    xbase::Progress& progress;
    ~Watching() {
      progress.setListener({});
      window.progress_ = nullptr;
    }
  };
  heardText_ = progress.text();
  textsHeard_ = 0;
  sinceEvents_.invalidate();
  progress_ = &progress;
  progress.setListener([this](xbase::Progress& p) { report(p); }, kReportEvery);
  Watching watching{*this, progress};
  work();
}

void TaskWindow::report(xbase::Progress& progress) {
  const bool newText = progress.text() != heardText_;
  showProgress(progress);
  if (newText) {
    heardText_ = progress.text();
    ++textsHeard_;
  }
  if ((newText && textsHeard_ <= kTextsShownAsTheyCome) || !sinceEvents_.isValid() ||
      sinceEvents_.elapsed() >= kEventsEveryMs) {
    QCoreApplication::processEvents();  // repaint, and let "Cancel" be pressed
    sinceEvents_.start();
  }
}

void TaskWindow::showProgress(const xbase::Progress& progress) {
  if (progress.total()) Gauge->setValue(gaugeFrom_ + (gaugeTo_ - gaugeFrom_) * progress.percent() / 100);
  if (progress.text() != heardText_) StatusLabel->setText(QString::fromStdString(progress.text()));
}

void TaskWindow::CancelButtonClick() {
  if (!progress_) {
    idleCancel();
    return;
  }
  if (!cancellable_ || asking_ || progress_->cancelled()) return;
  asking_ = true;
  const bool yes = askBeforeCancel();
  asking_ = false;
  if (yes && progress_) progress_->cancel();
}

bool TaskWindow::askBeforeCancel() {
  if (questionText_.empty()) return true;
  return prompts().ask(questionCaption_, questionText_, questionDefaultNo_);
}

void TaskWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // "Cancel" was made first, but it follows the buttons a window put before
  // it in the tab order too, ahead of any controls the window made after.
  const int at = buttons_->indexOf(CancelButton);
  if (QWidget* before = at > 0 ? buttons_->itemAt(at - 1)->widget() : nullptr) setTabOrder(before, CancelButton);
  QTimer::singleShot(0, this, [this] { firstShown(); });
}

void TaskWindow::reject() {
  if (running()) {
    CancelButtonClick();
    return;
  }
  QDialog::reject();
}

}  // namespace platform
