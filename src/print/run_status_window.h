// The run status window: the task window in which a print or preview job
// runs, with a bold centred status line ("Printing Page %p"), no gauge and
// one button: "Cancel" while printing (asking the job's own question before
// it aborts), "Stop" while previewing, "Ok" once the job has ended. It shows
// the job's progress, so its status line follows the pages and the button
// works mid-job. The status windows of labels, envelopes, reports and ZIP
// counts build on it with their own texts.
#pragma once

#include <functional>

#include "platform/task_window.h"
#include "print_job.h"

namespace print {

class RunStatusWindow : public platform::TaskWindow {
  Q_OBJECT

 public:
  enum class Mode { Printing, Previewing };
  enum class Outcome { NotRun, Completed, Cancelled, Stopped, Failed };

  explicit RunStatusWindow(QWidget* parent = nullptr);

  // The job and how to run it (to a printer, a file or a stream); it starts
  // once the window is shown.
  void setJob(PrintJob* job, std::function<bool(PrintJob&)> run, Mode mode);
  // The texts shown at the end.
  void setEndTexts(const QString& completed, const QString& cancelled, const QString& stopped,
                   const QString& failed = QStringLiteral("Printing failed"));
  // The question asked before a printing job is aborted; true aborts. Without
  // one, the window's cancel question is asked, or "Cancel" aborts at once.
  std::function<bool()> confirmCancel;

  Outcome outcome() const { return outcome_; }

  // What could not be printed, once per problem, under the outcome: plain
  // lines, the window sized to show each whole.
  QLabel* NoticeLabel;

 protected:
  void firstShown() override;
  bool askBeforeCancel() override;
  void idleCancel() override { accept(); }  // "Ok"

 private:
  // The notices under the outcome, the window kept on the screen.
  void showNotices(const QStringList& notices);

  PrintJob* job_ = nullptr;
  std::function<bool(PrintJob&)> run_;
  Mode mode_ = Mode::Printing;
  QString completed_, cancelled_, stopped_, failed_;
  Outcome outcome_ = Outcome::NotRun;
};

}  // namespace print
