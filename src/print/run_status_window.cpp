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
  if (!job_->notices().isEmpty()) showNotices(job_->notices());
  CancelButton->setText(QStringLiteral("Ok"));
}

namespace {

// A notice with every word longer than `room` pixels broken where it must
// be (a code or a file name of a record): a wrapped line breaks only
// between words, and one such word would widen the window past the screen.
QString breakableWords(const QString& notice, const QFontMetrics& metrics, int room) {
  QStringList words = notice.split(QLatin1Char(' '));
  for (QString& word : words) {
    if (metrics.horizontalAdvance(word) <= room) continue;
    QString broken;
    QString piece;
    for (const QChar c : word) {
      if (!piece.isEmpty() && metrics.horizontalAdvance(piece + c) > room) {
        broken += piece + QChar(0x200B);  // a zero-width space: a break that shows nothing
        piece.clear();
      }
      piece += c;
    }
    word = broken + piece;
  }
  return words.join(QLatin1Char(' '));
}

}  // namespace

void RunStatusWindow::showNotices(const QStringList& notices) {
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect free = shown ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
  // As wide as the longest notice, up to two thirds of the screen; longer
  // ones wrap, and the window grows as tall as the wrapped lines.
  const int room = std::max(200, free.width() * 2 / 3);
  const QFontMetrics metrics(NoticeLabel->font());
  QStringList lines;
  int widest = 0;
  for (const QString& line : notices) {
    widest = std::max(widest, metrics.horizontalAdvance(line) + 4);
    lines << breakableWords(line, metrics, room - 4);
  }
  // Plain lines, whatever a record's text in them looks like.
  NoticeLabel->setTextFormat(Qt::PlainText);
  NoticeLabel->setText(lines.join(QLatin1Char('\n')));
  NoticeLabel->setVisible(true);
  if (widest > room) {
    NoticeLabel->setWordWrap(true);
    NoticeLabel->setMinimumWidth(room);
    NoticeLabel->setMinimumHeight(NoticeLabel->heightForWidth(room));
  }
  // Never wider than the screen's free area, frame included, and on it.
  const int frame = std::max(0, frameGeometry().width() - geometry().width());
  setMaximumWidth(std::max(200, free.width() - frame));
  adjustSize();
  QRect placed = frameGeometry();
  if (placed.right() > free.right()) placed.moveRight(free.right());
  if (placed.left() < free.left()) placed.moveLeft(free.left());
  if (placed.bottom() > free.bottom()) placed.moveBottom(free.bottom());
  if (placed.top() < free.top()) placed.moveTop(free.top());
  if (placed.topLeft() != frameGeometry().topLeft()) move(placed.topLeft());
}

bool RunStatusWindow::askBeforeCancel() {
  if (mode_ == Mode::Previewing) return true;
  return confirmCancel ? confirmCancel() : TaskWindow::askBeforeCancel();
}

}  // namespace print
