// The main window driven headless: first start, the enable rules, adding,
// saving, deleting, cloning, tags, sorting, the recently used list and the
// messages of a failed open.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "../data/data_test_support.h"
#include "../print/menu_access_keys.h"
#include "app/address_main.h"
#include "data/address_file.h"
#include "data/preferences.h"
#include "platform/help_links.h"
#include "platform/modal.h"
#include "xbase/index_set.h"

using app::TAddressMain;

namespace {

// Types text into a widget as a user would.
void type(QWidget* w, const QString& text) {
  w->setFocus();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

// Lets every "Rebuild Indexes" window run to its end ("Reindex" pressed
// where the window waits for it).
void runReindexWindows() {
  platform::setModalHandler("maintenance::TQVReindex", [](QDialog& d) {
    d.show();
    QApplication::processEvents();
    if (auto* reindex = d.findChild<QPushButton*>(QStringLiteral("ReindexButton")); reindex && reindex->isVisible())
      reindex->click();
    for (int i = 0; i < 2000 && d.isVisible(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return d.result();
  });
}

class MainWindow : public ::testing::Test {
 protected:
  void TearDown() override { platform::clearModalHandlers(); }
  void start() {
    window_ = std::make_unique<TAddressMain>();
    window_->FormActivate();
  }
  void addPerson(const QString& last, const QString& first, const QString& memo = QString()) {
    window_->AddButtonClick();
    type(window_->edits["LNAME"], last);
    type(window_->edits["FNAME"], first);
    if (!memo.isEmpty()) window_->MemoEdit->setPlainText(memo);
    window_->SaveButtonClick();
  }
  QString field(const char* name) { return window_->edits[name]->text(); }
  bool enabled(const char* caption) { return window_->actions.at(caption)->isEnabled(); }

  qvtest::TestHome home_;
  std::unique_ptr<TAddressMain> window_;
};

}  // namespace

TEST_F(MainWindow, FirstStartCreatesAndOpensTheDefaultFile) {
  start();
  const QString path = QString::fromStdString(home_.data("add0001.DBF"));
  EXPECT_TRUE(xbase::fileExists(home_.data("add0001.DBF")));
  EXPECT_EQ(window_->currentFile(), path);
  EXPECT_EQ(window_->windowTitle(), "Quillvane - " + path);
  EXPECT_EQ(window_->sortStatus(), "Sorted by Last Name");
  EXPECT_EQ(window_->filterStatus(), "No records");
  EXPECT_FALSE(window_->NoDataPanel->isVisible() && window_->isVisible());
  EXPECT_TRUE(window_->AddButton->isEnabled());
  for (QWidget* w : std::initializer_list<QWidget*>{window_->EditButton, window_->DeleteButton, window_->BrowseButton,
                                                    window_->SearchButton, window_->FilterButton, window_->NextButton})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_FALSE(window_->PrintMenu->isEnabled());
  EXPECT_FALSE(window_->UtilitiesMenu->isEnabled());
  EXPECT_TRUE(enabled("Add"));
  EXPECT_FALSE(enabled("Edit"));
  data::Settings s;
  EXPECT_FALSE(s.readString("Misc", "GlobalTagId", "").empty());
  EXPECT_EQ(s.readString("MRU", "Item1", ""), path.toStdString());
  EXPECT_NE(s.readInteger("TAddressMain_Placement", "Bottom", 0), 0);
  EXPECT_TRUE(home_.prompts.shown().empty());
}

// An empty file says how to fill it: Add, or Import for the exports of the
// common address books. It goes once there is a record, and does not show
// for a filter that matches nothing.
TEST_F(MainWindow, AnEmptyFileShowsTheWayIn) {
  start();
  ASSERT_TRUE(window_->TableQVW().active());
  EXPECT_TRUE(window_->WelcomePanel->isVisibleTo(window_.get()));
  const QString text = window_->WelcomePanel->findChild<QLabel*>(QStringLiteral("WelcomeText"))->text();
  for (const char* book : {"Google", "Outlook", "Thunderbird", "Apple", "vCard", "CSV"})
    EXPECT_TRUE(text.contains(QLatin1String(book))) << book;
  int imports = 0;
  platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
    ++imports;
    return d.result();
  });
  window_->WelcomeImportButton->click();
  EXPECT_EQ(imports, 1);

  window_->WelcomeAddButton->click();
  EXPECT_EQ(window_->TableQVW().state(), data::DataSet::State::Insert);
  EXPECT_FALSE(window_->WelcomePanel->isVisibleTo(window_.get()));  // editing: the fields are what matter
  type(window_->edits["LNAME"], "Adams");
  window_->SaveButtonClick();
  EXPECT_FALSE(window_->WelcomePanel->isVisibleTo(window_.get()));
}

// Record > Undo takes back the last save (the fields as before), the last
// deletion (the record back in the view) or the last new record; Ctrl+Z
// outside an edit is the same command, inside one it undoes typing.
TEST_F(MainWindow, UndoTakesBackTheLastSaveOrDeletion) {
  start();
  addPerson("Adams", "Ann", "first memo");
  addPerson("Baker", "Bob");
  EXPECT_TRUE(enabled("Undo"));  // the new record
  window_->RecordFirstClick();
  ASSERT_EQ(field("LNAME"), "Adams");
  const uint32_t adams = window_->TableQVW().recno();
  window_->EditButtonClick();
  type(window_->edits["FNAME"], "e");
  window_->MemoEdit->setPlainText(QStringLiteral("changed"));
  window_->SaveButtonClick();
  EXPECT_EQ(window_->TableQVW().text("FNAME"), "Anne");
  home_.prompts.clear();
  window_->actions.at("Undo")->trigger();
  EXPECT_EQ(home_.prompts.texts(),
            std::vector<std::string>{"Undid the last save of Adams, Ann (record " + std::to_string(adams) +
                                     "): its fields are as they were before."});
  EXPECT_EQ(window_->TableQVW().recno(), adams);
  EXPECT_EQ(window_->TableQVW().text("FNAME"), "Ann");
  EXPECT_EQ(window_->TableQVW().text("MEMO"), "first memo");
  EXPECT_FALSE(enabled("Undo"));  // one step

  // A deletion comes back, by Ctrl+Z from a field outside an edit.
  home_.prompts.answer(true);
  window_->DeleteButtonClick();
  EXPECT_EQ(window_->filterStatus(), "1 record (no filter)");
  home_.prompts.clear();
  QKeyEvent ctrlZ(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QApplication::sendEvent(window_->edits["LNAME"], &ctrlZ);
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"Undid the deletion of Adams, Ann (record " +
                                                            std::to_string(adams) + "): the record is back."});
  EXPECT_EQ(window_->filterStatus(), "2 records (no filter)");
  EXPECT_EQ(field("LNAME"), "Adams");
  EXPECT_EQ(window_->TableQVW().table().isDeleted(adams), false);
  EXPECT_EQ(window_->TableQVW().text("ISDEL"), "F");

  // Inside an edit Ctrl+Z is the field's own undo.
  window_->EditButtonClick();
  type(window_->edits["CITY"], "Rome");
  QKeyEvent undoTyping(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QApplication::sendEvent(window_->edits["CITY"], &undoTyping);
  EXPECT_EQ(field("CITY"), "");
  EXPECT_EQ(window_->TableQVW().state(), data::DataSet::State::Edit);
  window_->CancelButtonClick();

  // A new record is deleted again; opening a file forgets what there was to undo.
  addPerson("Cole", "Cy");
  home_.prompts.clear();
  window_->actions.at("Undo")->trigger();
  ASSERT_EQ(home_.prompts.texts().size(), 1u);
  EXPECT_NE(home_.prompts.texts()[0].find("Undid the adding of Cole, Cy"), std::string::npos);
  EXPECT_EQ(window_->filterStatus(), "2 records (no filter)");
  home_.prompts.answer(true);
  window_->DeleteButtonClick();
  EXPECT_TRUE(enabled("Undo"));
  window_->OpenQVWDBF(window_->currentFile());
  EXPECT_FALSE(enabled("Undo"));
}

TEST_F(MainWindow, EveryMenuEntryIsThere) {
  start();
  for (const char* caption : {"New Address Database", "Open Address DataBase", "Browse", "Search", "Import from DBF File",
                              "Import from ASCII File", "Import from Quillvane 1.x DBF", "Import from Quillvane 2.x DBF",
                              "Export ", "Set Filter", "Clear Filter", "Save Filter", "Restore Filter", "Clear Tags",
                              "Tag All Filter Matches", "Rebuild Indexes for this file", "Rebuild System File indexes",
                              "Preferences", "Exit ", "Undo typing", "Cut", "Copy", "Paste", "First", "Previous", "Next",
                              "Last", "Add", "Edit", "Delete", "Copy To Clipboard", "Create a Duplicate Record (Clone)",
                              "Count Zip Codes", "Check & Repair State and Zip Codes", "Check & Repair Duplicates",
                              "Convert Case", "Delete Records", "Search & Replace Field Values", "Standardize Addresses", "Print Labels",
                              "Print Letters", "Print Envelopes", "Print Reports", "Print Current Record", "Contents",
                              "Getting Started", "About...", "Search for Help On", "How to Use Help"})
    EXPECT_EQ(window_->actions.count(caption), 1u) << caption;
  EXPECT_EQ(window_->actions.at("Print Labels")->shortcut(), QKeySequence("Ctrl+L"));
  EXPECT_EQ(window_->SortMenu->actions().size(), 14);
}

TEST_F(MainWindow, AddingSavingAndTheButtonsWhileEditing) {
  start();
  window_->AddButtonClick();
  EXPECT_TRUE(window_->editing());
  EXPECT_FALSE(window_->SaveButton->isHidden());
  EXPECT_TRUE(window_->AddButton->isHidden());
  EXPECT_FALSE(window_->RecordMenu->isEnabled());
  EXPECT_FALSE(window_->FileMenu->isEnabled());
  type(window_->edits["LNAME"], "Baker");
  type(window_->edits["MIDDLE"], "QX");  // a one-character field takes one character, and beeps at the next
  EXPECT_EQ(field("MIDDLE"), "Q");
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"<beep>"});
  home_.prompts.clear();
  window_->MemoEdit->setPlainText("12345678");  // a multiple of 4: one blank more
  window_->SaveButtonClick();
  EXPECT_FALSE(window_->editing());
  EXPECT_EQ(window_->filterStatus(), "1 record (no filter)");
  EXPECT_EQ(window_->TableQVW().text("MEMO"), "12345678 ");
  EXPECT_EQ(window_->TableQVW().text("ISDEL"), "F");
  addPerson("Adams", "Ann", "1234567");
  EXPECT_EQ(window_->TableQVW().text("MEMO"), "1234567");
  EXPECT_EQ(window_->filterStatus(), "2 records (no filter)");
  EXPECT_TRUE(window_->EditButton->isEnabled());

  // In last-name order Adams comes first; Next at the end beeps.
  window_->RecordFirstClick();
  EXPECT_EQ(field("LNAME"), "Adams");
  window_->RecordNextClick();
  EXPECT_EQ(field("LNAME"), "Baker");
  window_->RecordNextClick();
  window_->RecordFirstClick();
  window_->RecordPrevClick();
  EXPECT_EQ(home_.prompts.texts(), (std::vector<std::string>{"<beep>", "<beep>"}));

  // Edit and cancel leave the record as it was.
  window_->EditButtonClick();
  type(window_->edits["LNAME"], "Zed");
  window_->CancelButtonClick();
  EXPECT_EQ(field("LNAME"), "Adams");
}

TEST_F(MainWindow, DeletingCloningTagsAndSorting) {
  start();
  addPerson("Baker", "John");
  addPerson("Carter", "Ann");
  home_.prompts.clear();
  home_.prompts.answer(true);
  window_->mnuCloneClick();
  EXPECT_EQ(home_.prompts.shown().back().text, "Clone completed. Current record is an exact copy");
  EXPECT_EQ(window_->filterStatus(), "3 records (no filter)");

  // Sorting by first name checks exactly that entry.
  window_->SetOrderTo("First Name");
  EXPECT_EQ(window_->sortStatus(), "Sorted by First Name");
  int checked = 0;
  for (QAction* a : window_->SortMenu->actions()) checked += a->isChecked();
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(window_->SortMenu->actions()[1]->isChecked());
  window_->RecordFirstClick();
  EXPECT_EQ(field("FNAME"), "Ann");

  // Tagging and clearing the tags.
  window_->ToggleTag();
  EXPECT_TRUE(window_->Tagged->isChecked());
  window_->ClearTags1Click();
  EXPECT_FALSE(window_->Tagged->isChecked());

  // Deleting asks first; the record leaves the view and carries both marks.
  home_.prompts.clear();
  window_->DeleteButtonClick();  // answered No
  EXPECT_EQ(window_->filterStatus(), "3 records (no filter)");
  home_.prompts.answer(true);
  uint32_t recno = window_->TableQVW().recno();
  window_->DeleteButtonClick();
  EXPECT_EQ(home_.prompts.shown().back(), (platform::ScriptedPrompts::Shown{"ask", "DELETE", "Delete this record?"}));
  EXPECT_EQ(window_->filterStatus(), "2 records (no filter)");
  EXPECT_TRUE(window_->TableQVW().table().isDeleted(recno));
  xbase::Record r = window_->TableQVW().table().read(recno);
  EXPECT_EQ(r.text("ISDEL"), "T");
}

TEST_F(MainWindow, RecentFilesAndFailedOpens) {
  start();
  const QString first = QString::fromStdString(home_.data("add0001.DBF"));
  std::vector<QString> files;
  for (int i = 2; i <= 5; ++i) {
    std::string p = home_.data("F" + std::to_string(i) + ".DBF");
    ASSERT_TRUE(data::createAddressFile(p, data::defaultFieldWidths()));
    files.push_back(QString::fromStdString(p));
  }
  window_->OpenQVWDBF(files[0]);
  window_->OpenQVWDBF(files[0]);  // once in the list
  data::Settings s;
  EXPECT_EQ(data::readRecentFiles(s).size(), 2u);
  for (const QString& f : files) window_->OpenQVWDBF(f);
  std::vector<std::string> recent = data::readRecentFiles(s);
  ASSERT_EQ(recent.size(), 4u);
  EXPECT_EQ(recent.front(), files[3].toStdString());
  EXPECT_EQ(std::find(recent.begin(), recent.end(), first.toStdString()), recent.end());  // the oldest dropped
  EXPECT_EQ(window_->recentEntries.size(), 4u);

  // A recently used file that has gone: the two messages, and the previous file back.
  std::filesystem::remove(files[1].toStdString());
  home_.prompts.clear();
  for (QAction* a : window_->recentEntries)
    if (a->data().toString() == files[1]) a->trigger();
  EXPECT_EQ(home_.prompts.texts(),
            (std::vector<std::string>{"File " + files[1].toStdString() + " not found",
                                      "Unable to open " + files[1].toStdString() +
                                          "\r\n\r\n * May not be a Quillvane file.\r\n * May be in use by another program or user"}));
  EXPECT_EQ(window_->currentFile(), files[3]);
  EXPECT_TRUE(window_->TableQVW().active());
}

// Alt+letter takes an entry at once only where no other entry of its menu
// shares the letter; recently used files are taken by their numbers.
TEST_F(MainWindow, EveryMenuTakesEachAccessKeyOnce) {
  start();
  for (int i = 2; i <= 4; ++i) {
    std::string p = home_.data("R&D" + std::to_string(i) + ".DBF");
    ASSERT_TRUE(data::createAddressFile(p, data::defaultFieldWidths()));
    window_->OpenQVWDBF(QString::fromStdString(p));
  }
  ASSERT_GT(menu_keys::menuCount(*window_), 5);
  EXPECT_EQ(menu_keys::clashes(*window_), std::vector<std::string>{});
  ASSERT_EQ(window_->recentEntries.size(), 4u);
  for (size_t i = 0; i < window_->recentEntries.size(); ++i) {
    QAction* a = window_->recentEntries[i];
    EXPECT_EQ(menu_keys::accessKey(a->text()), QChar(u'1' + static_cast<char16_t>(i))) << a->text().toStdString();
    QString shown = a->text().mid(3);
    EXPECT_EQ(shown.replace(QStringLiteral("&&"), QStringLiteral("&")), a->data().toString());
  }
}

TEST_F(MainWindow, DecliningTheRebuildLeavesNoDataButKeepsTheFileInTheRecentList) {
  std::string path = home_.data("NOINDEX.DBF");
  ASSERT_TRUE(data::createAddressFile(path, data::defaultFieldWidths()));
  {
    auto t = xbase::Table::open(path);
    t->indexes().deleteProduction();
  }
  data::Settings s;
  data::writeRecentFiles(s, {path});
  start();  // opens the recently used file; the question is answered No
  EXPECT_EQ(home_.prompts.shown().front(),
            (platform::ScriptedPrompts::Shown{"ask", "Warning", "The index file for " + path + "\r\nis missing or invalid. Rebuild now?"}));
  EXPECT_FALSE(window_->TableQVW().active());
  EXPECT_TRUE(window_->RecordArea->isHidden());
  EXPECT_EQ(window_->windowTitle(), "Quillvane");  // names no file that is not open
  EXPECT_EQ(data::readRecentFiles(s).front(), path);
  EXPECT_FALSE(window_->AddButton->isEnabled());

  // Yes rebuilds it, in the "Rebuild Indexes" window.
  runReindexWindows();
  home_.prompts.answer(true);
  EXPECT_TRUE(window_->OpenQVWDBF(QString::fromStdString(path)));
  EXPECT_TRUE(window_->TableQVW().active());
  // The file shows: being empty, by the way in that stands where its fields would.
  EXPECT_TRUE(window_->NoDataPanel->isHidden());
  EXPECT_FALSE(window_->WelcomePanel->isHidden());
}

TEST_F(MainWindow, ClosingWhileEditingDiscardsTheEdit) {
  start();
  addPerson("Keep", "Me");
  window_->EditButtonClick();
  type(window_->edits["LNAME"], "Lost");
  window_->close();
  auto t = xbase::Table::open(home_.data("add0001.DBF"));
  EXPECT_EQ(t->read(1).text("LNAME"), "Keep");
}

TEST_F(MainWindow, RebuildingTheIndexesRemovesDeletedRecords) {
  start();
  addPerson("Keep", "One");
  addPerson("Drop", "Two");
  home_.prompts.answer(true);
  window_->DeleteButtonClick();  // the current record is "Drop"
  ASSERT_EQ(window_->TableQVW().table().recordCount(), 2u);
  runReindexWindows();
  window_->mnuRebuildIndexesClick();
  EXPECT_EQ(window_->TableQVW().table().recordCount(), 1u);
  EXPECT_EQ(window_->filterStatus(), "1 record (no filter)");
  EXPECT_EQ(window_->sortStatus(), "Sorted by Last Name");
  EXPECT_EQ(window_->TableQVW().text("LNAME"), "Keep");
}

namespace {

// Share of a picture's pixels that are near white.
double lightShare(const QImage& image) {
  long light = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      light += c.red() > 200 && c.green() > 200 && c.blue() > 200;
    }
  return double(light) / double(std::max(1, image.width() * image.height()));
}

}  // namespace

TEST_F(MainWindow, AToolbarButtonLeftUnderTheMouseKeepsItsCaptionReadable) {
  // A context menu takes the mouse away without the button hearing it leave,
  // so it is drawn as hovered until the mouse comes back: its white caption
  // must still stand out from what is drawn behind it then.
  start();
  addPerson("Adams", "Ann");
  window_->show();
  QToolButton* button = window_->SearchButton;
  ASSERT_TRUE(button->isEnabled());
  button->setAttribute(Qt::WA_UnderMouse, true);
  EXPECT_LT(lightShare(button->parentWidget()->grab(button->geometry()).toImage()), 0.5);
  button->setAttribute(Qt::WA_UnderMouse, false);
  EXPECT_LT(lightShare(button->parentWidget()->grab(button->geometry()).toImage()), 0.5);
}

TEST_F(MainWindow, TheLabelsButtonOfAnEmptyFileSaysWhyThereIsNothingToPrint) {
  start();
  bool labelWindow = false;
  platform::setModalHandler("labels::TLabelSetupScreen", [&](QDialog&) {
    labelWindow = true;
    return int(QDialog::Rejected);
  });
  EXPECT_TRUE(window_->LabelsButton->isEnabled());
  window_->LabelsButton->click();
  EXPECT_FALSE(labelWindow);
  EXPECT_EQ(home_.prompts.texts(),
            std::vector<std::string>{"There are no labels to print: the address file holds no records.\r\nAdd a record first."});
  // With a record the window opens.
  home_.prompts.clear();
  addPerson("Baker", "John");
  window_->LabelsButton->click();
  EXPECT_TRUE(labelWindow);
}

// "What's this?" on a control of the windows a user meets every day says what
// that control does, not only what its caption already says.
TEST_F(MainWindow, EveryControlOfTheEverydayWindowsSaysWhatItDoes) {
  start();
  addPerson("Adams", "Ann");
  addPerson("Baker", "John");
  const QString vagueEnding = QStringLiteral("F1 shows the page about the whole window.");
  QStringList vague, seen;
  auto check = [&](QDialog& d) {
    seen << d.objectName();
    platform::applyWhatsThis(&d);
    for (QWidget* control : d.findChildren<QWidget*>())
      if (control->window() == &d && control->whatsThis().endsWith(vagueEnding))
        vague << d.objectName() + QLatin1Char('/') + control->objectName() + QStringLiteral(": ") + control->whatsThis();
    return int(QDialog::Rejected);
  };
  for (const char* window : {"labels::TLabelSetupScreen", "envelopes::TQVEnvelopes", "letters::TqVLetters",
                             "reports::TReportSetup", "maintenance::TDupCheck", "maintenance::TDeleteRecords",
                             "maintenance::TSearchAndReplace", "maintenance::TStandardizeAddresses"})
    platform::setModalHandler(QString::fromLatin1(window), check);
  window_->mnuPrintLabelsClick();
  window_->mnuPrintEnvelopesClick();
  window_->mnuPrintLettersClick();
  window_->mnuPrintReportsClick();
  window_->mnuDupCheckClick();
  window_->mnuDeleteRecordsClick();
  window_->mnuSearchReplaceClick();
  window_->mnuStandardizeAddressesClick();
  EXPECT_EQ(seen.size(), 8) << seen.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(vague.isEmpty()) << vague.join(QLatin1Char('\n')).toStdString();
}

// Getting Started can be opened from the Help menu while an address is being
// typed; a step that leaves the address asks about it first.
TEST_F(MainWindow, AGettingStartedStepAsksAboutTheAddressBeingTyped) {
  start();
  addPerson("Adams", "Ann");
  auto chooseLabels = [](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("LabelsButton"))->click();
    return d.result();
  };
  bool labelWindow = false;
  platform::setModalHandler("labels::TLabelSetupScreen", [&](QDialog&) {
    labelWindow = true;
    return int(QDialog::Rejected);
  });
  for (bool save : {true, false}) {
    SCOPED_TRACE(save ? "saved" : "dropped");
    window_->AddButtonClick();
    type(window_->edits["LNAME"], save ? QStringLiteral("Pending") : QStringLiteral("Dropped"));
    platform::setModalHandler("app::TGettingStarted", chooseLabels);
    home_.prompts.clear();
    home_.prompts.answer(save);
    labelWindow = false;
    window_->GettingStartedClick();
    ASSERT_EQ(home_.prompts.texts(), std::vector<std::string>{"Save changes to this record?"});
    EXPECT_TRUE(labelWindow);
  }
  // The saved address is kept, the dropped one never written.
  EXPECT_EQ(window_->filterStatus(), "2 records (no filter)");
  window_->RecordLastClick();
  EXPECT_EQ(field("LNAME").trimmed(), "Pending");
}
