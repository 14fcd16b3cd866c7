// The task window, driven headless through the prompt and modal seams: the
// progress's count on the gauge and its text on the status line, "Cancel"
// with and without its question, the window's messages running mid-work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "platform/modal.h"
#include "platform/prompts.h"
#include "platform/task_window.h"

using platform::TaskWindow;

namespace {

// A task window whose work starts once it is shown, as the program's do.
class StartsWhenShown : public TaskWindow {
 public:
  std::function<void(xbase::Progress&)> work;
  bool completed = false;
  using TaskWindow::setGaugeRange;

 protected:
  void firstShown() override {
    completed = runTask(work);
    accept();
  }
};

// Shows the window through the modal seam and lets its events run until it closes.
int runShown(TaskWindow& window) {
  platform::setModalHandler("platform::TaskWindow", [](QDialog& d) {
    d.show();
    for (int i = 0; i < 2000 && d.isVisible(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return d.result();
  });
  const int result = platform::runModal(window);
  platform::clearModalHandlers();
  return result;
}

}  // namespace

TEST(TaskWindow, TheGaugeFollowsTheCountAndTheStatusLineTheText) {
  StartsWhenShown w;
  w.StatusLabel->setText("Starting");
  struct Seen {
    int gauge;
    QString status;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  auto look = [&] { seen.push_back({w.Gauge->value(), w.StatusLabel->text()}); };
  w.work = [&](xbase::Progress& p) {
    p.step(1, 0);  // total not known: the gauge stays
    look();
    p.setText("Removing deleted records...");
    w.setGaugeRange(0, 10);
    p.step(50, 100);
    look();
    p.setText("Building indexes...");
    w.setGaugeRange(10, 100);
    p.step(130, 2600);
    look();
    p.step(1300, 2600);
    look();
    p.step(2600, 2600);
    look();
  };
  EXPECT_EQ(runShown(w), QDialog::Accepted);
  EXPECT_TRUE(w.completed);
  EXPECT_EQ(seen, (std::vector<Seen>{{-1, "Starting"},
                                     {5, "Removing deleted records..."},
                                     {14, "Building indexes..."},
                                     {55, "Building indexes..."},
                                     {100, "Building indexes..."}}));
  EXPECT_EQ(w.Gauge->objectName(), "Gauge");
  EXPECT_EQ(w.StatusLabel->objectName(), "StatusLabel");
  EXPECT_EQ(w.CancelButton->objectName(), "CancelButton");
}

TEST(TaskWindow, CancelAsksItsQuestionAndOnlyYesStopsTheWork) {
  struct Case {
    const char* what;
    bool question;
    std::vector<bool> answers;  // to the question, press by press
    uint64_t stoppedAt;         // 0: ran to its end
    std::vector<std::string> asked;
  };
  const std::vector<Case> cases = {
      {"No goes on, Yes stops at the step in hand", true, {false, true}, 20, {"Cancel it?", "Cancel it?"}},
      {"No every time: the work ends", true, {false, false, false, false}, 0,
       {"Cancel it?", "Cancel it?", "Cancel it?", "Cancel it?"}},
      {"without a question a press stops at once", false, {}, 10, {}},
  };
  for (const Case& c : cases) {
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    for (bool a : c.answers) prompts.answer(a);
    StartsWhenShown w;
    if (c.question) w.setCancelQuestion("Confirm", "Cancel it?", true);
    uint64_t stoppedAt = 0;
    w.work = [&](xbase::Progress& p) {
      for (uint64_t n = 1; n <= 40; ++n) {
        if (n % 10 == 0) w.CancelButton->click();  // at 10, 20, 30 and 40
        if (!p.step(n, 40)) {
          stoppedAt = n;
          break;
        }
      }
    };
    runShown(w);
    EXPECT_EQ(stoppedAt, c.stoppedAt) << c.what;
    EXPECT_EQ(w.completed, c.stoppedAt == 0) << c.what;
    EXPECT_EQ(prompts.texts(), c.asked) << c.what;
    for (const auto& shown : prompts.shown()) EXPECT_EQ(shown.caption, "Confirm") << c.what;
  }
}

TEST(TaskWindow, EscapeMeansCancelWhileTheWorkRunsAndClosesOtherwise) {
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  prompts.answer(true);
  StartsWhenShown w;
  w.setCancelQuestion("Cancel", "Cancel copy?", true);
  bool stillOpen = false;
  w.work = [&](xbase::Progress& p) {
    for (uint64_t n = 1; n <= 100 && p.step(n, 100); ++n)
      if (n == 5) {
        w.reject();  // Escape or the close box
        stillOpen = w.isVisible();
      }
  };
  runShown(w);
  EXPECT_TRUE(stillOpen) << "the window stays while its work runs";
  EXPECT_FALSE(w.completed);
  EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Cancel copy?"});

  // Nothing running: "Cancel" closes the window without asking.
  TaskWindow idle;
  idle.show();
  idle.CancelButton->click();
  EXPECT_FALSE(idle.isVisible());
  EXPECT_EQ(idle.result(), QDialog::Rejected);
  EXPECT_EQ(prompts.texts().size(), 1u);
}

TEST(TaskWindow, WorkThatCannotBeCancelledHidesCancelAndIgnoresIt) {
  StartsWhenShown w;
  w.setCancellable(false);
  w.work = [&](xbase::Progress& p) {
    for (uint64_t n = 1; n <= 10; ++n) {
      w.CancelButtonClick();
      w.reject();
      EXPECT_TRUE(p.step(n, 10));
    }
  };
  EXPECT_EQ(runShown(w), QDialog::Accepted);
  EXPECT_TRUE(w.completed);
  EXPECT_TRUE(w.CancelButton->isHidden());
}

TEST(TaskWindow, TheWindowsMessagesRunWhileTheWorkDoes) {
  StartsWhenShown w;
  bool timerRan = false, ranAtNewText = false;
  w.work = [&](xbase::Progress& p) {
    QTimer::singleShot(0, [&] { timerRan = true; });
    p.setText("Reading record 100");  // a new text: the messages run at once
    ranAtNewText = timerRan;
  };
  runShown(w);
  EXPECT_TRUE(ranAtNewText);
  EXPECT_EQ(w.StatusLabel->text(), "Reading record 100");
  EXPECT_FALSE(w.running());
}

TEST(TaskWindow, CancelFollowsTheWindowsOwnButtonsInTheTabOrder) {
  // A window that puts a button before "Cancel" and makes a control after
  // it, as the import windows do: Tab goes from that button to "Cancel".
  class WithOwnRows : public TaskWindow {
   public:
    QPushButton* Help;
    QPushButton* Later;
    WithOwnRows() {
      Help = new QPushButton("Help", this);
      buttons()->insertWidget(0, Help);
      Later = new QPushButton("Later", this);
      rows()->insertWidget(0, Later);
    }
  } w;
  auto nextFocusable = [](QWidget* from) {
    QWidget* x = from->nextInFocusChain();
    while (x->focusPolicy() == Qt::NoFocus) x = x->nextInFocusChain();
    return x;
  };
  w.show();
  EXPECT_EQ(nextFocusable(w.Help), w.CancelButton);
  EXPECT_EQ(nextFocusable(w.CancelButton), w.Later);
  w.close();
}
