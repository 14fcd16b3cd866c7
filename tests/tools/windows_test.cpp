// The import and export windows driven through the main window's File menu,
// with the modal runner answering for the user and the prompts recorded.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>

#include <filesystem>

#include "../data/data_test_support.h"
#include "tools_test_support.h"
#include "tools/dbf_import.h"
#include "tools/import_targets.h"
#include "app/address_main.h"
#include "data/settings.h"
#include "platform/modal.h"
#include "tools/ascii_import_window.h"
#include "tools/ascii_match_window.h"
#include "tools/copy_out_window.h"
#include "tools/dbf_import_window.h"
#include "tools/dbf_match_window.h"
#include "tools/import_older_window.h"
#include "xbase/table.h"

namespace {

using Values = std::vector<std::string>;

class ImportWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<app::TAddressMain>();
    window_->FormActivate();
    window_->AddButtonClick();
    window_->TableQVW().setText("LNAME", "Zorn");
    window_->TableQVW().setText("ZIP", "99999");
    window_->SaveButtonClick();
    home_.prompts.clear();
  }
  void TearDown() override { platform::clearModalHandlers(); }

  // The file dialog returns `path` (or is cancelled when empty).
  void chooseFile(const QString& path) {
    platform::setModalHandler("QFileDialog", [path](QDialog& d) {
      if (path.isEmpty()) return int(QDialog::Rejected);
      static_cast<QFileDialog&>(d).selectFile(path);
      return int(QDialog::Accepted);
    });
  }
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = home_.dir.file(name);
    qvtest::writeFile(path, bytes);
    return path;
  }
  std::vector<std::string> lastNames() {
    std::vector<std::string> out;
    data::DataSet& t = window_->TableQVW();
    for (bool ok = t.first(); ok && !t.eof(); ok = t.next()) out.push_back(t.text("LNAME"));
    return out;
  }

  qvtest::TestHome home_;
  std::unique_ptr<app::TAddressMain> window_;
};

TEST_F(ImportWindows, AsciiImportThroughTheFileMenu) {
  const std::string file = write("list.csv", "Baker,Boston\r\nAdams,Salem\r\nCole,Lynn\r\n");
  bool matchSeen = false;
  platform::setModalHandler("tools::TAsciiMatch", [&](QDialog& d) {
    auto& m = static_cast<tools::TAsciiMatch&>(d);
    matchSeen = true;
    EXPECT_EQ(m.windowTitle(), "ASCII File Import Match Fields");
    EXPECT_EQ(m.MatchGrid->horizontalHeaderItem(1)->text(), "Import from Field (in list.csv)");
    EXPECT_EQ(m.SampleGrid->item(1, 0)->text(), "Adams");
    EXPECT_EQ(m.MatchGrid->item(0, 0)->text(), "Last Name");
    m.chooseSource(8, "Field 1");  // City, then moved to Last Name: a column fills one field
    m.chooseSource(0, "Field 1");
    EXPECT_EQ(m.MatchGrid->item(8, 1)->text(), "");
    m.chooseSource(8, "Field 2");
    m.accept();
    return int(QDialog::Accepted);
  });
  platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TAsciiImport&>(d);
    EXPECT_EQ(w.windowTitle(), "ASCII File Import");
    EXPECT_FALSE(w.MatchButton->isEnabled());
    chooseFile(QString::fromStdString(file));
    w.SelectButtonClick();
    EXPECT_EQ(w.ColumnCountLabel->text(), "2");
    EXPECT_TRUE(w.MatchButton->isEnabled());
    EXPECT_FALSE(w.ImportButton->isEnabled());
    w.MatchButtonClick();
    EXPECT_TRUE(w.ImportButton->isEnabled());
    w.ImportButtonClick();
    return w.result();
  });
  window_->actions.at("Import from ASCII File")->trigger();
  EXPECT_TRUE(matchSeen);
  EXPECT_EQ(home_.prompts.texts(), (Values{"Import complete. Imported 3 records."}));
  EXPECT_EQ(lastNames(), (Values{"Adams", "Baker", "Cole", "Zorn"}));
  EXPECT_EQ(window_->sortStatus(), "Sorted by Last Name");
  EXPECT_EQ(window_->filterStatus(), "4 records (no filter)");
}

// A file of one line is a list of one record; a file of nothing but blank
// lines is refused.
TEST_F(ImportWindows, AsciiFileOfOneLineImportsAndBlankLinesAreRefused) {
  const std::string file = write("one.txt", "Baker,Boston\r\n");
  const std::string blank = write("blank.txt", "\r\n,\r\n\r\n");
  platform::setModalHandler("tools::TAsciiMatch", [&](QDialog& d) {
    auto& m = static_cast<tools::TAsciiMatch&>(d);
    m.chooseSource(0, "Field 1");
    m.accept();
    return int(QDialog::Accepted);
  });
  platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TAsciiImport&>(d);
    chooseFile(QString::fromStdString(blank));
    w.SelectButtonClick();
    EXPECT_FALSE(w.MatchButton->isEnabled());
    EXPECT_EQ(w.ColumnCountLabel->text(), "0");
    chooseFile(QString::fromStdString(file));
    w.SelectButtonClick();
    EXPECT_FALSE(w.HeaderBox->isChecked());
    EXPECT_EQ(w.ColumnCountLabel->text(), "2");
    w.MatchButtonClick();
    EXPECT_EQ(w.UnmatchedLabel->text(), "Not imported (no field matched): Field 2");
    w.ImportButtonClick();
    return w.result();
  });
  window_->actions.at("Import from ASCII File")->trigger();
  EXPECT_EQ(home_.prompts.texts(), (Values{"Unable to import from this file\r\nThe file holds only blank lines.", "Import complete. Imported 1 record."}));
  EXPECT_EQ(lastNames(), (Values{"Baker", "Zorn"}));
}

// A long list of columns not imported is shown whole: the box is a few
// lines high, its text starts at its top and scrolls to its last line.
TEST_F(ImportWindows, TheColumnsNotImportedAreShownWhole) {
  const std::string file = write(
      "google.csv",
      "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,Name Prefix,"
      "Name Suffix,Nickname,File As,Organization Name,Organization Title,Organization Department,Birthday,Notes,Photo,"
      "Labels,E-mail 1 - Label,E-mail 1 - Value,E-mail 2 - Label,E-mail 2 - Value,Phone 1 - Label,Phone 1 - Value,"
      "Phone 2 - Label,Phone 2 - Value,Address 1 - Label,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
      "Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,"
      "Address 1 - Extended Address\r\n"
      "Ann,,Baker,,,,,,,,,,,,,,* myContacts,Home,ann@example.com,Work,ab@example.org,Mobile,555-0101,,,Home,,"
      "1 Elm St,Boston,,MA,02108,US,\r\n");
  chooseFile(QString::fromStdString(file));
  platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TAsciiImport&>(d);
    w.show();
    w.SelectButtonClick();
    QApplication::processEvents();
    QLabel* label = w.UnmatchedLabel;
    EXPECT_TRUE(label->isVisibleTo(&w));
    EXPECT_TRUE(label->text().startsWith("Not imported (no field matched): Field 4 (Phonetic First Name)"));
    // All of the text has room in the label, and at least four lines of it are in sight at once.
    const int lines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
    EXPECT_GE(lines, 4) << label->text().toStdString();
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    const QRect seen = label->visibleRegion().boundingRect();
    EXPECT_GE(seen.height(), std::min(lines, 4) * label->fontMetrics().lineSpacing());
    EXPECT_EQ(seen.top(), 0) << "the first line is seen";
    EXPECT_TRUE(label->alignment() & Qt::AlignTop);
    // What is not in sight is reached by scrolling.
    auto* box = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget());
    EXPECT_NE(box, nullptr) << "no scrolling box";
    if (box) {
      EXPECT_EQ(box->verticalScrollBar()->maximum(), std::max(0, label->height() - box->viewport()->height()));
    }
    w.hide();
    return int(QDialog::Rejected);
  });
  window_->actions.at("Import from ASCII File")->trigger();
}

// A file whose first line holds headings: the box ticks itself, the columns
// come matched (a whole address from one group), the rest are listed, and
// the user can still untick the box.
TEST_F(ImportWindows, HeadingsTickTheBoxAndMatchTheColumns) {
  const std::string file = write("book.csv",
                                 "First Name,Last Name,Home Street,Home City,Business Street,Business City,Pager\r\n"
                                 "Ann,Baker,1 Elm St,Boston,,,555\r\n"
                                 "Bob,Cole,,,9 Work Rd,Salem,\r\n");
  QStringList filters;
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    auto& dialog = static_cast<QFileDialog&>(d);
    filters = dialog.nameFilters();
    dialog.selectFile(QString::fromStdString(file));
    return int(QDialog::Accepted);
  });
  platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TAsciiImport&>(d);
    w.SelectButtonClick();
    EXPECT_EQ(filters, (QStringList{"Text, CSV and vCard (*.txt *.csv *.prn *.vcf *.vcard)",
                                    "Text and CSV (*.txt *.csv *.prn)", "vCard (*.vcf *.vcard)", "All files (*)"}));
    EXPECT_TRUE(w.HeaderBox->isChecked());
    EXPECT_TRUE(w.ImportButton->isEnabled());  // nothing to match by hand
    EXPECT_TRUE(w.UnmatchedLabel->isVisibleTo(&w));
    EXPECT_EQ(w.UnmatchedLabel->text(), "Not imported (no field matched): Field 7 (Pager)\n"
                                        "Not imported where the ones before them are filled (a record holds one "
                                        "address, one e-mail, two phones and one fax): Business address.");
    w.HeaderBox->setChecked(false);
    EXPECT_FALSE(w.ImportButton->isEnabled());
    EXPECT_EQ(w.scan().sample.size(), 3u);
    w.HeaderBox->setChecked(true);
    EXPECT_TRUE(w.ImportButton->isEnabled());
    w.ImportButtonClick();
    return w.result();
  });
  window_->actions.at("Import from ASCII File")->trigger();
  EXPECT_EQ(home_.prompts.texts(), (Values{"Import complete. Imported 2 records."}));
  EXPECT_EQ(lastNames(), (Values{"Baker", "Cole", "Zorn"}));
  data::DataSet& t = window_->TableQVW();
  t.first();
  EXPECT_EQ(t.text("CITY"), "Boston");
  t.next();
  EXPECT_EQ(t.text("STREET"), "9 Work Rd");
  EXPECT_EQ(t.text("CITY"), "Salem");
}

// Return presses the next step: the select button, then "Match Fields" while
// nothing is matched, then "Import". The chooser lists vCards with the text
// files and opens where the last file was chosen, the next run of the
// program too.
TEST_F(ImportWindows, AsciiImportLeadsFromStepToStepAndRemembersItsFolder) {
  std::filesystem::create_directories(home_.dir.file("books"));
  const std::string card = write("books/ann.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baker;Ann;;;\r\nEND:VCARD\r\n");
  const std::string plain = write("books/plain.txt", "Baker,Ann\r\nCole,Bob\r\n");
  QStringList folders;
  bool cardListed = false;
  QString next;
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    auto& dialog = static_cast<QFileDialog&>(d);
    folders << dialog.directory().absolutePath();
    const QString first = dialog.nameFilters().value(0);
    cardListed = first.contains(QStringLiteral("*.vcf")) && dialog.selectedNameFilter() == first;
    dialog.selectFile(next);
    return int(QDialog::Accepted);
  });
  const QString books = QFileInfo(QString::fromStdString(card)).absolutePath();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
      auto& w = static_cast<tools::TAsciiImport&>(d);
      EXPECT_TRUE(w.SelectButton->isDefault());
      next = QString::fromStdString(plain);
      w.SelectButtonClick();
      EXPECT_TRUE(w.MatchButton->isDefault());  // a file without headings: its columns are matched by hand
      EXPECT_FALSE(w.SelectButton->isDefault());
      next = QString::fromStdString(card);
      w.SelectButtonClick();
      EXPECT_TRUE(w.ImportButton->isDefault());  // a vCard comes matched
      EXPECT_FALSE(w.MatchButton->isDefault());
      return int(QDialog::Rejected);
    });
    window_->actions.at("Import from ASCII File")->trigger();
  }
  EXPECT_TRUE(cardListed);
  ASSERT_EQ(folders.size(), 4);
  EXPECT_NE(folders[0], books);  // the first time: where the program is
  for (int i = 1; i < 4; ++i) EXPECT_EQ(folders[i], books) << i;
  EXPECT_EQ(data::Settings().readString(tools::kImportSection, tools::kLastImportFolderKey, ""), books.toStdString());
}

TEST_F(ImportWindows, DbfImportGuessesAndRefusesTheOpenFile) {
  const std::string source = home_.dir.file("src.dbf");
  xbase::Table::create(source, xbase::parseFieldList("LNAME:C:20,FNAME:C:20,CITY:C:20,STATE:C:2,ZIP:C:10"));
  {
    auto t = xbase::Table::open(source);
    for (const char* n : {"Baker", "Adams"}) {
      xbase::Record r = t->blankRecord();
      r.setText("LNAME", n);
      r.setText("ZIP", "12345");
      t->append(r);
    }
  }
  const QString open = window_->currentFile();
  platform::setModalHandler("tools::TDBFMatch", [&](QDialog& d) {
    auto& m = static_cast<tools::TDBFMatch&>(d);
    EXPECT_EQ(m.windowTitle(), "DBF File Import Match Fields");
    EXPECT_EQ(m.MatchGrid->item(0, 1)->text(), "LNAME");
    EXPECT_EQ(m.MatchGrid->item(10, 1)->text(), "ZIP");
    EXPECT_EQ(m.Browser->rowCount(), 2);
    m.accept();
    return int(QDialog::Accepted);
  });
  platform::setModalHandler("tools::TDBFImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TDBFImport&>(d);
    w.selectFile(open);  // held exclusively by the dialog's own table
    EXPECT_FALSE(w.MatchButton->isEnabled());
    w.selectFile(QString::fromStdString(source));
    w.MatchButtonClick();
    EXPECT_TRUE(w.ImportButton->isEnabled());
    w.ImportButtonClick();
    return w.result();
  });
  window_->actions.at("Import from DBF File")->trigger();
  EXPECT_EQ(home_.prompts.texts(), (Values{"Unable to open the file " + open.toStdString(),
                                           "Import complete. Imported 2 records."}));
  EXPECT_EQ(lastNames(), (Values{"Adams", "Baker", "Zorn"}));
}

TEST_F(ImportWindows, ImportOlderRefusesItselfAndOtherLayouts) {
  const std::string open = window_->currentFile().toStdString();
  const std::string other = home_.dir.file("other.dbf");
  xbase::Table::create(other, xbase::parseFieldList("LNAME:C:20"));
  {
    auto t = xbase::Table::open(other);
    xbase::Record r = t->blankRecord();
    t->append(r);
  }
  platform::setModalHandler("tools::TImportOlder", [&](QDialog& d) {
    auto& w = static_cast<tools::TImportOlder&>(d);
    EXPECT_EQ(w.windowTitle(), "Import Quillvane 2.x DBF");
    w.selectFile(QString::fromStdString(open).toLower());
    w.selectFile(QString::fromStdString(other));
    EXPECT_FALSE(w.ImportButton->isEnabled());
    w.CancelButtonClick();
    return w.result();
  });
  window_->actions.at("Import from Quillvane 2.x DBF")->trigger();
  EXPECT_EQ(home_.prompts.texts(), (Values{"Cannot import a file to itself",
                                           other + " does not appear to be a Quillvane 2.x DBF"}));
}

TEST_F(ImportWindows, ExportChecksTheNameThenCopies) {
  const std::string current = window_->currentFile().toStdString();
  const std::string existing = write("old.txt", "old");
  platform::setModalHandler("tools::TCopyOut", [&](QDialog& d) {
    auto& w = static_cast<tools::TCopyOut&>(d);
    EXPECT_EQ(w.windowTitle(), "Copy Records Out");
    EXPECT_TRUE(w.DbfOption->isChecked());
    w.copyTo(QString::fromStdString(home_.dir.file("list.txt")));  // not .DBF
    w.copyTo(QString::fromStdString(current));
    w.AsciiOption->setChecked(true);
    home_.prompts.answer(false);
    w.copyTo(QString::fromStdString(existing));  // No: nothing copied
    home_.prompts.answer(true);
    w.copyTo(QString::fromStdString(existing));
    return w.result();
  });
  window_->actions.at("Export ")->trigger();
  EXPECT_EQ(home_.prompts.texts(),
            (Values{"Must have a .DBF extension", "Cannot copy a file to itself!",
                    existing + " already exists.\r\nDo you want to overwrite it?",
                    existing + " already exists.\r\nDo you want to overwrite it?"}));
  EXPECT_EQ(home_.prompts.shown()[2].caption, "Warning!");
  EXPECT_EQ(qvtest::readFile(existing),
            R"("","","","Zorn","","","","","","","99999","","","","","","","","","")" "\r\n");
  EXPECT_EQ(window_->TableQVW().text("LNAME"), "Zorn");
}

// The text file's characters: Windows at first, UTF-8 when chosen, and the
// choice remembered for the next export.
TEST_F(ImportWindows, ExportCharactersAreChosenAndRemembered) {
  window_->TableQVW().edit();
  window_->TableQVW().setText("LNAME", "M\xFCller");
  window_->TableQVW().post();
  const std::string csv = home_.dir.file("utf8.txt");
  int opened = 0;
  platform::setModalHandler("tools::TCopyOut", [&](QDialog& d) {
    auto& w = static_cast<tools::TCopyOut&>(d);
    EXPECT_FALSE(w.EncodingBox->isEnabled());
    w.AsciiOption->setChecked(true);
    EXPECT_TRUE(w.EncodingBox->isEnabled());
    EXPECT_EQ(w.encoding(), opened++ == 0 ? tools::TextEncoding::Windows : tools::TextEncoding::Utf8);
    w.EncodingBox->setCurrentIndex(1);
    w.copyTo(QString::fromStdString(csv));
    return w.result();
  });
  window_->actions.at("Export ")->trigger();
  EXPECT_NE(qvtest::readFile(csv).find("\"M\xC3\xBCller\""), std::string::npos);
  window_->actions.at("Export ")->trigger();  // opens on UTF-8
  EXPECT_EQ(opened, 2);
}

// "First line holds column names" goes with the text option, off at first;
// ticked, the headings come first and the import takes the file back with
// the box ticked by itself and nothing to match.
TEST_F(ImportWindows, ExportWithHeadingsImportsBackWithNoHandWork) {
  const std::string csv = home_.dir.file("headed.txt");
  platform::setModalHandler("tools::TCopyOut", [&](QDialog& d) {
    auto& w = static_cast<tools::TCopyOut&>(d);
    EXPECT_FALSE(w.HeadingsBox->isEnabled());
    EXPECT_FALSE(w.HeadingsBox->isChecked());
    w.AsciiOption->setChecked(true);
    EXPECT_TRUE(w.HeadingsBox->isEnabled());
    EXPECT_FALSE(w.HeadingsBox->isChecked());
    w.HeadingsBox->setChecked(true);
    w.copyTo(QString::fromStdString(csv));
    return w.result();
  });
  window_->actions.at("Export ")->trigger();
  EXPECT_EQ(qvtest::readFile(csv).substr(0, 31), R"("Prefix","First Name","Middle",)");
  platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TAsciiImport&>(d);
    w.selectFile(QString::fromStdString(csv));
    EXPECT_TRUE(w.HeaderBox->isChecked());
    EXPECT_TRUE(w.ImportButton->isEnabled());
    EXPECT_FALSE(w.UnmatchedLabel->isVisibleTo(&w));
    w.ImportButtonClick();
    return w.result();
  });
  window_->actions.at("Import from ASCII File")->trigger();
  EXPECT_EQ(home_.prompts.texts(), (Values{"Import complete. Imported 1 record."}));
  EXPECT_EQ(lastNames(), (Values{"Zorn", "Zorn"}));
  window_->TableQVW().first();
  window_->TableQVW().next();
  EXPECT_EQ(window_->TableQVW().text("ZIP"), "99999");
}

// The window says what it reads and what it leaves: a UTF-16 vCard is
// shown as UTF-16, and what the cards hold that no field takes is named.
TEST_F(ImportWindows, AsciiImportShowsTheEncodingAndWhatIsLeft) {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Kim;;;\r\nNICKNAME:Kimmy\r\nEMAIL:a@x.org\r\n"
                     "EMAIL:b@x.org\r\nEND:VCARD\r\n";
  std::string utf16 = "\xFF\xFE";
  for (char c : card) utf16 += std::string{c, '\0'};
  const std::string cards = write("phone.vcf", utf16);
  const std::string utf8 = write("plain.vcf", card);
  platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TAsciiImport&>(d);
    const struct {
      std::string file;
      const char* characters;
    } files[] = {{cards, "UTF-16"}, {utf8, "UTF-8"}, {cards, "UTF-16"}};
    for (const auto& f : files) {
      w.selectFile(QString::fromStdString(f.file));
      EXPECT_EQ(w.EncodingBox->currentText().toStdString(), f.characters) << f.file;
      EXPECT_TRUE(w.ImportButton->isEnabled());
      EXPECT_EQ(w.UnmatchedLabel->text().toStdString(),
                "Not imported (the cards hold them, no field takes them): NICKNAME, a second e-mail (EMAIL).");
    }
    return int(QDialog::Rejected);
  });
  window_->actions.at("Import from ASCII File")->trigger();
  EXPECT_TRUE(home_.prompts.texts().empty());
}

TEST_F(ImportWindows, VCardsOutThroughExportAndInThroughTheAsciiImport) {
  const std::string vcf = home_.dir.file("cards.vcf");
  platform::setModalHandler("tools::TCopyOut", [&](QDialog& d) {
    auto& w = static_cast<tools::TCopyOut&>(d);
    w.VCardOption->setChecked(true);
    w.copyTo(QString::fromStdString(vcf));
    EXPECT_EQ(w.counts().copied, 1u);
    return w.result();
  });
  window_->actions.at("Export ")->trigger();
  ASSERT_NE(qvtest::readFile(vcf).find("N:Zorn;;;;"), std::string::npos);

  platform::setModalHandler("tools::TAsciiMatch", [&](QDialog& d) {
    auto& m = static_cast<tools::TAsciiMatch&>(d);
    // The card's properties come proposed: "Last Name" fills Last Name.
    EXPECT_EQ(m.MatchGrid->item(0, 1)->text(), "Last Name");
    m.accept();
    return int(QDialog::Accepted);
  });
  platform::setModalHandler("tools::TAsciiImport", [&](QDialog& d) {
    auto& w = static_cast<tools::TAsciiImport&>(d);
    w.selectFile(QString::fromStdString(vcf));
    EXPECT_FALSE(w.HeaderBox->isEnabled());  // a vCard has no heading line to choose
    w.MatchButtonClick();
    w.ImportButtonClick();
    return w.result();
  });
  window_->actions.at("Import from ASCII File")->trigger();
  EXPECT_EQ(home_.prompts.texts(), (Values{"Import complete. Imported 1 record."}));
  EXPECT_EQ(lastNames(), (Values{"Zorn", "Zorn"}));
  window_->TableQVW().first();
  window_->TableQVW().next();
  EXPECT_EQ(window_->TableQVW().text("ZIP"), "99999");
}

}  // namespace

// A row the headings gave several columns keeps them (with their groups)
// until the user chooses one column for it; a column chosen for another row
// leaves the row it was in.
TEST(AsciiMatchRows, SeveralColumnsInARowUntilTheUserChooses) {
  qvtest::AddressHome home;
  const std::string file = home.write("book.csv",
                                      "Home Street,Business Street,Home City,Business City,Pager,"
                                      "Home Phone,Business Phone,Mobile Phone,Home Street 2,Business Street 2\r\n"
                                      "1 Elm St,9 Work Rd,Boston,Salem,555,1,2,3,Flat 1,Floor 2\r\n");
  tools::AsciiFormat format = tools::guessFormat(file);
  format.header = true;
  const tools::AsciiScan scan = tools::scanAscii(file, format);
  ASSERT_TRUE(scan.ok);
  auto table = home.open();
  const auto targets = tools::asciiTargets(*table);
  const tools::ImportPlan proposed = tools::proposePlan(scan, targets);
  auto rowOf = [&](const std::string& field) {
    for (std::size_t r = 0; r < targets.size(); ++r)
      if (targets[r].name == field) return int(r);
    return -1;
  };
  {
    tools::TAsciiMatch match(scan, targets, proposed, QStringLiteral("book.csv"));
    // What the import does with them: one address's columns, the first
    // filled of the others, two phones of several; with their headings.
    const struct {
      const char* field;
      const char* shown;
    } rows[] = {
        {"STREET", "Field 1 (Home Street) or Field 2 (Business Street)"},
        {"CITY", "Field 3 (Home City) or Field 4 (Business City)"},
        {"STREET2", "Field 9 (Home Street 2) or Field 10 (Business Street 2)"},
        {"PHONE", "first filled of Field 6 (Home Phone), Field 7 (Business Phone), Field 8 (Mobile Phone)"},
        {"PHONE2", "next filled of Field 6 (Home Phone), Field 7 (Business Phone), Field 8 (Mobile Phone)"},
    };
    for (const auto& r : rows) EXPECT_EQ(match.MatchGrid->item(rowOf(r.field), 1)->text().toStdString(), r.shown) << r.field;
    // The sample shows the file's headings, as a vCard's properties are shown.
    EXPECT_EQ(match.SampleGrid->horizontalHeaderItem(0)->text(), "Home Street");
    EXPECT_EQ(match.SampleGrid->horizontalHeaderItem(4)->text(), "Pager");
    EXPECT_EQ(match.plan(), proposed);  // Ok without changes: the plan as proposed
  }
  tools::TAsciiMatch match(scan, targets, proposed, QStringLiteral("book.csv"));
  match.chooseSource(rowOf("STREET2"), "Field 2");  // the business street, as a second line
  match.chooseSource(rowOf("CITY"), "Field 3");     // the home city alone
  const tools::ImportPlan plan = match.plan();
  EXPECT_EQ(plan[0], proposed[0]);  // the home street stays as the headings said
  EXPECT_EQ(plan[1].field, "STREET2");
  EXPECT_EQ(plan[2].field, "CITY");
  EXPECT_EQ(plan[3].field, "");
  EXPECT_EQ(plan[4].field, "");
}

// Fields no match can take (a Visual FoxPro integer) still show their values
// in the browser, so the user can tell the records apart.
TEST(DbfMatchBrowser, ShowsFieldsThatCannotBeMatched) {
  const std::string fixture = qvtest::sharedFixture("realworld-xbase/vfp-contacts/contacts.dbf");
  if (fixture.empty()) GTEST_SKIP() << "../shared/fixtures is not there";
  qvtest::AddressHome home;
  const std::string copy = home.dir.file("contacts.dbf");
  std::filesystem::copy_file(fixture, copy);
  std::filesystem::copy_file(std::filesystem::path(fixture).replace_extension(".FPT"), home.dir.file("contacts.FPT"));
  auto source = xbase::Table::open(copy, xbase::OpenMode::SharedReadOnly);
  const int id = source->fieldIndex("CONTACT_ID");
  ASSERT_GE(id, 0);
  auto address = home.open();
  const auto targets = tools::dbfTargets(*address);
  tools::TDBFMatch match(*source, targets, tools::guessDbfMatch(*source, targets), QStringLiteral("contacts.dbf"));
  ASSERT_GT(match.Browser->rowCount(), 0);
  EXPECT_EQ(match.Browser->item(0, id)->text().trimmed().toStdString(), source->read(1).text(id));
  EXPECT_FALSE(match.Browser->item(0, id)->text().trimmed().isEmpty());
}
