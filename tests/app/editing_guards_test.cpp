// What the main window keeps from going wrong around an edit: a typed date
// that is no date, the Tab order of the fields as they stand, commands that
// would leave the edit, the status line's note on letters stored in their
// closest form, and Alt chords in the windows it opens.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStatusBar>

#include "../data/data_test_support.h"
#include "app/address_main.h"
#include "app/address_query_form.h"
#include "app/new_record_dialog.h"
#include "data/short_date.h"

using app::TAddressMain;

namespace {

void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, k, m, text);
  QApplication::sendEvent(w, &press);
}

void type(QWidget* w, const QString& text) {
  for (QChar c : text) key(w, c == QLatin1Char(' ') ? Qt::Key_Space : 0, Qt::NoModifier, QString(c));
}

class EditingGuards : public ::testing::Test {
 protected:
  void SetUp() override { data::setShortDateFormat("M/d/yyyy"); }
  void TearDown() override { data::setShortDateFormat(""); }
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
    home_.prompts.clear();
  }
  std::string stored(const char* field) { return window_->TableQVW().text(field); }
  // The status line's labels that speak of the closest form.
  std::vector<QLabel*> closestFormNotes() {
    std::vector<QLabel*> found;
    for (QLabel* l : window_->statusBar()->findChildren<QLabel*>())
      if (l->text().contains(QStringLiteral("closest form"))) found.push_back(l);
    return found;
  }

  qvtest::TestHome home_;
  std::unique_ptr<TAddressMain> window_;
};

}  // namespace

TEST_F(EditingGuards, ATypedDateThatIsNoDateIsToldAndStaysToBeCorrected) {
  start({"Adams"});
  app::FieldEdit* date = window_->edits["DisplayDate"];
  const std::string message =
      "\"02/30/2024\" in \"Date\" is not a date. Type the date as M/d/yyyy, or leave the field empty.";
  // Leaving the field by Tab, and saving with the focus still in it.
  for (const char* how : {"Tab", "save"}) {
    SCOPED_TRACE(how);
    window_->EditButtonClick();
    home_.prompts.clear();
    date->setFocus();
    type(date, "02/30/2024");
    if (how == std::string("Tab")) {
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(date, &out);
    } else {
      window_->SaveButtonClick();
    }
    ASSERT_FALSE(home_.prompts.shown().empty());
    EXPECT_EQ(home_.prompts.shown().back(), (platform::ScriptedPrompts::Shown{"error", "Error", message}));
    EXPECT_TRUE(window_->editing());  // the edit stays open ...
    EXPECT_EQ(date->text(), "02/30/2024");  // ... with the text as typed ...
    EXPECT_EQ(stored("DATE"), "");          // ... and nothing stored for it
    // A save by key asks again rather than storing the record without it.
    home_.prompts.clear();
    window_->SaveButtonClick();
    EXPECT_TRUE(window_->editing());
    EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{message});
    // Corrected, it is taken.
    date->selectAll();
    type(date, "2/29/2024");
    home_.prompts.clear();
    window_->SaveButtonClick();
    EXPECT_FALSE(window_->editing());
    EXPECT_TRUE(home_.prompts.shown().empty());
    EXPECT_EQ(stored("DATE"), "20240229");
    window_->EditButtonClick();
    window_->TableQVW().setText("DATE", "");
    window_->SaveButtonClick();
  }
}

TEST_F(EditingGuards, TabGoesThroughTheFieldsAsTheyStand) {
  start({"Adams"});
  // From Codes: the date beside it, then the comments (the calendar button
  // is no stop: what is typed there would be lost).
  std::vector<QString> order;
  QWidget* w = window_->edits["CODES"];
  while (order.size() < 3) {
    w = w->nextInFocusChain();
    if (w == window_->edits["CODES"]) break;
    if (!(w->focusPolicy() & Qt::TabFocus) || w->isWindow()) continue;
    order.push_back(w == window_->DateButton ? QStringLiteral("Date button") : w->objectName());
  }
  EXPECT_EQ(order, (std::vector<QString>{"DisplayDate", "USER1", "USER2"}));
}

TEST_F(EditingGuards, CommandsThatWouldLeaveTheEditAreOffWhileEditing) {
  start({"Adams", "Baker", "Barker"});
  // A filter in force (it keeps "Filter" on even where the view is empty).
  window_->filter().values.entries[0] = "Ba";
  window_->ApplyFilter();
  window_->RecordFirstClick();
  ASSERT_FALSE(window_->filter().userFilter.empty());
  for (bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "editing" : "browsing");
    if (editing) window_->EditButtonClick();
    ASSERT_EQ(window_->editing(), editing);
    for (QToolButton* b : {window_->LabelsButton, window_->LettersButton, window_->EnvelopesButton,
                           window_->ReportsButton, window_->BrowseButton, window_->SearchButton,
                           window_->FilterButton})
      EXPECT_EQ(b->isEnabled(), !editing) << b->objectName().toStdString();
    EXPECT_TRUE(window_->MouseHelpButton->isEnabled());
    // A shortcut works without its menu: only the edit's own stay on.
    for (auto& [caption, action] : window_->actions) {
      if (action->shortcut().isEmpty()) continue;
      const bool editsText = caption == "Undo typing" || caption == "Cut" || caption == "Copy" || caption == "Paste";
      if (editing) EXPECT_EQ(action->isEnabled(), editsText) << caption.toStdString();
      else EXPECT_TRUE(action->isEnabled()) << caption.toStdString();
    }
  }
  window_->CancelButtonClick();
}

TEST_F(EditingGuards, TheStatusLineNamesTheLettersStoredInTheirClosestFormBesideTheCount) {
  start({"Adams"});
  window_->show();
  window_->EditButtonClick();
  type(window_->edits["FNAME"], QStringLiteral("Pawe\u0142 \u0106mil"));
  window_->SaveButtonClick();
  EXPECT_EQ(stored("FNAME"), "Pawel Cmil");
  QApplication::processEvents();
  std::vector<QLabel*> notes = closestFormNotes();
  ASSERT_EQ(notes.size(), 1u);
  QLabel* note = notes.front();
  EXPECT_TRUE(note->isVisible());
  EXPECT_TRUE(note->text().contains(QStringLiteral("\u0142 as l, \u0106 as C"))) << note->text().toStdString();
  EXPECT_FALSE(note->text().contains(QStringLiteral("\u0141ukasz")));
  EXPECT_TRUE(window_->statusBar()->currentMessage().isEmpty());
  // Its own place: the record count and the order stay in sight beside it.
  for (QLabel* other : {window_->FilterStatus, window_->SortStatus}) {
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(other->geometry().intersects(note->geometry())) << other->text().toStdString();
  }
  // The next edit starts with nothing changed yet.
  window_->EditButtonClick();
  EXPECT_TRUE(closestFormNotes().empty());
  window_->CancelButtonClick();
}

TEST_F(EditingGuards, LettersWithoutAClosestFormAreNotStoredAsQuestionMarksUnasked) {
  start({"Adams"});
  window_->show();
  window_->EditButtonClick();
  type(window_->edits["LNAME"], QStringLiteral("\u0418\u0432\u0430\u043d\u043e\u0432"));
  EXPECT_EQ(window_->edits["LNAME"]->text(), QStringLiteral("Adams\u0418\u0432\u0430\u043d\u043e\u0432"));
  const std::string question =
      "The file cannot hold some letters of \"Last Name\" (\u0418, \u0432, \u0430, \u043d, \u043e). Save them as \"?\"?";
  window_->SaveButtonClick();  // No (the default): the edit stays, the letters in sight
  EXPECT_EQ(home_.prompts.shown().back(), (platform::ScriptedPrompts::Shown{"ask", "Save", question}));
  EXPECT_TRUE(window_->editing());
  home_.prompts.answer(true);
  window_->SaveButtonClick();
  EXPECT_FALSE(window_->editing());
  EXPECT_EQ(stored("LNAME"), "Adams??????");
  QApplication::processEvents();
  // Each letter once, within the window, until the user goes on.
  const QString note = window_->ClosestFormStatus->fullText();
  EXPECT_EQ(note, QStringLiteral("Stored as \"?\": \u0418, \u0432, \u0430, \u043d, \u043e."));
  EXPECT_LE(window_->ClosestFormStatus->geometry().right(), window_->width());
  window_->RecordFirstClick();
  EXPECT_TRUE(window_->ClosestFormStatus->isHidden());
}

TEST_F(EditingGuards, AnAltChordTypesNothingInTheWindowsTheMainWindowOpens) {
  start({"Adams"});
  app::TAddressQueryForm filter(nullptr, window_.get());
  app::TGetFirstLastZip names(true, true, 30, 30, 10, window_.get());
  struct Case {
    Qt::KeyboardModifiers mods;
    int key;
    QString text, typed;
  };
  const Case cases[] = {
      {Qt::AltModifier, Qt::Key_Q, "q", ""},                        // no access key: nothing
      {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_J, "J", ""},
      {Qt::ControlModifier | Qt::AltModifier, Qt::Key_At, "@", "@"},  // AltGr types
      {Qt::NoModifier, Qt::Key_Q, "q", "q"},
  };
  for (QLineEdit* edit : {filter.entries[0], names.LastNameEdit}) {
    for (const Case& c : cases) {
      edit->clear();
      key(edit, c.key, c.mods, c.text);
      EXPECT_EQ(edit->text(), c.typed) << edit->window()->windowTitle().toStdString() << " " << c.text.toStdString();
    }
  }
}
