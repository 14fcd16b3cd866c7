/*
 * A status window that runs a print or preview job once it is first shown, then reports the
 * outcome and any notices. setJob and setEndTexts are expected before showing. firstShown runs the
 * job through runTask with the job's progress, picks one of the four end texts, lists the notices
 * and turns the cancel button into Ok. askBeforeCancel asks only while printing.
 */
#include "run_status_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace print {

RunStatusWindow::RunStatusWindow(QWidget* parent) : platform::TaskWindow(parent) {
  setObjectName(QStringLiteral("RunStatusWindow"));
  boldStatus();
  Gauge->setVisible(false);
  NoticeLabel = new QLabel(this);
  NoticeLabel->setObjectName(QStringLiteral("NoticeLabel"));
  NoticeLabel->setVisible(false);
  NoticeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Placed at index 1 of the rows, so that the notices come under the status text.
  rows()->insertWidget(1, NoticeLabel);
}

void RunStatusWindow::setJob(PrintJob* job, std::function<bool(PrintJob&)> run, Mode mode) {
  job_ = job;
  run_ = std::move(run);
  mode_ = mode;
  CancelButton->setText(mode == Mode::Printing ? QStringLiteral("Cancel") : QStringLiteral("Stop"));
}

void RunStatusWindow::setEndTexts(const QString& completed, const QString& cancelled, const QString& stopped,
                                  const QString& failed) {
  completed_ = completed;
  cancelled_ = cancelled;
  stopped_ = stopped;
  failed_ = failed;
}

void RunStatusWindow::firstShown() {
  // Without a job or a run function nothing runs, and the outcome keeps its initial value.
  if (!job_ || !run_) return;
  bool ok = false;
  runTask(job_->progress(), [&] { ok = run_(*job_); });
  // Checked before the run's result, so a job that was aborted and returned false counts as
  // cancelled or stopped rather than failed.
  if (job_->aborted()) {
    outcome_ = mode_ == Mode::Printing ? Outcome::Cancelled : Outcome::Stopped;
    StatusLabel->setText(mode_ == Mode::Printing ? cancelled_ : stopped_);
  } else if (!ok) {
    outcome_ = Outcome::Failed;
    StatusLabel->setText(failed_);
  } else {
    outcome_ = Outcome::Completed;
    StatusLabel->setText(completed_);
  }
  // What could not be printed is said under the outcome, once per problem.
  if (!job_->notices().isEmpty()) {
    const QString text = job_->notices().join(QLatin1Char('\n'));
    NoticeLabel->setText(text);
    NoticeLabel->setVisible(true);
    // As wide as the longest notice, up to two thirds of the screen; longer
    // ones wrap, and the window grows as tall as the wrapped lines.
    const QFontMetrics metrics(NoticeLabel->font());
    int widest = 0;
    // The 4 pixels added to each line's advance give some room beyond the text itself.
    for (const QString& line : job_->notices()) widest = std::max(widest, metrics.horizontalAdvance(line) + 4);
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    // For example, on a screen 1920 pixels wide, notices wider than 1280 pixels wrap. 800 is used
    // when no screen is known.
    const int room = shown ? shown->availableGeometry().width() * 2 / 3 : 800;
    if (widest > room) {
      NoticeLabel->setWordWrap(true);
      NoticeLabel->setMinimumWidth(room);
      // The wrapped height for that width, so the window grows tall enough to show every line.
      NoticeLabel->setMinimumHeight(NoticeLabel->heightForWidth(room));
    }
    adjustSize();
  }
  CancelButton->setText(QStringLiteral("Ok"));
}

bool RunStatusWindow::askBeforeCancel() {
  // A preview is stopped without asking.
  if (mode_ == Mode::Previewing) return true;
  return confirmCancel ? confirmCancel() : TaskWindow::askBeforeCancel();
}

}  // namespace print
