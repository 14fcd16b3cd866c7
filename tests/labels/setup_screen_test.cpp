// The Print Labels window's layout list and the label designer, driven
// headless through the prompt and modal seams, and the main window's
// hand-over to them.
#include <QApplication>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>

#include "data/system_files.h"
#include "design/elements/postnet_element.h"
#include "labels/choose_label_layout.h"
#include "design/design_screen.h"
#include "labels/label_design_screen.h"
#include "labels/label_stock_rows.h"
#include "labels/label_edit.h"
#include "labels/label_printer.h"
#include "labels/label_setup_screen.h"
#include "labels/label_stock_rows.h"
#include "print_run/layout_files.h"
#include "labels/select_label.h"
#include "labels/select_specific_labels.h"
#include "labels_test_support.h"
#include "print/printers.h"
#include "xbase/file.h"

using namespace labels;
using design::DesignerKind;
using design::PaletteTool;
using design::TDesignScreen;
using labelstest::Answer;

namespace {

// The info text shown after New. It is compared as it stands, with its \r characters included.
const std::string kNewLabelInfo =
    "A new label has been created using the Avery 5160\rformat. To change to another label format, click on\r"
    "the Change Layout button.\r\rA Database Mailing Address object has already been \radded to the label.\r\r"
    "For additional assistance, click the Help button";

// Builds on the fixture with three addresses open in the main window. open() builds the Print
// Labels window the way the main window would.
class SetupScreen : public labelstest::WithAddresses {
 protected:
  // Opens LABEL.DBF into the window's table, hides deleted rows, orders by the first index and
  // moves to the first row. Only then does FormShow fill the list from the table.
  std::unique_ptr<TLabelSetupScreen> open() {
    auto w = std::make_unique<TLabelSetupScreen>(addresses(), window_.get());
    EXPECT_TRUE(data::openLabelTable(w->LabelTable()));
    w->LabelTable().cursor().setQuery("not DELETED()");
    w->LabelTable().cursor().setOrder(1);
    w->LabelTable().first();
    w->FormShow();
    return w;
  }
  // Makes a layout with "New", typing `description` in the designer.
  void makeNew(TLabelSetupScreen& w, const QString& description) {
    // The designer runs modally inside NewButtonClick, so its answer must be registered first.
    // Answer removes the handler when this function returns.
    Answer<TLabelDesignScreen> save([&](TLabelDesignScreen& d) {
      d.FormActivate();
      d.DescriptionEdit->setText(description);
      d.SaveButtonClick();
      // Returning result() passes on whatever SaveButtonClick set, so the New flow sees the save
      // as accepted.
      return d.result();
    });
    w.NewButtonClick();
  }
};

}  // namespace

// A description typed with letters LABEL.DBF cannot keep is stored in their
// closest form and said (never the SUB byte), and shows again as stored.
TEST_F(SetupScreen, TypedDescriptionsTakeTheClosestFormOfWhatTheTableCannotKeep) {
  auto w = open();
  home_.prompts.clear();
  // Two letters the table's character set cannot keep, and one it can.
  makeNew(*w, QStringLiteral("\u0141ucja Dvo\u0159\u00E1k"));
  w->LabelTable().first();
  // The two letters the table cannot keep are stored as plain L and r. The third stays as its
  // single byte.
  EXPECT_EQ(fieldText(w->LabelTable(), "DESCRIPT"), "Lucja Dvor\xE1k");
  ASSERT_FALSE(home_.prompts.shown().empty());
  const auto& said = home_.prompts.shown().back();
  EXPECT_EQ(said.kind, "info");
  // The info prompt names each replacement.
  EXPECT_NE(QString::fromStdString(said.text).indexOf(QStringLiteral("\u0141 as L, \u0159 as r")), -1) << said.text;
  QString shown;
  Answer<TLabelDesignScreen> look([&shown](TLabelDesignScreen& d) {
    d.FormActivate();
    shown = d.DescriptionEdit->text();
    return int(QDialog::Rejected);
  });
  // Modify reopens the designer, which decodes the stored description back for display.
  w->ModifyButtonClick();
  EXPECT_EQ(shown, QStringLiteral("Lucja Dvor\u00E1k"));
}

TEST_F(SetupScreen, NewLayoutOpensWithAnAddressBlockAndIsSaved) {
  auto w = open();
  // With no layouts, every button that needs one is disabled and the print options are hidden.
  EXPECT_TRUE(w->Layouts().isEmpty());
  for (QWidget* b : std::initializer_list<QWidget*>{w->ModifyButton, w->DeleteButton, w->CloneButton, w->PrintButton,
                                                    w->PreviewButton})
    EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(w->WhatToPrintBox->isHidden());
  EXPECT_TRUE(w->PrinterBox->isHidden());

  std::filesystem::path sysdata = home_.sysdata("");
  // Names 1, 2 and 4 are taken, the second in lower case, so the first free name is BIN00003.L. A
  // lower-case name counts as taken too.
  for (const char* f : {"BIN00001.L", "bin00002.l", "BIN00004.L"}) std::ofstream(sysdata / f) << "x";
  QRect block;
  bool selected = false, saveHidden = false;
  QString layoutCaption, description;
  QSize panelSize;
  Answer<TLabelDesignScreen> designer([&](TLabelDesignScreen& d) {
    d.FormActivate();
    description = d.DescriptionEdit->text();
    layoutCaption = d.LayoutCaption->text();
    panelSize = d.LabelPanel()->size();
    const auto elements = d.LabelPanel()->elements();
    EXPECT_EQ(elements.size(), 1u);
    if (!elements.empty()) {
      block = elements[0]->BoundsRect();
      selected = d.LabelPanel()->isSelected(elements[0]);
    }
    saveHidden = d.SaveButton->isHidden();
    // Sixty characters starting with "Shipping": 8 letters plus 52 x's. Saving cuts this to 8 plus
    // 42.
    d.DescriptionEdit->setText(QString(60, QLatin1Char('x')).replace(0, 8, QStringLiteral("Shipping")));
    d.SaveButtonClick();
    return d.result();
  });
  w->NewButtonClick();
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{kNewLabelInfo});
  EXPECT_EQ(description, "<New Label>");
  EXPECT_EQ(layoutCaption, "Layout: Avery 5160  Address");
  EXPECT_EQ(panelSize, QSize(252, 96));  // 2.625 x 1 inch at 96 pixels per inch
  // At the top left of the label less 5 pixels, as wide as the label less 15, as high as its lines.
  EXPECT_EQ(block.topLeft(), QPoint(5, 5));
  // 252 - 15 = 237 pixels.
  EXPECT_EQ(block.width(), 252 - 15);
  EXPECT_LE(block.height(), 96 - 15);
  EXPECT_TRUE(selected);
  // The block New adds counts as a change, so Save shows, which lets a new layout be kept as it
  // is.
  EXPECT_FALSE(saveHidden);  // the block made for the user counts as a change

  // The row: every field of the stock, the description cut to 50, the first free file name.
  ASSERT_EQ(w->Layouts().size(), 1);
  data::DataSet& t = w->LabelTable();
  EXPECT_EQ(fieldText(t, "DESCRIPT"), "Shipping" + std::string(42, 'x'));
  // Number 3 is the gap left by the files made above.
  EXPECT_EQ(fieldText(t, "BINARY"), "BIN00003.L");
  EXPECT_EQ(fieldText(t, "TPLDESCRIP"), "Avery 5160  Address");
  EXPECT_EQ(fieldText(t, "HORIZPITCH"), "2.750");  // the catalogue's 5160 row
  EXPECT_EQ(fieldText(t, "VERTPITCH"), "1.000");
  EXPECT_EQ(fieldText(t, "MANUFAC"), "AVERY");
  EXPECT_EQ(fieldText(t, "PAPERSIZE"), "LTR");
  // Saving wrote the layout file as well as the row.
  EXPECT_TRUE(xbase::fileExists(home_.sysdata("BIN00003.L")));
  EXPECT_EQ(w->SheetNameText->text(), "Avery 5160  Address");
  EXPECT_EQ(w->AcrossText->text(), "3");
  EXPECT_TRUE(w->ModifyButton->isEnabled());
  // Once a layout exists, the print options show.
  EXPECT_FALSE(w->WhatToPrintBox->isHidden());

  // Modify without a change leaves Save hidden; the elements come back from the file.
  bool hiddenOnOpen = false;
  std::size_t count = 0;
  home_.prompts.clear();
  Answer<TLabelDesignScreen> look([&](TLabelDesignScreen& d) {
    d.FormActivate();
    hiddenOnOpen = d.SaveButton->isHidden();
    count = d.LabelPanel()->elements().size();
    return int(QDialog::Rejected);
  });
  // Nothing changed and the designer was cancelled, so no prompt is raised.
  w->ModifyButtonClick();
  EXPECT_TRUE(hiddenOnOpen);
  EXPECT_EQ(count, 1u);
  EXPECT_TRUE(home_.prompts.texts().empty());
}

TEST_F(SetupScreen, DeleteAndCloneAskFirst) {
  auto w = open();
  makeNew(*w, QStringLiteral("Shipping"));
  home_.prompts.clear();

  // Clone: "Clone of :" and the description, a file of its own.
  home_.prompts.answer(true);
  w->CloneButtonClick();
  ASSERT_EQ(home_.prompts.shown().size(), 1u);
  EXPECT_EQ(home_.prompts.shown()[0], (platform::ScriptedPrompts::Shown{"ask", "CLONE", "Clone \"Shipping\"?"}));
  // The list follows the table's first index, which puts "Clone of :Shipping" before "Shipping".
  EXPECT_EQ(w->Layouts(), (QStringList{"Clone of :Shipping", "Shipping"}));
  EXPECT_TRUE(xbase::fileExists(home_.sysdata("BIN00001.L")));
  // The clone gets a layout file of its own, under the next free name.
  EXPECT_TRUE(xbase::fileExists(home_.sysdata("BIN00002.L")));

  // No keeps it; Yes deletes the row and its file.
  w->SetCurrentLayout(0);
  home_.prompts.clear();
  home_.prompts.answer(false);
  w->DeleteButtonClick();
  // Answering no leaves both rows.
  EXPECT_EQ(w->Layouts().size(), 2);
  EXPECT_EQ(home_.prompts.shown()[0], (platform::ScriptedPrompts::Shown{"ask", "DELETE", "Delete \"Clone of :Shipping\"?"}));
  home_.prompts.answer(true);
  w->DeleteButtonClick();
  EXPECT_EQ(w->Layouts(), QStringList{"Shipping"});
  // Yes removed the clone's row and its file BIN00002.L, while the original's BIN00001.L stays.
  EXPECT_FALSE(xbase::fileExists(home_.sysdata("BIN00002.L")));

  // A layout whose file has gone cannot be cloned; deleting it deletes the row alone.
  std::filesystem::remove(home_.sysdata("BIN00001.L"));
  home_.prompts.clear();
  home_.prompts.answer(true);
  // Clone first asks, then finds the file missing and says so, adding no row.
  w->CloneButtonClick();
  EXPECT_EQ(home_.prompts.texts(), (std::vector<std::string>{"Clone \"Shipping\"?",
                                                             "Label definition file has been removed from the sysdata directory"}));
  EXPECT_EQ(w->Layouts().size(), 1);
  home_.prompts.answer(true);
  // Deleting a layout whose file is gone still removes its row.
  w->DeleteButtonClick();
  EXPECT_TRUE(w->Layouts().isEmpty());
  // With the list empty again, the buttons and options return to their empty state.
  EXPECT_FALSE(w->ModifyButton->isEnabled());
  EXPECT_FALSE(w->PrintButton->isEnabled());
  EXPECT_TRUE(w->WhatToPrintBox->isHidden());
}

TEST_F(SetupScreen, ADamagedLayoutFileIsNeverOverwritten) {
  auto w = open();
  makeNew(*w, QStringLiteral("Damaged"));
  ASSERT_EQ(fieldText(w->LabelTable(), "BINARY"), "BIN00001.L");
  // Overwrites the layout with text that is not a layout.
  std::ofstream(home_.sysdata("BIN00001.L"), std::ios::trunc) << "not a layout";
  home_.prompts.clear();
  Answer<TLabelDesignScreen> designer([&](TLabelDesignScreen& d) {
    d.FormActivate();
    d.DescriptionEdit->setText(QStringLiteral("Mended"));
    d.SaveButtonClick();
    return d.result();
  });
  w->ModifyButtonClick();
  ASSERT_EQ(home_.prompts.shown().size(), 1u);
  EXPECT_EQ(home_.prompts.shown()[0].kind, "error");
  EXPECT_EQ(home_.prompts.shown()[0].text,
            "The label layout \"Damaged\" cannot be read from " + home_.sysdata("BIN00001.L") + ": Invalid stream format");
  EXPECT_EQ(fieldText(w->LabelTable(), "DESCRIPT"), "Mended");
  // The save went to the next free name, not to the unreadable file.
  EXPECT_EQ(fieldText(w->LabelTable(), "BINARY"), "BIN00002.L");
  std::ifstream old(home_.sysdata("BIN00001.L"));
  // The damaged file still holds exactly what was written to it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "not a layout");
  EXPECT_TRUE(xbase::fileExists(home_.sysdata("BIN00002.L")));
}

// Someone's LABEL.DBF names files outside SYSDATA. The home lies two
// folders down the scratch folder here, so that "../../" from its SYSDATA
// leads to a file of the test's own.
class SharedLabelTable : public SetupScreen {
 protected:
  // After the base SetUp, the home moves to outer/home. SYSDATA is then outer/home/SYSDATA, and
  // "../../vic.L" from there names outer/vic.L.
  void SetUp() override {
    SetupScreen::SetUp();
    std::filesystem::create_directories(outer / "home" / "SYSDATA");
    platform::setHomeFolder((outer / "home").string());
  }
  // Rewrites the current row's BINARY field directly, as another program sharing LABEL.DBF might.
  void setBinary(TLabelSetupScreen& w, const char* value) {
    w.LabelTable().edit();
    w.LabelTable().setText("BINARY", value);
    ASSERT_TRUE(w.LabelTable().post());
  }
  // outer lies inside the scratch folder, so every file the test makes stays within it.
  const std::filesystem::path outer = home_.dir.path() / "outer";
};

TEST_F(SharedLabelTable, ALayoutFileNamedOutsideSysdataIsAMissingOne) {
  auto w = open();
  makeNew(*w, QStringLiteral("Shared"));
  // A layout the window could read and would rewrite, were the name followed.
  const std::string victim = (outer / "vic.L").string();
  // A copy of a real layout, so the file named is one the window could load.
  std::filesystem::copy_file(platform::sysdataFolder() + "BIN00001.L", victim);
  const std::string before = qvtest::readFile(victim);
  setBinary(*w, "../../vic.L");
  home_.prompts.clear();

  home_.prompts.answer(true);
  // The outside name is treated as a missing file: Clone asks, then reports it gone and adds no
  // row.
  w->CloneButtonClick();
  EXPECT_EQ(home_.prompts.texts(),
            (std::vector<std::string>{"Clone \"Shared\"?",
                                      "Label definition file has been removed from the sysdata directory"}));
  EXPECT_EQ(w->Layouts(), QStringList{"Shared"});

  home_.prompts.clear();
  bool statusShown = false;
  // Both print windows are answered, so a print run that got started would reach the status window
  // and set the flag.
  Answer<TSelectSpecificLabels> sheet([](TSelectSpecificLabels&) { return int(QDialog::Accepted); });
  Answer<TLabelPrinter> status([&](TLabelPrinter&) {
    statusShown = true;
    return int(QDialog::Rejected);
  });
  w->PreviewButtonClick();
  EXPECT_EQ(home_.prompts.texts(),
            std::vector<std::string>{"Label definition file has been removed from the sysdata directory"});
  // Preview stopped at the missing-file message, before the status window.
  EXPECT_FALSE(statusShown);

  // Modify starts an empty design and saves it under a new name in SYSDATA.
  std::size_t loaded = 99;
  Answer<TLabelDesignScreen> designer([&](TLabelDesignScreen& d) {
    d.FormActivate();
    loaded = d.LabelPanel()->elements().size();
    d.DescriptionEdit->setText(QStringLiteral("Mine now"));
    d.SaveButtonClick();
    return d.result();
  });
  w->ModifyButtonClick();
  // Nothing was loaded from outside; the designer started empty.
  EXPECT_EQ(loaded, 0u);
  // The save took the next free name in SYSDATA.
  EXPECT_EQ(fieldText(w->LabelTable(), "BINARY"), "BIN00002.L");
  EXPECT_TRUE(xbase::fileExists(platform::sysdataFolder() + "BIN00002.L"));

  // Delete takes the row alone.
  setBinary(*w, "../../vic.L");
  home_.prompts.answer(true);
  w->DeleteButtonClick();
  EXPECT_TRUE(w->Layouts().isEmpty());
  // The outside file is byte for byte as it was.
  EXPECT_EQ(qvtest::readFile(victim), before);
}

// A row of a shared LABEL.DBF may name a file of SYSDATA that is no label
// layout: the table itself, the templates, an envelope layout. Delete takes
// the row alone; the other layouts and the files stay.
TEST_F(SharedLabelTable, DeleteLeavesAFileOfSysdataThatIsNoLabelLayout) {
  auto w = open();
  makeNew(*w, QStringLiteral("Kept"));
  makeNew(*w, QStringLiteral("Pointing"));
  // A file of SYSDATA that is an envelope layout, which a row can still name.
  qvtest::writeFile(platform::sysdataFolder() + "BIN00001.E", "envelope");
  // Each pass points "Pointing" at one file, deletes the row and makes it again for the next pass.
  for (const char* named : {"LABEL.DBF", "LABEL.CDX", "BIN00001.E"}) {
    SCOPED_TRACE(named);
    const std::string file = platform::sysdataFolder() + named;
    // Looks up "Pointing" by name, because its place in the list moves as rows come and go.
    w->SetCurrentLayout(int(w->Layouts().indexOf(QStringLiteral("Pointing"))));
    setBinary(*w, named);
    home_.prompts.answer(true);
    w->DeleteButtonClick();
    // Delete removed the row but left the named file.
    EXPECT_TRUE(xbase::fileExists(file));
    EXPECT_EQ(w->Layouts(), QStringList{"Kept"});
    makeNew(*w, QStringLiteral("Pointing"));
  }
  EXPECT_EQ(qvtest::readFile(platform::sysdataFolder() + "BIN00001.E"), "envelope");
  // The table still opens with its rows.
  w.reset();
  auto again = open();
  EXPECT_EQ(again->Layouts(), (QStringList{"Kept", "Pointing"}));
}

// A BINARY wider than 8.3 names can be makes the table another structure:
// it is set aside (LABEL.DBF.bad) and the list starts empty; nothing it
// names is read or deleted.
TEST_F(SharedLabelTable, AWideBinaryFieldSetsTheTableAside) {
  // A file outside SYSDATA, named by the wide row.
  const std::string secret = (outer / "secret.txt").string();
  qvtest::writeFile(secret, "keep me");
  std::vector<xbase::FieldSpec> fields = data::labelTable().fields;
  // Replaces the last field's spec with a 60-character BINARY field.
  fields.back() = {"BINARY", 'C', 60, 0};
  const std::string table = platform::sysdataFolder() + "LABEL.DBF";
  // Writes LABEL.DBF with this structure before the window opens it. The inner block closes the
  // table again before open().
  xbase::Table::create(table, fields);
  {
    auto t = xbase::Table::open(table);
    xbase::Record r = t->blankRecord();
    r.setText("DESCRIPT", "Wide");
    r.setText("BINARY", "../../secret.txt");
    t->append(r);
  }
  auto w = open();
  // The table was set aside, so the list starts empty.
  EXPECT_TRUE(w->Layouts().isEmpty());
  home_.prompts.answer(true);
  w->DeleteButtonClick();
  home_.prompts.answer(true);
  w->CloneButtonClick();
  // Delete and Clone, both answered yes, still read and remove nothing.
  EXPECT_EQ(qvtest::readFile(secret), "keep me");
  // The table of the wrong structure is kept under the name with .bad added.
  EXPECT_TRUE(xbase::fileExists(table + ".bad"));
}

TEST_F(SetupScreen, WhatToPrintRules) {
  auto w = open();
  makeNew(*w, QStringLiteral("Plain"));
  w->cbPresort->setChecked(true);
  // "Only current record" turns presort off and disables it.
  w->rbQCurrent->click();
  EXPECT_FALSE(w->cbPresort->isChecked());
  EXPECT_FALSE(w->cbPresort->isEnabled());
  // All records enables presort again but leaves it unticked.
  w->rbQAll->click();
  EXPECT_TRUE(w->cbPresort->isEnabled());
  EXPECT_FALSE(w->cbPresort->isChecked());
  w->cbPresort->setChecked(true);
  w->rbQFilter->click();
  // The filter choice leaves presort as it was.
  EXPECT_TRUE(w->cbPresort->isChecked());  // left as it was
  // The printer list opens on the current printer.
  EXPECT_EQ(w->PrinterCombo->currentText(), print::currentPrinter());
}

TEST_F(SetupScreen, DesignerZoomToolsAndRecordButtons) {
  auto w = open();
  makeNew(*w, QStringLiteral("Zoom"));
  home_.prompts.clear();
  Answer<TLabelDesignScreen> designer([&](TLabelDesignScreen& d) {
    d.FormActivate();
    // Coordinates in inches: the mouse, or the selection frame while one is selected.
    d.LabelPanel()->clearSelection();
    // With nothing selected, the mouse at 96, 48 pixels at 96 per inch reads 1.00 and 0.50 inches.
    d.LabelPanel()->OnMouseMove(QPoint(96, 48));
    EXPECT_EQ(d.LeftCaption->text(), "Left: 1.00");
    EXPECT_EQ(d.TopCaption->text(), "Top: 0.50");
    d.LabelPanel()->SelectAll();
    d.LabelPanel()->OnMouseMove(QPoint(96, 48));
    // With everything selected, the frame's top left is shown instead: 5 / 96 = 0.052, printed as
    // 0.05.
    EXPECT_EQ(d.LeftCaption->text(), "Left: 0.05");
    EXPECT_EQ(d.TopCaption->text(), "Top: 0.05");

    // Zoom steps of 0.1 between 0.4 and 1.6; never a change to save.
    for (int i = 0; i < 10; ++i) d.ZoomOut();
    EXPECT_DOUBLE_EQ(d.Zoom(), 0.4);
    EXPECT_EQ(d.ZoomCaption->text(), "40%");
    // Fifteen steps up from 0.4 stop at 1.6 after twelve.
    for (int i = 0; i < 15; ++i) d.ZoomIn();
    EXPECT_DOUBLE_EQ(d.Zoom(), 1.6);
    EXPECT_EQ(d.ZoomCaption->text(), "160%");
    // 252 x 1.6 = 403.2, rounded to 403.
    EXPECT_EQ(d.LabelPanel()->width(), int(std::nearbyint(252 * 1.6)));
    // Zoom is never a change to save.
    EXPECT_TRUE(d.SaveButton->isHidden());
    for (int i = 0; i < 6; ++i) d.ZoomOut();
    EXPECT_DOUBLE_EQ(d.Zoom(), 1.0);

    // The keypad's minus and plus zoom too, on their release.
    QKeyEvent minus(QEvent::KeyRelease, Qt::Key_Minus, Qt::KeypadModifier);
    // The keypad minus steps down by 0.1.
    QApplication::sendEvent(&d, &minus);
    EXPECT_DOUBLE_EQ(d.Zoom(), 0.9);
    QKeyEvent plus(QEvent::KeyRelease, Qt::Key_Plus, Qt::KeypadModifier);
    QApplication::sendEvent(&d, &plus);
    EXPECT_DOUBLE_EQ(d.Zoom(), 1.0);
    EXPECT_EQ(d.LabelPanel()->width(), 252);

    // The barcode tool needs 2.85 inches: refused on a 2.625-inch label.
    auto* barcodeButton = d.findChild<QToolButton*>(QStringLiteral("DrawPostNetBarCodeButton"));
    // PaletteClick takes the tool's index in PaletteButtons.
    d.PaletteClick(int(std::find(d.PaletteButtons.begin(), d.PaletteButtons.end(), barcodeButton) -
                       d.PaletteButtons.begin()));
    // The refusal puts the selection tool back.
    EXPECT_TRUE(d.PaletteButtons.front()->isChecked());
    EXPECT_EQ(d.LabelPanel()->PanelState(), design::TGLabelPanel::psPointing);

    // Record buttons walk the address file and the panel follows.
    d.LastClick();
    // Last moves to the third address. substr trims the field's padding.
    EXPECT_EQ(addresses().text("LNAME").substr(0, 4), "Dunn");
    d.FirstClick();
    EXPECT_EQ(addresses().text("LNAME").substr(0, 5), "Baker");
    d.NextClick();
    EXPECT_EQ(addresses().text("LNAME").substr(0, 4), "Chen");

    // The description is a change to save.
    d.DescriptionEdit->setText(QStringLiteral("Zoomed"));
    // setText does not emit textEdited, which Qt sends only for user edits, so the test emits it.
    emit d.DescriptionEdit->textEdited(QStringLiteral("Zoomed"));
    EXPECT_FALSE(d.SaveButton->isHidden());
    return int(QDialog::Rejected);
  });
  // The record showing when the designer opens.
  const uint32_t shown = addresses().recno();
  w->ModifyButtonClick();
  // The refusal is recorded through the prompt seam and checked once the designer has closed.
  EXPECT_EQ(home_.prompts.texts(),
            std::vector<std::string>{"This label is not wide enough for a \rpostnet barcode. At least 2.85 inches are needed"});
  // The designer's record buttons leave the window on the record it shows ("Only current record").
  EXPECT_EQ(addresses().recno(), shown);
}

TEST_F(SetupScreen, ChangeLayoutToANarrowStockDropsOneBarcode) {
  auto w = open();
  makeNew(*w, QStringLiteral("Bars"));
  home_.prompts.clear();
  std::size_t barsAfter = 0;
  QString caption;
  bool artEnabledAfterTemplate = false, artDownAfterTemplate = false, artEnabledAfterManual = true;
  bool pictureAfterManual = true;
  Answer<TLabelDesignScreen> designer([&](TLabelDesignScreen& d) {
    d.FormActivate();
    design::TGLabelPanel* panel = d.LabelPanel();
    // First a template with art, wide enough for barcodes.
    Answer<TChooseLabelLayout> choose([](TChooseLabelLayout& c) {
      c.rbTemplate->setChecked(true);
      return int(QDialog::Accepted);
    });
    Answer<TSelectLabel> pick([](TSelectLabel& s) {
      s.ProductTypeCombo->setCurrentIndex(2);  // diskette labels
      s.SearchEdit->setText(QStringLiteral("5196"));
      // The template is accepted only when the search narrows the list to exactly one.
      return s.MatchCount() == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    d.ChangeLayoutButtonClick();
    artEnabledAfterTemplate = d.ShowArtButton->isEnabled();
    artDownAfterTemplate = d.ShowArtButton->isChecked();
    // The template brings its art picture.
    EXPECT_FALSE(panel->Picture().isNull());
    // The template's panel is 264 pixels square, which is 2.75 inches at 96 per inch.
    EXPECT_EQ(panel->size(), QSize(264, 264));
    for (int i = 0; i < 2; ++i) {
      // Two barcodes, each 240 pixels wide, which fit the 2.75-inch label.
      panel->SetPanelState(design::TGLabelPanel::psPostNetBarCode);
      panel->CreateElementInRect(QRect(10, 100 + 40 * i, 240, 16));
    }
    panel->SetPanelState(design::TGLabelPanel::psPointing);
    // Then a user-defined stock 2.5 inches wide.
    Answer<TChooseLabelLayout> manual([](TChooseLabelLayout& c) {
      c.rbManual->setChecked(true);
      return int(QDialog::Accepted);
    });
    Answer<TLabelEdit> edit([](TLabelEdit& e) {
      // 2.5 inches is less than the 2.85 a postnet barcode needs. The 2.75 pitch keeps the pitch
      // at least the width.
      e.LabelWidthEdit->setText(QStringLiteral("2.5"));
      e.HorizPitchEdit->setText(QStringLiteral("2.75"));
      e.OkButtonClick();
      return e.result();
    });
    d.ChangeLayoutButtonClick();
    artEnabledAfterManual = d.ShowArtButton->isEnabled();
    pictureAfterManual = !panel->Picture().isNull();
    // Counts the barcodes left after the switch to the narrow stock.
    for (design::TGGraphicControl* e : panel->elements())
      if (dynamic_cast<design::TGPostNetBarCode*>(e)) ++barsAfter;
    caption = d.LayoutCaption->text();
    EXPECT_FALSE(d.SaveButton->isHidden());
    d.SaveButtonClick();
    return d.result();
  });
  w->ModifyButtonClick();
  QApplication::processEvents();
  EXPECT_TRUE(artEnabledAfterTemplate);
  EXPECT_TRUE(artDownAfterTemplate);
  EXPECT_FALSE(artEnabledAfterManual);
  EXPECT_FALSE(pictureAfterManual);
  // One of the two barcodes was dropped, with a single warning in place of the refusal text.
  EXPECT_EQ(barsAfter, 1u);
  EXPECT_EQ(caption, "Layout: User Defined Label Layout");
  EXPECT_EQ(home_.prompts.texts(),
            std::vector<std::string>{
                "Warning: This label is not wide enough for a \rpostnet barcode. At least 2.85 inches are needed"});
  data::DataSet& t = w->LabelTable();
  EXPECT_EQ(fieldText(t, "MANUFAC"), "USER");
  EXPECT_EQ(fieldText(t, "LBLWIDTH"), "2.500");
  // A user-defined stock names no template, and its manufacturer is USER.
  EXPECT_EQ(fieldText(t, "TPLDESCRIP"), "");
  EXPECT_EQ(w->SheetNameText->text(), "[User Defined]");
}

TEST_F(SetupScreen, DefaultFontComesFromTheSettings) {
  data::Settings s;
  s.writeString("Label", "DefaultFontName", "Times New Roman");
  s.writeInteger("Label", "DefaultFontSize", 12);
  s.writeBool("Label", "DefaultFontBold", true);
  // The designer reads the Label section's default font when it is built.
  TLabelDesignScreen d;
  // The button shows the name, size and bold in this form, including the space before the comma.
  EXPECT_EQ(d.FontButton->text(), "Default Font: Times New Roman, 12 pt , bold");
  EXPECT_EQ(d.LabelPanel()->PanelFont().name, "Times New Roman");
}

TEST_F(SetupScreen, MainWindowHandsOverAndRestores) {
  // Moves off the first record, so that restoring the position is tested.
  addresses().next();
  const uint32_t record = addresses().recno();
  const std::string query = addresses().cursor().query();
  // A printer choice that must still be current after the labels window closes.
  print::setCurrentPrinter(print::kPdfPrinter);
  bool filterOption = true, allChecked = false, extra = false;
  Answer<TLabelSetupScreen> setup([&](TLabelSetupScreen& w) {
    filterOption = w.rbQFilter->isEnabled();
    allChecked = w.rbQAll->isChecked();
    extra = addresses().extraFields();
    // Changes the query and position inside the window. The main window must undo both afterwards.
    addresses().cursor().setQuery("NOT ISDEL");
    addresses().first();
    return int(QDialog::Accepted);
  });
  window_->actions["Print Labels"]->trigger();
  EXPECT_FALSE(filterOption);  // no user filter
  EXPECT_TRUE(allChecked);
  // extraFields is on while the labels window is open and off again after.
  EXPECT_TRUE(extra);
  EXPECT_FALSE(addresses().extraFields());
  EXPECT_EQ(addresses().recno(), record);
  EXPECT_EQ(addresses().cursor().query(), query);
  EXPECT_EQ(print::currentPrinter(), print::kPdfPrinter);
  EXPECT_TRUE(xbase::fileExists(home_.sysdata("LABEL.DBF")));
}

// The designer window is the same for other panel kinds: an envelope panel with its own palette.
TEST_F(SetupScreen, TheDesignerTakesOtherPanelKinds) {
  using E = design::TEnvelopePanel;
  // A DesignerKind carries what differs between designers: the caption, class name, settings
  // section for the font, palette, and how to make and drive the panel.
  DesignerKind kind;
  kind.caption = QStringLiteral("Envelope Design Screen");
  kind.className = QStringLiteral("TEnvelopeDesignScreen");
  kind.fontSection = "Envelope";
  kind.palette = {{"Pointerbutton", "Selection tool", "S", E::psPointing}, {"DrawLabelButton", "Text tool", "A", E::psLabel}};
  // Palette states travel as plain ints, and this lambda casts them back to the panel's state
  // type.
  kind.setPanelState = [](design::TGDataPanel& p, int state) { static_cast<E&>(p).SetPanelState(E::TLPanelState(state)); };
  kind.makePanel = [](QObject* owner) -> design::TGDataPanel* { return new E(owner); };
  TDesignScreen d(kind);
  auto* panel = dynamic_cast<E*>(d.Panel());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(d.windowTitle(), "Envelope Design Screen");
  ASSERT_EQ(d.PaletteButtons.size(), 2u);
  // Index 1 is the text tool.
  d.PaletteClick(1);
  EXPECT_EQ(panel->PanelState(), E::psLabel);
  // Gives the panel a size before an element is placed on it.
  panel->resize(912, 396);
  panel->CreateElementInRect(QRect(10, 10, 100, 20));
  ASSERT_NE(panel->DroppedObjectEvent, nullptr);
  QRect r;
  // The drop handler set on element creation puts the pointer state back.
  panel->DroppedObjectEvent(r);  // the drop puts the selection tool back
  EXPECT_EQ(panel->PanelState(), E::psPointing);
  EXPECT_TRUE(d.PaletteButtons[0]->isChecked());
}

TEST(LayoutFiles, FirstFreeName) {
  qvtest::TestHome home;
  const std::string folder = home.sysdata("");
  // An empty folder gives number 1.
  EXPECT_EQ(print_run::nextLayoutFileName(folder, ".L"), "BIN00001.L");
  for (const char* f : {"BIN00001.L", "BIN00002.L", "BIN00004.L", "BIN00003.E"}) std::ofstream(folder + f) << "x";
  // 3 is the first gap among the .L names. The .E file does not fill it.
  EXPECT_EQ(print_run::nextLayoutFileName(folder, ".L"), "BIN00003.L");
  // Names are counted per extension, so .E still starts at 1.
  EXPECT_EQ(print_run::nextLayoutFileName(folder, ".E"), "BIN00001.E");
}

TEST_F(SetupScreen, TheIntelligentMailToolSitsBesidePostnetOnLabelsAndEnvelopes) {
  const std::string narrow =
      "This label is not wide enough for an \rIntelligent Mail barcode. At least 3.18 inches are needed";
  // Widths on both sides of 3.18 inches: 2.625, 2.9 and 3.1 are refused, while 3.2 and 4.0 are
  // accepted.
  for (const float width : {2.625f, 2.9f, 3.1f, 3.2f, 4.0f}) {
    SCOPED_TRACE(width);
    TLabelDesignScreen d;
    LabelStock stock;
    stock.lblWidth = width;
    // The pitch is a tenth above the width, so the one-across stock passes its checks.
    stock.horizPitch = width + 0.1f;
    stock.nbrAcross = 1;
    d.SetStock(stock);
    d.FormActivate();
    auto* postnet = d.findChild<QToolButton*>(QStringLiteral("DrawPostNetBarCodeButton"));
    auto* imb = d.findChild<QToolButton*>(QStringLiteral("DrawIntelligentMailBarCodeButton"));
    ASSERT_NE(imb, nullptr);
    const auto at = std::find(d.PaletteButtons.begin(), d.PaletteButtons.end(), imb) - d.PaletteButtons.begin();
    ASSERT_GT(at, 0);
    // The new tool sits right after the postnet tool.
    EXPECT_EQ(d.PaletteButtons[std::size_t(at - 1)], postnet);
    EXPECT_EQ(imb->toolTip(), "Intelligent Mail Barcode tool");
    EXPECT_FALSE(imb->icon().isNull());
    home_.prompts.clear();
    d.PaletteClick(int(at));
    if (width < 3.18f) {
      EXPECT_EQ(d.LabelPanel()->PanelState(), design::TGLabelPanel::psPointing);
      EXPECT_TRUE(d.PaletteButtons.front()->isChecked());
      EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{narrow});
    } else {
      EXPECT_EQ(d.LabelPanel()->PanelState(), design::TGLabelPanel::psIntelligentMailBarCode);
      EXPECT_TRUE(imb->isChecked());
      EXPECT_TRUE(home_.prompts.texts().empty());
    }
  }

  // An envelope designer takes the same two tools with its panel's states.
  using E = design::TEnvelopePanel;
  DesignerKind kind;
  kind.caption = QStringLiteral("Envelope Design Screen");
  kind.className = QStringLiteral("TEnvelopeDesignScreen");
  kind.fontSection = "Envelope";
  kind.palette = {{"Pointerbutton", "Selection tool", "S", E::psPointing}};
  // postalBarcodeTools returns the postnet and Intelligent Mail tools with the panel's own two
  // states. They go after the pointer, making three buttons.
  for (const PaletteTool& t : design::postalBarcodeTools(E::psPostNetBarCode, E::psIntelligentMailBarCode))
    kind.palette.push_back(t);
  kind.setPanelState = [](design::TGDataPanel& p, int state) { static_cast<E&>(p).SetPanelState(E::TLPanelState(state)); };
  kind.makePanel = [](QObject* owner) -> design::TGDataPanel* { return new E(owner); };
  TDesignScreen envelope(kind);
  ASSERT_EQ(envelope.PaletteButtons.size(), 3u);
  EXPECT_EQ(envelope.PaletteButtons[2]->objectName(), "DrawIntelligentMailBarCodeButton");
  envelope.PaletteClick(2);
  EXPECT_EQ(static_cast<E*>(envelope.Panel())->PanelState(), E::psIntelligentMailBarCode);
}

TEST_F(SetupScreen, ChangeLayoutKeepsAnAddressBlockThatFilledTheLabelFillingTheNewOne) {
  auto w = open();
  QRect before, onShipping, onSmall, aside;
  Answer<TLabelDesignScreen> designer([&](TLabelDesignScreen& d) {
    d.FormActivate();
    design::TGLabelPanel* panel = d.LabelPanel();
    // The address block that New adds.
    design::TGGraphicControl* block = panel->elements().front();
    before = block->StoredBounds();
    // A second block placed by hand, not filling the label, stays as it is.
    panel->SetPanelState(design::TGLabelPanel::psAddressLabel);
    panel->CreateElementInRect(QRect(150, 20, 60, 30));
    panel->SetPanelState(design::TGLabelPanel::psPointing);
    design::TGGraphicControl* small = panel->elements().back();
    // Sets the bounds exactly, so the later check compares against known numbers.
    small->SetBounds(150, 20, 60, 30);
    Answer<TChooseLabelLayout> choose([](TChooseLabelLayout& c) {
      c.rbTemplate->setChecked(true);
      return int(QDialog::Accepted);
    });
    Answer<TSelectLabel> pick([](TSelectLabel& s) {
      s.SearchEdit->setText(QStringLiteral("5163"));
      for (int i = 0; i < s.TemplateGrid->rowCount(); ++i)
        if (s.TemplateGrid->item(i, 0)->text() == QStringLiteral("Avery 5163  Shipping")) s.TemplateGrid->setCurrentCell(i, 0);
      return s.CurrentDescription() == "Avery 5163  Shipping" ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    d.ChangeLayoutButtonClick();
    onShipping = block->StoredBounds();
    aside = small->StoredBounds();
    // Back to a smaller, hand-made stock, zoomed in: the block shrinks with the label, at 100 %.
    d.ZoomIn();
    Answer<TChooseLabelLayout> manual([](TChooseLabelLayout& c) {
      c.rbManual->setChecked(true);
      return int(QDialog::Accepted);
    });
    Answer<TLabelEdit> edit([](TLabelEdit& e) {
      e.LabelWidthEdit->setText(QStringLiteral("3"));
      e.LabelHeightEdit->setText(QStringLiteral("1.5"));
      e.OkButtonClick();
      return e.result();
    });
    d.ChangeLayoutButtonClick();
    onSmall = block->StoredBounds();
    d.SaveButtonClick();
    return d.result();
  });
  w->NewButtonClick();
  EXPECT_EQ(before, QRect(5, 5, 252 - 15, 96 - 15));
  EXPECT_EQ(onShipping, QRect(5, 5, 384 - 15, 192 - 15)) << "4 x 2 inches, the same margins";
  EXPECT_EQ(aside, QRect(150, 20, 60, 30));
  // 3 x 1.5 inches is 288 x 144 pixels. The block keeps its 5-pixel offset and stays 15 pixels
  // smaller on each side.
  EXPECT_EQ(onSmall, QRect(5, 5, 288 - 15, 144 - 15));
}

TEST_F(SetupScreen, TheNewLayoutMessageComesOnceTheDesignerIsOnTheScreen) {
  auto w = open();
  // A prompt seam that records, when the info arrives, whether the designer is visible with an
  // exposed window.
  struct Watching : platform::ScriptedPrompts {
    QWidget* designer = nullptr;
    bool onScreen = false;
    void info(const std::string& text) override {
      onScreen = designer && designer->isVisible() && designer->windowHandle() && designer->windowHandle()->isExposed();
      ScriptedPrompts::info(text);
    }
  } prompts;
  // Puts this seam in place of home_'s prompts for the test's scope.
  platform::ScopedPrompts scope(prompts);
  bool saveShown = false;
  Answer<TLabelDesignScreen> designer([&](TLabelDesignScreen& d) {
    prompts.designer = &d;
    d.show();
    QElapsedTimer waited;
    waited.start();
    // Pumps events for up to five seconds until the info message arrives.
    while (prompts.texts().empty() && waited.elapsed() < 5000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(2);
    }
    saveShown = d.SaveButton->isVisible();
    d.hide();
    return int(QDialog::Rejected);
  });
  w->NewButtonClick();
  EXPECT_EQ(prompts.texts(), std::vector<std::string>{kNewLabelInfo});
  // The message came only once the designer was on the screen.
  EXPECT_TRUE(prompts.onScreen);
  EXPECT_TRUE(saveShown) << "a new layout can be saved as it is";
}
