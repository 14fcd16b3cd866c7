// The window in which long work runs: a status line, a gauge and "Cancel".
// The work reports through an xbase::Progress: the status line shows its
// text, the gauge its count over its total, and at each report the window
// lets its messages run, so that it repaints and "Cancel" can be pressed.
// "Cancel" asks the window's question (through the prompts), if it has one,
// before it cancels the progress; the work then stops at its next step.
// Escape and the close box mean "Cancel" while the work runs. The rebuild,
// tagging, memo search, presort, import, export and print status windows
// build on it with their own captions, texts and questions.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "xbase/progress.h"

namespace platform {

class TaskWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TaskWindow(QWidget* parent = nullptr);

  QLabel* StatusLabel;        // object name "StatusLabel"
  QProgressBar* Gauge;        // "Gauge", 0 to 100
  QPushButton* CancelButton;  // "CancelButton"

  // The Yes/No question "Cancel" asks before it cancels; without one (an
  // empty text) it cancels at once.
  void setCancelQuestion(std::string caption, std::string text, bool defaultNo);
  // Whether "Cancel" can stop the work; when it cannot, the button is hidden.
  void setCancellable(bool cancellable);
  // The share of the gauge the progress fills: a task in parts gives each
  // part its own (0 to 100 unless set).
  void setGaugeRange(int from, int to);

  // Runs `work` with a progress this window shows and "Cancel" cancels;
  // false when it was cancelled.
  bool runTask(const std::function<void(xbase::Progress&)>& work);
  // Runs `work`, showing `progress` (one the work owns, a print job's).
  void runTask(xbase::Progress& progress, const std::function<void()>& work);
  bool running() const { return progress_ != nullptr; }

 public slots:
  void CancelButtonClick();
  void reject() override;  // Escape and the close box: "Cancel" while the work runs

 protected:
  // The rows, top to bottom: the status line, the gauge, the button row
  // (buttons(), "Cancel" alone and centred unless a window adds its own
  // before it; it follows them in the tab order).
  QVBoxLayout* rows() const { return rows_; }
  QHBoxLayout* buttons() const { return buttons_; }
  // The status line in bold, centred, at least 260 pixels wide.
  void boldStatus();

  // Runs once, posted after the window is first shown (so that it has
  // painted): the windows whose work starts at once start it here.
  virtual void firstShown() {}
  // Whether "Cancel" goes on to cancel: the question's answer, or yes.
  virtual bool askBeforeCancel();
  // "Cancel" while nothing runs: closes the window.
  virtual void idleCancel() { QDialog::reject(); }
  // Shows a report: the text on the status line when it changes, the
  // count over the total on the gauge when the total is known.
  virtual void showProgress(const xbase::Progress& progress);

  void showEvent(QShowEvent* event) override;

 private:
  void report(xbase::Progress& progress);

  QVBoxLayout* rows_;
  QHBoxLayout* buttons_;
  std::string questionCaption_, questionText_;
  bool questionDefaultNo_ = true;
  bool cancellable_ = true;
  bool asking_ = false;
  bool shown_ = false;
  int gaugeFrom_ = 0, gaugeTo_ = 100;
  xbase::Progress* progress_ = nullptr;  // the work's, while it runs
  std::string heardText_;                // the progress text last shown
  int textsHeard_ = 0;                   // new texts this run
  QElapsedTimer sinceEvents_;            // since the window's messages last ran
};

}  // namespace platform
