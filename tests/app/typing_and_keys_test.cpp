// Typing into the main window's edits (blanks kept, overtype and insert, the
// middle initial in capitals), the window's own keys whichever control has
// the focus, the ends of the view, and the real message boxes of the prompt
// seam.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QtTest/QTest>

#include "../data/data_test_support.h"
#include "app/address_main.h"
#include "platform/modal.h"
#include "platform/message_box_prompts.h"

using app::TAddressMain;

namespace {

void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, k, m, text);
  QApplication::sendEvent(w, &press);
}

void type(QWidget* w, const QString& text) {
  for (QChar c : text) key(w, c == QLatin1Char(' ') ? Qt::Key_Space : 0, Qt::NoModifier, QString(c));
}

class Typing : public ::testing::Test {
 protected:
  void start(std::initializer_list<const char*> names) {
    window_ = std::make_unique<TAddressMain>();
    window_->FormActivate();
    data::DataSet& t = window_->TableQVW();
    for (const char* name : names) {
      t.insert();
      t.setText("LNAME", name);
      t.setText("ISDEL", "F");
      t.post();
    }
    window_->RecordFirstClick();
  }
  QString text(const char* field) { return window_->edits[field]->text(); }
  QString stored(const char* field) { return QString::fromStdString(window_->TableQVW().text(field)); }

  qvtest::TestHome home_;
  std::unique_ptr<TAddressMain> window_;
};

TEST_F(Typing, BlanksStayWhereTheyAreTypedInOvertypeAndInsert) {
  start({});
  window_->AddButtonClick();
  app::FieldEdit* last = window_->edits["LNAME"];
  type(last, "Acme ");
  EXPECT_EQ(last->text(), "Acme ");  // the record holds "Acme"; the edit keeps the blank just typed
  type(last, "Corp");
  EXPECT_EQ(last->text(), "Acme Corp");
  type(window_->edits["MIDDLE"], "q");
  EXPECT_EQ(text("MIDDLE"), "Q");
  window_->SaveButtonClick();
  EXPECT_EQ(stored("LNAME"), "Acme Corp");
  EXPECT_EQ(stored("MIDDLE"), "Q");

  window_->EditButtonClick();
  last->setCursorPosition(0);
  type(last, "X");  // overtype replaces the A
  EXPECT_EQ(last->text(), "Xcme Corp");
  key(last, Qt::Key_Insert);
  type(last, "Y ");  // insert mode puts them in before the c
  EXPECT_EQ(last->text(), "XY cme Corp");
  last->setCursorPosition(last->text().size());
  type(last, " ");
  EXPECT_EQ(last->text(), "XY cme Corp ");
  window_->SaveButtonClick();
  EXPECT_EQ(stored("LNAME"), "XY cme Corp");
  EXPECT_EQ(text("LNAME"), "XY cme Corp");  // once saved, the edit shows the record again
}

TEST_F(Typing, NextAtTheEndAndPreviousAtTheStartBeepAndStay) {
  start({"Adams", "Baker"});
  struct Case {
    void (TAddressMain::*move)();
    void (TAddressMain::*atEnd)();
    const char* expected;
  };
  for (const Case& c : {Case{&TAddressMain::RecordLastClick, &TAddressMain::RecordNextClick, "Baker"},
                        Case{&TAddressMain::RecordFirstClick, &TAddressMain::RecordPrevClick, "Adams"}}) {
    home_.prompts.clear();
    (window_.get()->*c.move)();
    (window_.get()->*c.atEnd)();
    EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"<beep>"});
    EXPECT_EQ(text("LNAME"), c.expected);
    // Still a live window: the commands on the record shown stay enabled.
    EXPECT_TRUE(window_->EditButton->isEnabled());
    EXPECT_TRUE(window_->PrevButton->isEnabled() && window_->NextButton->isEnabled());
    EXPECT_EQ(window_->TableQVW().recno(), c.expected == std::string("Baker") ? 2u : 1u);
  }
}

// A full field beeps at a character it cannot take and says its width in the
// status line, typed or pasted; a selection being typed over is no reason.
TEST_F(Typing, AFullFieldBeepsAndSaysItsWidth) {
  start({"Adams"});
  window_->EditButtonClick();
  app::FieldEdit* middle = window_->edits["MIDDLE"];
  home_.prompts.clear();
  type(middle, "1");
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{});
  type(middle, "2");
  EXPECT_EQ(text("MIDDLE"), "1");
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"<beep>"});
  EXPECT_EQ(window_->statusBar()->currentMessage(), "\"MI\" holds at most 1 character.");

  home_.prompts.clear();
  middle->selectAll();
  type(middle, "3");
  EXPECT_EQ(text("MIDDLE"), "3");
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{});

  app::FieldEdit* zip = window_->edits["ZIP"];
  zip->clear();
  QApplication::clipboard()->setText(QStringLiteral("60601-1234 USA"));
  key(zip, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text("ZIP"), "60601-1234");
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"<beep>"});
  EXPECT_EQ(window_->statusBar()->currentMessage(), "\"Zip or Postal\" holds at most 10 characters.");
  window_->CancelButtonClick();
}

// Every shortcut a menu shows works from a field (Ctrl+E is no end of line
// there); undo typing, cut, copy and paste belong to the field.
TEST_F(Typing, MenuShortcutsWorkFromEveryFieldButTheEditingKeys) {
  start({"Adams", "Baker"});
  // The windows the commands open are refused by the test main's fallback.
  window_->show();
  QApplication::setActiveWindow(window_.get());
  app::FieldEdit* field = window_->edits["CITY"];
  field->setFocus();
  struct Shortcut {
    QString caption;
    QKeySequence keys;
  };
  std::vector<Shortcut> shortcuts;
  const QList<QKeySequence> editing{QKeySequence("Ctrl+Z"), QKeySequence("Ctrl+X"), QKeySequence("Ctrl+C"),
                                    QKeySequence("Ctrl+V")};
  for (const auto& [caption, action] : window_->actions)
    if (!action->shortcut().isEmpty() && !editing.contains(action->shortcut()) &&
        !caption.startsWith(QStringLiteral("First")) && !caption.startsWith(QStringLiteral("Previous")) &&
        !caption.startsWith(QStringLiteral("Next")) && !caption.startsWith(QStringLiteral("Last")))
      shortcuts.push_back({caption, action->shortcut()});
  ASSERT_FALSE(shortcuts.empty());
  for (const Shortcut& s : shortcuts) {
    SCOPED_TRACE(s.caption.toStdString());
    QAction* action = window_->actions.at(s.caption);
    if (!action->isEnabled()) continue;
    int fired = 0;
    const auto c = QObject::connect(action, &QAction::triggered, [&fired] { ++fired; });
    QApplication::setActiveWindow(window_.get());
    field->setFocus();
    const int before = field->cursorPosition();
    QTest::keyClick(field, s.keys[0].key(), s.keys[0].keyboardModifiers());
    QObject::disconnect(c);
    EXPECT_EQ(fired, 1) << s.keys.toString().toStdString();
    EXPECT_EQ(field->cursorPosition(), before);
  }
  EXPECT_TRUE(window_->actions.count(QStringLiteral("Print Envelopes")));

  // The editing keys act on the field.
  window_->EditButtonClick();
  field = window_->edits["CITY"];
  QApplication::setActiveWindow(window_.get());
  field->setFocus();
  field->setText(QStringLiteral("Rome"));
  field->selectAll();
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(field->text(), QString());
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->text(), QStringLiteral("Rome"));
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text(), QString());
}

TEST_F(Typing, TheWindowSeesItsKeysWhicheverControlHasTheFocus) {
  start({"Adams", "Baker", "Cole"});
  key(window_->AddButton, Qt::Key_PageDown);  // a button, not an edit
  EXPECT_EQ(text("LNAME"), "Baker");
  key(window_->edits["CITY"], Qt::Key_Right, Qt::ControlModifier);  // the record moves, not the caret
  EXPECT_EQ(text("LNAME"), "Cole");
  key(window_->Tagged, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(text("LNAME"), "Adams");
  key(window_->MemoEdit, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(text("LNAME"), "Cole");

  // While editing: Escape on a button asks, Alt+S saves although "&Sort" shares the letter.
  window_->EditButtonClick();
  type(window_->edits["CITY"], "Rome");
  key(window_->edits["CITY"], Qt::Key_Left, Qt::ControlModifier);  // the Record menu is off: the caret moves
  EXPECT_EQ(window_->edits["CITY"]->cursorPosition(), 0);
  EXPECT_EQ(text("LNAME"), "Cole");
  key(window_->SaveButton, Qt::Key_Escape);
  EXPECT_EQ(home_.prompts.shown().back(), (platform::ScriptedPrompts::Shown{"ask", "Cancel", "Cancel changes?"}));
  EXPECT_TRUE(window_->editing());
  QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_S, Qt::AltModifier);
  QApplication::sendEvent(window_->edits["CITY"], &shortcut);
  EXPECT_TRUE(shortcut.isAccepted());  // taken from the menu bar and the button's access key ...
  key(window_->edits["CITY"], Qt::Key_S, Qt::AltModifier);  // ... and handled as a key
  EXPECT_FALSE(window_->editing());
  EXPECT_EQ(stored("CITY"), "Rome");
}

TEST_F(Typing, AltAndTheLetterOfAMenuThatIsOffDoesNothing) {
  start({"Adams"});
  app::FieldEdit* city = window_->edits["CITY"];
  auto taken = [&](int k) {
    QKeyEvent shortcut(QEvent::ShortcutOverride, k, Qt::AltModifier, QString(QChar(k).toLower()));
    QApplication::sendEvent(city, &shortcut);
    return shortcut.isAccepted();
  };
  // Browsing, the menus are the menu bar's.
  EXPECT_FALSE(taken(Qt::Key_R));
  EXPECT_FALSE(taken(Qt::Key_F));
  // Editing, the Record and File menus are off: the menu bar does not get
  // the chord (it would mark the title and leave it marked), nor does the edit.
  window_->EditButtonClick();
  for (int k : {Qt::Key_R, Qt::Key_F, Qt::Key_U, Qt::Key_P}) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(taken(k));
    key(city, k, Qt::AltModifier, QString(QChar(k).toLower()));
    EXPECT_TRUE(window_->editing());
    EXPECT_EQ(text("CITY"), "");
    EXPECT_EQ(window_->menuBar()->activeAction(), nullptr);
  }
  EXPECT_FALSE(taken(Qt::Key_H));  // Help stays on
  window_->CancelButtonClick();
}

TEST_F(Typing, AltMOnTheMemoPagePressesSearchMemo) {
  start({"Adams", "Baker"});
  window_->show();
  int asked = 0;
  platform::setModalHandler("QInputDialog", [&](QDialog&) {
    ++asked;
    return int(QDialog::Rejected);
  });
  window_->Notebook->setCurrentIndex(1);
  QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_M, Qt::AltModifier);
  QApplication::sendEvent(window_->MemoEdit, &shortcut);
  EXPECT_TRUE(shortcut.isAccepted());  // not the tab's access key ...
  key(window_->MemoEdit, Qt::Key_M, Qt::AltModifier);  // ... but the button
  EXPECT_EQ(asked, 1);
  // On the other page Alt+M is the tab's again.
  window_->Notebook->setCurrentIndex(0);
  QKeyEvent other(QEvent::ShortcutOverride, Qt::Key_M, Qt::AltModifier);
  QApplication::sendEvent(window_->edits["CITY"], &other);
  EXPECT_FALSE(other.isAccepted());
  platform::clearModalHandlers();
}

// The real boxes: a timer looks at the box the seam shows, then answers it by key.
struct SeenBox {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString defaultButton;
};

TEST(MessageBoxPrompts, CaptionsIconsDefaultButtonsAndTheLog) {
  qvtest::TempDir dir;
  const QString log = QString::fromStdString(dir.file("prompts.log"));
  platform::MessageBoxPrompts prompts(log);
  struct Case {
    std::function<bool()> show;
    int key;
    QString caption, text, defaultButton;
    QMessageBox::Icon icon;
    bool answer;
  };
  const Case cases[] = {
      {[&] { prompts.info("Record copied to Windows Clipboard"); return true; }, Qt::Key_Return, "Information",
       "Record copied to Windows Clipboard", "OK", QMessageBox::Information, true},
      {[&] { prompts.error("/x/add0001.FPT: memo block 9 lies outside the memo file"); return true; }, Qt::Key_Return,
       "Error", "/x/add0001.FPT: memo block 9 lies outside the memo file", "OK", QMessageBox::Critical, true},
      {[&] { return prompts.ask("DELETE", "Delete this record?", false); }, Qt::Key_Return, "DELETE",
       "Delete this record?", "Yes", QMessageBox::Question, true},
      {[&] { return prompts.ask("Possible Duplicate", "Possible duplicate: \r\n\r\nJohn Baker", true); },
       Qt::Key_Return, "Possible Duplicate", "Possible duplicate: \n\nJohn Baker", "No", QMessageBox::Question, false},
      {[&] { return prompts.ask("Cancel", "Cancel changes?", false); }, Qt::Key_Escape, "Cancel", "Cancel changes?",
       "Yes", QMessageBox::Question, false},
      {[&] { return prompts.ask("Clone", "Clone this record?", false); }, Qt::Key_N, "Clone", "Clone this record?",
       "Yes", QMessageBox::Question, false},
  };
  for (const Case& c : cases) {
    SeenBox seen;
    QTimer::singleShot(0, [&seen, &c] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      seen = {box->windowTitle(), box->text(), box->icon(),
              box->defaultButton() ? box->defaultButton()->text().remove(QLatin1Char('&')) : QString()};
      QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
      QApplication::sendEvent(box, &press);
    });
    EXPECT_EQ(c.show(), c.answer) << c.caption.toStdString();
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.text, c.text);
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.defaultButton, c.defaultButton) << c.caption.toStdString();
  }
  prompts.beep();
  const std::string written = qvtest::readFile(log.toStdString());
  EXPECT_NE(written.find(R"({"caption":"Possible Duplicate","event":"show","kind":"ask","text":"Possible duplicate: \n\nJohn Baker"})"),
            std::string::npos);
  EXPECT_NE(written.find(R"({"answer":"No","event":"answer"})"), std::string::npos);
  EXPECT_EQ(written.substr(written.size() - 17), "{\"event\":\"beep\"}\n");
}

}  // namespace
