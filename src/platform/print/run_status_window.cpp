#include "run_status_window.h"

namespace print {

RunStatusWindow::RunStatusWindow(QWidget* parent) : platform::TaskWindow(parent) {
  setObjectName(QStringLiteral("RunStatusWindow"));
  boldStatus();
  Gauge->setVisible(false);
  NoticeLabel = new QLabel(this);
  NoticeLabel->setObjectName(QStringLiteral("NoticeLabel"));
  NoticeLabel->setVisible(false);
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
  if (!job_ || !run_) return;
  bool ok = false;
  runTask(job_->progress(), [&] { ok = run_(*job_); });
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
    NoticeLabel->setText(job_->notices().join(QLatin1Char('\n')));
    NoticeLabel->setVisible(true);
    adjustSize();  // as wide and tall as the lines: each is read whole
  }
  CancelButton->setText(QStringLiteral("Ok"));
}

bool RunStatusWindow::askBeforeCancel() {
  if (mode_ == Mode::Previewing) return true;
  return confirmCancel ? confirmCancel() : TaskWindow::askBeforeCancel();
}

}  // namespace print
