// The new-file dialogs and the preferences dialog, driven through the modal runner.
#include <QApplication>
#include <QKeyEvent>

#include "../data/data_test_support.h"
#include "app/address_main.h"
#include "app/new_database_dialogs.h"
#include "app/help_windows.h"
#include "app/preferences_dialog.h"
#include "platform/modal.h"

using app::TAddressMain;

namespace {

// Each test gets a fresh main window activated inside its own TestHome; TearDown clears the modal
// handlers so a handler set by one test never answers a dialog in the next.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<TAddressMain>();
    window_->FormActivate();
  }
  void TearDown() override { platform::clearModalHandlers(); }

  // Declared before window_, so the home is built first and destroyed after the window.
  qvtest::TestHome home_;
  std::unique_ptr<TAddressMain> window_;
};

}  // namespace

TEST_F(Dialogs, NamingAndCreatingANewFile) {
  QString proposed;
  // The handler plays the user: an empty name, one starting with a digit and one with a hyphen
  // must each disable OK and show the invalid-name label, while "_LIST" is accepted and the edit
  // caps names at 8 characters.
  platform::setModalHandler("app::TNewDataBaseName", [&](QDialog& d) {
    auto& dialog = static_cast<app::TNewDataBaseName&>(d);
    proposed = dialog.NameEdit->text();
    for (const char* bad : {"", "1ABC", "A-B"}) {
      dialog.NameEdit->setText(bad);
      EXPECT_FALSE(dialog.OkButton->isEnabled()) << bad;
      EXPECT_FALSE(dialog.InvalidLabel->isHidden()) << bad;
    }
    dialog.NameEdit->setText("_LIST");
    EXPECT_TRUE(dialog.OkButton->isEnabled());
    EXPECT_TRUE(dialog.InvalidLabel->isHidden());
    EXPECT_EQ(dialog.NameEdit->maxLength(), 8);
    return int(QDialog::Accepted);
  });
  window_->mnuNewClick();
  // The proposed name steps past the existing add0001.DBF to ADD0002.
  EXPECT_EQ(proposed, "ADD0002");  // add0001.DBF exists
  EXPECT_TRUE(xbase::fileExists(home_.data("_LIST.DBF")));
  EXPECT_EQ(window_->currentFile(), QString::fromStdString(home_.data("_LIST.DBF")));
  // The handler is still set and accepts "_LIST" again, which now exists, so the window answers
  // with the already-exists prompt.
  window_->mnuNewClick();  // the same name again
  EXPECT_EQ(home_.prompts.texts().back(), "That file already exists.Please select another name");
}

TEST_F(Dialogs, NewFileNameKeepsItsSizeAndTakesPageDown) {
  QSize sizes[3];
  int result = -1;
  // The dialog is shown and events processed after each change so the layout settles before its
  // size is read.
  platform::setModalHandler("app::TNewDataBaseName", [&](QDialog& d) {
    auto& dialog = static_cast<app::TNewDataBaseName&>(d);
    dialog.show();
    QApplication::processEvents();
    sizes[0] = dialog.size();
    dialog.NameEdit->setText("9bad");  // the long invalid-name label shows
    QApplication::processEvents();
    sizes[1] = dialog.size();
    dialog.NameEdit->setText("Second");
    QApplication::processEvents();
    sizes[2] = dialog.size();
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // PageDown in the name edit accepts the dialog; the result is read right after, before the
    // handler returns it.
    QApplication::sendEvent(dialog.NameEdit, &pageDown);
    result = dialog.result();
    return result;
  });
  window_->mnuNewClick();
  EXPECT_EQ(sizes[1], sizes[0]);
  EXPECT_EQ(sizes[2], sizes[0]);
  EXPECT_EQ(result, int(QDialog::Accepted));
  EXPECT_TRUE(xbase::fileExists(home_.data("Second.DBF")));
}

TEST_F(Dialogs, FieldLengths) {
  data::Settings settings;
  settings.writeInteger("NewFileFieldLengths", "FieldZIP", 7);
  app::TSpecifyFieldLengths dialog(data::readFieldWidths(settings), settings);
  auto edit = [&](const char* field) {
    // The dialog's fields and edits are parallel arrays of 18 slots, so a field name finds its
    // edit by index.
    for (std::size_t i = 0; i < 18; ++i)
      if (std::string(dialog.fields[i]) == field) return dialog.edits[i];
    return static_cast<QLineEdit*>(nullptr);
  };
  EXPECT_EQ(edit("ZIP")->text(), "7");  // kept as read, though below 10
  edit("CITY")->setText("9");
  // After the check, the out-of-range 9 gives way to the value shown at opening.
  dialog.checkEdit(7);
  EXPECT_EQ(edit("CITY")->text(), "30");  // back to the value shown at opening
  // A non-numeric CITY still comes out of widths() as 30, and with UseForAll checked OK writes the
  // widths to settings as well, as the LNAME check shows.
  edit("CITY")->setText("abc");
  edit("LNAME")->setText("45");
  dialog.UseForAll->setChecked(true);
  dialog.OkButtonClick();
  EXPECT_EQ(dialog.widths()["CITY"], 30);
  EXPECT_EQ(dialog.widths()["LNAME"], 45);
  EXPECT_EQ(dialog.widths()["ZIP"], 7);
  EXPECT_EQ(settings.readInteger("NewFileFieldLengths", "FieldLNAME", 0), 45);

  // A second dialog reads the settings just written; Defaults puts back 30 for LNAME despite the
  // stored 45.
  app::TSpecifyFieldLengths defaults(data::readFieldWidths(settings), settings);
  defaults.DefaultsButtonClick();
  EXPECT_EQ(defaults.edits[13]->text(), "30");  // FAX
  EXPECT_EQ(defaults.edits[1]->text(), "30");   // LNAME
}

TEST_F(Dialogs, PreferencesWriteOnOkOnly) {
  platform::setModalHandler("app::TPreferences", [](QDialog& d) {
    auto& p = static_cast<app::TPreferences&>(d);
    EXPECT_EQ(p.boxes.size(), 28u);
    p.boxes.at("CarryCity")->setChecked(true);
    p.DefCountry->setText("USA");
    // Rejecting leaves the settings untouched, so the fallback "none" comes back.
    p.reject();
    return p.result();
  });
  window_->mnuPreferencesClick();
  data::Settings settings;
  EXPECT_EQ(settings.readString("Adding", "CarryCity", "none"), "none");  // Cancel writes nothing
  platform::setModalHandler("app::TPreferences", [](QDialog& d) {
    auto& p = static_cast<app::TPreferences&>(d);
    p.boxes.at("CarryCity")->setChecked(true);
    p.boxes.at("SkipfirstName")->setChecked(true);
    p.DefCountry->setText("USA");
    p.OkButtonClick();
    return p.result();
  });
  window_->mnuPreferencesClick();
  EXPECT_EQ(settings.readString("Adding", "CarryCity", ""), "1");
  EXPECT_EQ(settings.readString("Adding", "SkipfirstName", ""), "1");
  // PlugDate was never touched yet reads "0": OK writes every box, not only the changed ones.
  EXPECT_EQ(settings.readString("Adding", "PlugDate", ""), "0");
  EXPECT_EQ(settings.readString("Adding", "DefaultCountry", ""), "USA");

  // The new preferences apply at once: a new record gets the default country.
  window_->AddButtonClick();
  EXPECT_EQ(window_->TableQVW().text("COUNTRY"), "USA");
  window_->CancelButtonClick();
}

TEST(HelpWindows, GettingStartedUntilSwitchedOffAndTheOthers) {
  qvtest::TestHome home;
  int shown = 0;
  // Ticking DontShow and pressing OK stores Misc/GettingStarted as true, which keeps the second
  // window from showing it.
  platform::setModalHandler("app::TGettingStarted", [&](QDialog& d) {
    auto& w = static_cast<app::TGettingStarted&>(d);
    ++shown;
    w.DontShow->setChecked(true);
    w.OkButtonClick();
    return w.result();
  });
  {
    TAddressMain window;
    window.FormActivate();
    // Each window lives in its own block, so it is destroyed before the next one starts.
    QApplication::processEvents();  // the window opens once the activation is over
  }
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(data::Settings().readBool("Misc", "GettingStarted", false));
  {
    TAddressMain window;
    window.FormActivate();
    QApplication::processEvents();
  }
  EXPECT_EQ(shown, 1);  // switched off now
  std::vector<std::string> opened;
  // Each handler records its class name, so the vector shows which dialogs opened and in what
  // order.
  for (const char* cls : {"app::TAboutBox", "app::THelpWindow"})
    platform::setModalHandler(cls, [&opened, cls](QDialog&) {
      opened.push_back(cls);
      return int(QDialog::Accepted);
    });
  TAddressMain window;
  window.actions.at("About...")->trigger();
  window.actions.at("Contents")->trigger();
  EXPECT_EQ(opened, (std::vector<std::string>{"app::TAboutBox", "app::THelpWindow"}));
  // A plain TEST has no TearDown, so the handlers are cleared here.
  platform::clearModalHandlers();
}
