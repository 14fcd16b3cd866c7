#include "run_status.h"

#include <QTimer>

#include "platform/prompts.h"

namespace print_run {

PrintRunStatus::PrintRunStatus(bool printing, StatusTexts texts, QWidget* parent)
    : print::RunStatusWindow(parent), printing_(printing), texts_(std::move(texts)) {
  setObjectName(texts_.objectName);
  setWindowTitle(printing ? texts_.printCaption : texts_.previewCaption);
  if (!texts_.initialText.isEmpty()) StatusLabel->setText(texts_.initialText);
  if (!texts_.cancelQuestion.empty())
    confirmCancel = [question = texts_.cancelQuestion] { return platform::prompts().ask("Confirm", question, false); };
}

void PrintRunStatus::start(print::PrintJob& job, std::function<bool(print::PrintJob&)> run, const int& pages) {
  // Two status lines below the page line, as the run fills them.
  job.setStatusFormat(printing_ ? texts_.printFormat : texts_.previewFormat);
  pages_ = &pages;
  setJob(&job, [this, &pages, run = std::move(run)](print::PrintJob& j) {
    const bool ok = run(j);
    QString stopped = texts_.previewStopped;
    if (stopped.contains(QLatin1String("%1"))) stopped = stopped.arg(pages);
    setEndTexts(printing_ ? texts_.printCompleted : texts_.previewCompleted,
                printing_ ? texts_.printCanceled : texts_.previewCanceled, stopped, texts_.printFailed);
    // A print whose run has notices never ends silently: the window keeps
    // them on the screen and waits for "Ok", whatever the kind would do
    // otherwise. A preview says them over its pages.
    const bool closes = !printing_ || ((j.aborted() || texts_.closeWhenPrinted) && j.notices().isEmpty());
    if (closes) QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    return ok;
  }, printing_ ? Mode::Printing : Mode::Previewing);
}

}  // namespace print_run
