// The record tools of the main window: search by key, memo search with
// "Find Next", the date selector and copying a record to the clipboard.
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QClipboard>
#include <QInputDialog>

#include "../data/data_test_support.h"
#include "app/address_main.h"
#include "app/record_tools.h"
#include "data/record_text.h"
#include "platform/modal.h"

using app::TAddressMain;

namespace {

// Opens a main window and saves four records through Add, field edits and Save, as a user would;
// then it goes to the first record and clears the prompts, so each test sees only its own beeps
// and messages.
class RecordTools : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<TAddressMain>();
    window_->FormActivate();
    // Last name, city, date and memo per row; BAKER alone has a date, used by the date tests, and
    // two memos mention an invoice in different capitals.
    const char* rows[][4] = {{"BARNES", "Boston", "", "Call about the invoice"},
                             {"BAKER", "Albany", "19970428", "nothing here"},
                             {"Young", "Zurich", "", "Second Invoice, please"},
                             {"Adams", "Chicago", "", ""}};
    for (auto& r : rows) {
      window_->AddButtonClick();
      window_->TableQVW().setText("LNAME", r[0]);
      window_->TableQVW().setText("CITY", r[1]);
      window_->TableQVW().setText("DATE", r[2]);
      window_->MemoEdit->setPlainText(r[3]);
      window_->SaveButtonClick();
    }
    window_->RecordFirstClick();
    home_.prompts.clear();
  }
  // Modal handlers are global and keyed by class name, so they are cleared to keep one test's
  // answers from reaching another test's dialogs.
  void TearDown() override { platform::clearModalHandlers(); }
  void search(const QString& order, const QString& text) {
    // The handler takes copies of order and text, so it stays valid after search() returns while
    // the handler is still installed.
    platform::setModalHandler("app::TSearchBox", [=](QDialog& d) {
      auto& box = static_cast<app::TSearchBox&>(d);
      box.SearchOrder->setCurrentText(order);
      EXPECT_EQ(box.Prompt->text(), "Search " + order + " starting with...");
      box.SearchText->setText(text);
      return int(QDialog::Accepted);
    });
    window_->SearchButtonClick();
  }
  std::string current() { return window_->TableQVW().text("LNAME"); }

  qvtest::TestHome home_;
  std::unique_ptr<TAddressMain> window_;
};

// Lets the search progress window really run: it is shown and events are processed in 5 ms slices
// up to 2000 times (about ten seconds at most) until it hides itself, and its own result is
// returned.
void runSearchWindows() {
  platform::setModalHandler("app::TQVWSearching", [](QDialog& d) {
    d.show();
    for (int i = 0; i < 2000 && d.isVisible(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return d.result();
  });
}

}  // namespace

// "bak" matches BAKER regardless of case; a search that matches nothing leaves the record where it
// was; a City search also switches the sort to City and leaves it there.
TEST_F(RecordTools, SearchFindsTheFirstKeyStartingWithTheText) {
  search("Last Name", "bak");
  EXPECT_EQ(current(), "BAKER");
  search("Last Name", "zzz");
  EXPECT_EQ(current(), "BAKER");  // unchanged
  search("City", "zu");
  EXPECT_EQ(current(), "Young");
  EXPECT_EQ(window_->sortStatus(), "Sorted by City");
  EXPECT_TRUE(window_->SortMenu->actions()[5]->isChecked());
  window_->RecordFirstClick();
  // Albany is first in City order, so going to the first record lands on BAKER.
  EXPECT_EQ(current(), "BAKER");  // Albany: the file stays in City order
}

TEST_F(RecordTools, MemoSearchAndFindNext) {
  runSearchWindows();
  platform::setModalHandler("QInputDialog", [](QDialog& d) {
    auto& ask = static_cast<QInputDialog&>(d);
    EXPECT_EQ(ask.windowTitle(), "Memo Search");
    EXPECT_EQ(ask.labelText(), "Search For");
    ask.setTextValue("invoice");
    return int(QDialog::Accepted);
  });
  window_->SearchMemoButtonClick();
  EXPECT_EQ(current(), "BARNES");  // first in last-name order with INVOICE: Adams, BAKER, BARNES, Young
  EXPECT_FALSE(window_->FindNextButton->isHidden());
  window_->SearchMemoNextButtonClick();
  EXPECT_EQ(current(), "Young");
  window_->SearchMemoNextButtonClick();  // no more: beep, back where this search started
  EXPECT_EQ(current(), "Young");
  EXPECT_TRUE(window_->FindNextButton->isHidden());
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"<beep>"});
  EXPECT_TRUE(app::memoContains("An Invoice", "INVOICE"));
  EXPECT_FALSE(app::memoContains("", "X"));
  EXPECT_FALSE(app::memoContains(std::string(40000, 'a') + "invoice", "INVOICE"));  // past 32,767 characters
}

// A match near the top of the view is found by looking at the first rows
// in view order, before any pass over the whole file; a search that finds
// nothing looks at every record of the view once.
TEST_F(RecordTools, MemoSearchLooksNearTheTopFirst) {
  runSearchWindows();
  xbase::Table& table = window_->TableQVW().table();
  // Only the last of these 2000 records mentions a parcel, far down the file; they are appended to
  // the table directly, bypassing the window.
  for (int i = 0; i < 2000; ++i) {
    xbase::Record r = table.blankRecord();
    r.setText("LNAME", "Zane" + std::to_string(i));
    r.setText("MEMO", i == 1999 ? "the parcel" : "nothing");
    table.append(r);
  }
  xbase::Record first = table.blankRecord();
  first.setText("LNAME", "Aaron");  // first in last-name order, last in the file
  first.setText("MEMO", "a parcel");
  table.append(first);
  window_->RecordFirstClick();
  auto searchFor = [&](const char* text) {
    // The search window is built directly so that examined() can be read after it closes.
    app::TQVWSearching searching(window_->TableQVW(), text, true, window_.get());
    platform::runModal(searching);
    return searching.examined();
  };
  // Aaron is first in last-name order, so one record looked at is enough.
  EXPECT_EQ(searchFor("parcel"), 1u);
  EXPECT_EQ(current(), "Aaron");
  // A lower bound only: the view holds the four fixture records plus the 2001 appended here.
  EXPECT_GE(searchFor("no such words"), 2004u);  // every record of the view
}

// The first dialog answers NoDate, which empties the date and puts the window into editing; Cancel
// brings back 19970428. The month moved in that dialog is lost with the cancel, so the second
// dialog's year step gives 19980428.
TEST_F(RecordTools, TheDateSelectorSetsOrEmptiesTheDate) {
  search("Last Name", "BAKER");
  QDate shown;
  platform::setModalHandler("app::TDateSelector", [&](QDialog& d) {
    auto& s = static_cast<app::TDateSelector&>(d);
    shown = s.date();
    EXPECT_EQ(s.YearBack->toolTip(), "Show the previous year");
    s.MonthForward->click();
    EXPECT_EQ(s.LongDate->text(), QLocale().toString(s.date(), QLocale::LongFormat));
    return int(app::TDateSelector::NoDate);
  });
  window_->DateLabelClick();
  EXPECT_EQ(shown, QDate(1997, 4, 28));
  EXPECT_TRUE(window_->editing());
  EXPECT_EQ(window_->TableQVW().text("DATE"), "");
  window_->CancelButtonClick();
  EXPECT_EQ(window_->TableQVW().text("DATE"), "19970428");
  platform::setModalHandler("app::TDateSelector", [&](QDialog& d) {
    auto& s = static_cast<app::TDateSelector&>(d);
    s.YearForward->click();
    return int(QDialog::Accepted);
  });
  window_->DateLabelClick();
  EXPECT_EQ(window_->TableQVW().text("DATE"), "19980428");
  window_->SaveButtonClick();
}

// The right arrow moves the calendar from 28 to 29 April and Return accepts that day, closing the
// dialog, so its result is returned.
TEST_F(RecordTools, EnterOnTheDateSelectorsCalendarTakesTheDay) {
  search("Last Name", "BAKER");
  platform::setModalHandler("app::TDateSelector", [&](QDialog& d) {
    auto& s = static_cast<app::TDateSelector&>(d);
    s.show();
    // Where the focus is when the dialog opens: the calendar's day grid.
    auto* grid = s.Calendar->findChild<QAbstractItemView*>();
    EXPECT_NE(grid, nullptr);
    // Without the grid the dialog is rejected, leaving the date unchanged, and the test fails at
    // the check above.
    if (!grid) return int(QDialog::Rejected);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(grid, &right);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid, &enter);
    return s.result();
  });
  window_->DateLabelClick();
  EXPECT_EQ(window_->TableQVW().text("DATE"), "19970429");
  window_->CancelButtonClick();
}

// Each line ends in "\r\n"; the name line is first, middle initial with a period, then last name
// and a trailing blank, followed by city and state, then labelled lines only for phone, codes and
// comment 2 when they are filled.
TEST_F(RecordTools, ClipboardText) {
  data::DataSet& t = window_->TableQVW();
  window_->AddButtonClick();
  t.setText("LNAME", "Baker");
  t.setText("CITY", "Boston");
  t.setText("STATE", "MA");
  window_->SaveButtonClick();
  // Only last name, city and state are filled, so only the name and city lines appear.
  EXPECT_EQ(data::recordAsText(t, {}), "Baker \r\nBoston  MA \r\n");
  t.edit();
  t.setText("FNAME", "John");
  t.setText("MIDDLE", "Q");
  t.setText("LNAME", "Smith");
  t.setText("PHONE", "555-1234");
  t.setText("CODES", "AB");
  t.setText("USER2", "note");
  // This choice of blocks gives the name line alone.
  data::RecordTextBlocks nameOnly{false, false, false, false, true};
  EXPECT_EQ(data::recordAsText(t, nameOnly), "John Q. Smith \r\n");
  EXPECT_EQ(data::recordAsText(t, {}),
            "John Q. Smith \r\nBoston  MA \r\nPhone  :555-1234\r\nCodes :AB\r\nComment 2 :note\r\n");
  window_->SaveButtonClick();
  // With the address box cleared, the city line is left out of the copied text while the other
  // lines stay.
  platform::setModalHandler("app::TCopyToClipBoard", [](QDialog& d) {
    auto& c = static_cast<app::TCopyToClipBoard&>(d);
    c.AddressBox->setChecked(false);
    return int(QDialog::Accepted);
  });
  window_->ToClipboard1Click();
  EXPECT_EQ(home_.prompts.texts().back(), "Record copied to Windows Clipboard");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "John Q. Smith \r\nPhone  :555-1234\r\nCodes :AB\r\nComment 2 :note\r\n");
}
