// The stock dialogs driven headless: the geometry editor's units and checks,
// the template dialog on the delivered catalogue, and printer calibration.
#include "data/settings.h"
#include "print_run/calibrate_dialog.h"
#include "labels/label_edit.h"
#include "labels/select_label.h"
#include "labels_test_support.h"

using namespace labels;
using namespace print_run;

namespace {

// Each test gets a fresh fixture, so home_ and the prompts it records start anew; SetUp then calls
// data::prepareHome before any dialog is built.
class StockDialogs : public ::testing::Test {
 protected:
  void SetUp() override { data::prepareHome(); }
  qvtest::TestHome home_;
};

// QLineEdit::setText does not emit textEdited, which Qt sends only for user edits, so the signal
// is emitted by hand to make the dialogs' edit handlers run as if the text were typed.
void type(QLineEdit* e, const QString& text) {
  e->setText(text);
  emit e->textEdited(text);
}

}  // namespace

// A default LabelStock is shown in inches first; the unit buttons then reformat every field, so
// width 2.625 in × 25.4 = 66.675 mm shows as 67 and height 1 in = 25.4 mm shows as 25.
TEST_F(StockDialogs, GeometryEditorShowsInchesAndMillimetres) {
  LabelStock stock;  // Avery 5160 as "New" makes it
  TLabelEdit edit(stock);
  EXPECT_EQ(edit.windowTitle(), "User Defined Label Layout");
  EXPECT_EQ(edit.LabelWidthEdit->text(), "2.625");
  EXPECT_EQ(edit.LabelHeightEdit->text(), "1");
  EXPECT_EQ(edit.LeftMarginEdit->text(), "0.188");
  EXPECT_EQ(edit.PaperSizeCombo->currentIndex(), -1);
  EXPECT_EQ(edit.ShapeCombo->currentText(), "Rectangular with Rounded Edges");
  edit.rbMillimeters->setChecked(true);
  EXPECT_EQ(edit.LabelWidthEdit->text(), "67");
  EXPECT_EQ(edit.LabelHeightEdit->text(), "25");
  EXPECT_EQ(edit.PaperHeightEdit->text(), "279");
  edit.rbInches->setChecked(true);  // back, at full precision, shown "#0.0##"
  EXPECT_EQ(edit.LabelWidthEdit->text(), "2.625");
  // Height comes back as 1.0 rather than 1 because the inch format keeps at least one decimal.
  EXPECT_EQ(edit.LabelHeightEdit->text(), "1.0");

  // 25 mm typed is stored as 0.984 inch; an A4 choice in millimetres fills millimetres.
  edit.rbMillimeters->setChecked(true);
  // 25 mm ÷ 25.4 = 0.9843 inch, which TakeValues yields as 0.984 below.
  type(edit.LabelHeightEdit, "25");
  type(edit.LeftMarginEdit, "3");  // three 5160 labels end on A4 paper only 3 mm in
  // Index 2 is the A4 entry here, as the 210 and 297 mm read back show; the handler is also called
  // directly with that index.
  edit.PaperSizeCombo->setCurrentIndex(2);
  edit.PaperSizeChange(2);
  EXPECT_EQ(edit.PaperWidthEdit->text(), "210");
  EXPECT_EQ(edit.PaperHeightEdit->text(), "297");
  edit.OkButtonClick();
  ASSERT_EQ(edit.result(), QDialog::Accepted);
  // taken starts as a copy with art and midExtraX set, so the checks below show that TakeValues
  // overwrites those fields and the template fields: a user-defined layout clears them and sets
  // manufac to USER.
  LabelStock taken = stock;
  taken.art = "AV5196.BMP";
  taken.midExtraX = 0.25;
  edit.TakeValues(taken);
  EXPECT_FLOAT_EQ(taken.lblHeight, 0.984f);
  EXPECT_FLOAT_EQ(taken.lblWidth, 2.625f);
  // 8.27 is A4's 210 mm in inches (210 ÷ 25.4 = 8.268).
  EXPECT_FLOAT_EQ(taken.sheetWidth, 8.27f);
  EXPECT_EQ(taken.paperSize, "A4");
  EXPECT_EQ(taken.manufac, "USER");
  EXPECT_EQ(taken.tplDescrip, "");
  EXPECT_EQ(taken.printer, "");
  EXPECT_EQ(taken.prodType, "");
  EXPECT_EQ(taken.art, "");
  EXPECT_EQ(taken.midExtraX, 0.0);
  EXPECT_TRUE(home_.prompts.texts().empty());

  // The user-defined paper entries leave the sizes as typed and give their own codes.
  TLabelEdit other(stock);
  // Entry 6 is a user-defined paper code: it keeps the typed 4 inch width and reports USERL. One
  // 3.5 inch label across, with pitch equal to width, fits that width, so OK is accepted.
  type(other.PaperWidthEdit, "4");
  other.PaperSizeCombo->setCurrentIndex(6);
  other.PaperSizeChange(6);
  EXPECT_EQ(other.PaperWidthEdit->text(), "4");
  other.AcrossSpin->setValue(1);
  type(other.LabelWidthEdit, "3.5");
  type(other.HorizPitchEdit, "3.5");
  other.OkButtonClick();
  ASSERT_EQ(other.result(), QDialog::Accepted);
  EXPECT_EQ(other.Values().paperSize, "USERL");
  EXPECT_FLOAT_EQ(other.Values().sheetWidth, 4.0f);
}

// Leaving the width or height field raises the matching pitch when it is now smaller; width 3
// exceeds the stock's 2.75 inch pitch, so horizontal pitch becomes 3.
TEST_F(StockDialogs, GeometryEditorRaisesPitchesAndRefusesInOrder) {
  LabelStock stock;
  {
    TLabelEdit edit(stock);
    type(edit.LabelWidthEdit, "3");
    edit.LabelWidthExit();
    EXPECT_EQ(edit.HorizPitchEdit->text(), "3");
    type(edit.LabelHeightEdit, "1.5");
    edit.LabelHeightExit();
    EXPECT_EQ(edit.VertPitchEdit->text(), "1.5");
  }
  // Each case edits a fresh dialog on the default stock and presses OK. A non-empty message must
  // be the only prompt, so the checks stop at the first failure: the first case breaks both height
  // and width, yet only the height message appears. A horizontal pitch under the width is refused
  // with three across but accepted with one.
  struct Case {
    std::function<void(TLabelEdit&)> set;
    const char* message;  // "" accepted
  } cases[] = {
      {[](TLabelEdit& e) { type(e.LabelHeightEdit, "0.29"); type(e.LabelWidthEdit, "0.1"); },
       "Label Height must be at least .3 inches (or 7mm)"},
      {[](TLabelEdit& e) { type(e.LabelWidthEdit, "0.49"); }, "Label Width must be at least .5 inch (or 13mm)"},
      {[](TLabelEdit& e) { type(e.HorizPitchEdit, "2"); }, "Horizontal Pitch must be at least = Label Width"},
      {[](TLabelEdit& e) { type(e.HorizPitchEdit, "2"); e.AcrossSpin->setValue(1); }, ""},
      {[](TLabelEdit& e) { type(e.VertPitchEdit, "0.5"); }, "Vertical Pitch must be at least = Label Height"},
      {[](TLabelEdit& e) { type(e.PaperWidthEdit, "0.2"); type(e.LabelWidthEdit, "0.5"); type(e.HorizPitchEdit, "3"); },
       "Page Width must be at least .3 inch"},
      {[](TLabelEdit& e) { type(e.PaperHeightEdit, "0.29"); }, "Page Height must be at least .3 inches"},
      {[](TLabelEdit& e) { type(e.PaperWidthEdit, "2"); }, "Label Width must not be more than the Page Width"},
      {[](TLabelEdit& e) {
         // A label as wide as the 8.5 inch paper, with no margin and one across, is accepted, so
         // equal widths pass the width-against-page check.
         type(e.LabelWidthEdit, "8.5"); type(e.HorizPitchEdit, "8.5"); type(e.LeftMarginEdit, "0");
         e.AcrossSpin->setValue(1); }, ""},
  };
  for (const Case& c : cases) {
    home_.prompts.clear();
    TLabelEdit edit(stock);
    c.set(edit);
    edit.OkButtonClick();
    // SCOPED_TRACE tags any failure of the checks below with the case's message.
    SCOPED_TRACE(c.message);
    if (*c.message) {
      EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{c.message});
      EXPECT_NE(edit.result(), QDialog::Accepted);
    } else {
      EXPECT_TRUE(home_.prompts.texts().empty());
      EXPECT_EQ(edit.result(), QDialog::Accepted);
    }
  }
}

// The template dialog opens the catalogue table and sets its lists from the stock: maker and
// printer code pick the first combo and product type the second. The filter string shows the three
// conditions it applies.
TEST_F(StockDialogs, TemplateDialogStartsOnTheLayoutsTemplate) {
  LabelStock stock;  // Avery 5160, laser, address labels
  TSelectLabel select(stock);
  ASSERT_TRUE(select.Opened());
  EXPECT_EQ(select.windowTitle(), "Select Label Template");
  EXPECT_EQ(select.ManufacturerCombo->currentText(), "Avery Laserjet");
  EXPECT_EQ(select.ProductTypeCombo->currentText(), "Address/Shipping Labels");
  EXPECT_EQ(select.Filter(),
            " UPPER(manufac)=\"AVERY\"  and  UPPER(printer)=\"LJ\"  and  UPPER(PRODTYPE)=\"ADDRESS/SHIPPING LABELS\" ");
  EXPECT_EQ(select.CurrentDescription(), "Avery 5160  Address");
  EXPECT_EQ(select.LabelWidthText->text(), "2.625");
  EXPECT_EQ(select.AcrossText->text(), "3");
  // The four of old first, then the further makers.
  QStringList makers;
  // Collects the manufacturer names in combo order.
  for (int i = 0; i < select.ManufacturerCombo->count(); ++i) makers << select.ManufacturerCombo->itemText(i);
  EXPECT_EQ(makers.mid(0, 4), (QStringList{"Avery Laserjet", "Avery Inkjet", "Avery Dot Matrix", "Costar LabelPrinter"}));
  EXPECT_TRUE(makers.contains("Herma"));
  EXPECT_TRUE(makers.contains("Zweckform"));

  // Search narrows the grid as typed, by number or by size; the query stays.
  const std::string filter = select.Filter();
  // all is the count before any search; searching narrows the grid but leaves Filter unchanged, so
  // the search is applied apart from the filter.
  const int all = select.MatchCount();
  select.SearchEdit->setText("5163");
  EXPECT_EQ(select.Filter(), filter);
  EXPECT_GE(select.MatchCount(), 1);
  EXPECT_LT(select.MatchCount(), all);
  for (int i = 0; i < select.TemplateGrid->rowCount(); ++i)
    EXPECT_TRUE(select.TemplateGrid->item(i, 0)->text().contains("5163"));
  // A size query also matches: "2 x 4" finds 4 by 2 inch templates, and the details panel shows
  // the current row's height to three decimals.
  select.SearchEdit->setText("2 x 4");
  EXPECT_GE(select.MatchCount(), 3);  // 5163 and its kin
  EXPECT_EQ(select.LabelHeightText->text(), "2.000");
  // No match empties the grid and disables both OK and the grid; clearing the search restores the
  // full count and OK.
  select.SearchEdit->setText("9 x 9");
  EXPECT_EQ(select.MatchCount(), 0);
  EXPECT_FALSE(select.OkButton->isEnabled());
  EXPECT_FALSE(select.TemplateGrid->isEnabled());
  select.SearchEdit->clear();
  EXPECT_EQ(select.MatchCount(), all);
  EXPECT_TRUE(select.OkButton->isEnabled());

  // European paper only: every row A4 or A5; a further maker by its own name.
  select.EuropeanCheck->setChecked(true);
  // The European check adds a clause requiring A4 or A5 in PAPERSIZE; after switching to Herma
  // with product type entry 6, the filter holds only the maker and paper clauses.
  EXPECT_NE(select.Filter().find("(\"A4\"$UPPER(PAPERSIZE) OR \"A5\"$UPPER(PAPERSIZE))"), std::string::npos);
  select.ManufacturerCombo->setCurrentText("Herma");
  select.ProductTypeCombo->setCurrentIndex(6);
  EXPECT_EQ(select.Filter(), " UPPER(manufac)=\"HERMA\"  and  (\"A4\"$UPPER(PAPERSIZE) OR \"A5\"$UPPER(PAPERSIZE))");
  ASSERT_GT(select.MatchCount(), 10);
  // TakeTemplate copies the highlighted row's maker, description and paper size into the stock but
  // keeps the stock's own descript.
  select.TemplateGrid->setCurrentCell(3, 0);
  LabelStock taken = stock;
  taken.descript = "Mine";
  select.TakeTemplate(taken);
  EXPECT_EQ(taken.manufac, "HERMA");
  EXPECT_EQ(taken.tplDescrip, select.CurrentDescription());
  EXPECT_EQ(taken.descript, "Mine");
  EXPECT_EQ(taken.paperSize.substr(0, 2), "A4");
}

// A USER stock has no template to find, so the dialog falls back to Avery Laserjet address labels
// at row 0.
TEST_F(StockDialogs, TemplateDialogStartPositionsForOtherLayouts) {
  LabelStock user;
  user.manufac = "USER";
  user.printer = "";
  user.prodType = "";
  user.tplDescrip = "";
  {
    TSelectLabel a(user);  // the catalogue is open in one dialog at a time
    EXPECT_EQ(a.ManufacturerCombo->currentText(), "Avery Laserjet");
    EXPECT_EQ(a.ProductTypeCombo->currentText(), "Address/Shipping Labels");
    EXPECT_EQ(a.TemplateGrid->currentRow(), 0);
  }

  LabelStock gone;  // a template no longer in the list: the last row of the filtered list
  gone.tplDescrip = "Avery 99999  Nothing";
  {
    TSelectLabel b(gone);
    EXPECT_EQ(b.TemplateGrid->currentRow(), b.MatchCount() - 1);
  }

  // Printer code IJ and product type CARD PRODUCTS, in capitals as the filter compares them,
  // select Avery Inkjet and Card Products, and the named template is highlighted.
  LabelStock card;
  card.prodType = "CARD PRODUCTS";
  card.printer = "IJ";
  card.tplDescrip = "Avery 8371  Business Cards";
  TSelectLabel c(card);
  EXPECT_EQ(c.ManufacturerCombo->currentText(), "Avery Inkjet");
  EXPECT_EQ(c.ProductTypeCombo->currentText(), "Card Products");
  EXPECT_EQ(c.CurrentDescription(), "Avery 8371  Business Cards");
}

TEST_F(StockDialogs, TemplateDialogWithoutItsTable) {
  // Without the template table, the dialog shows the open failure as its only prompt and Opened
  // returns false.
  std::filesystem::remove(home_.sysdata("LBLTPL.DBF"));
  TSelectLabel select(LabelStock{});
  EXPECT_FALSE(select.Opened());
  EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{"Unable to Open LBLTPL.DBF"});
}

// Offsets are entered in the chosen unit and kept in inches under the printer's name as two
// numbers with three decimals: 1.5 mm ÷ 25.4 = 0.059 and -0.8 mm ÷ 25.4 = -0.0315, kept as -0.031.
TEST_F(StockDialogs, CalibrationKeepsOffsetsPerPrinter) {
  {
    TCalibrateDialog dialog(QStringLiteral("Office Laser"), QSizeF());
    EXPECT_EQ(dialog.HorizontalEdit->text(), "0.000");
    dialog.rbMillimeters->setChecked(true);
    dialog.HorizontalEdit->setText("1.5");
    dialog.VerticalEdit->setText("-0.8");
    dialog.OkButtonClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  data::Settings settings;
  EXPECT_EQ(settings.readString("Printer Offsets", "Office Laser", ""), "0.059,-0.031");
  EXPECT_EQ(readPrinterOffset(settings, "Office Laser"), (PrinterOffset{0.059, -0.031}));
  // A printer with no entry reads as zero offsets.
  EXPECT_EQ(readPrinterOffset(settings, "PDF file"), (PrinterOffset{0, 0}));
  {
    TCalibrateDialog dialog(QStringLiteral("Office Laser"), QSizeF());
    EXPECT_EQ(dialog.HorizontalEdit->text(), "0.059");  // as kept
    dialog.VerticalEdit->setText("1.2");                // more than an inch: refused
    dialog.OkButtonClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(home_.prompts.texts(),
              std::vector<std::string>{"Offsets must be numbers between -1 and 1 inch (or -25.4 and 25.4 mm)"});
  }
  // The refused dialog left the kept values unchanged.
  EXPECT_EQ(readPrinterOffset(settings, "Office Laser"), (PrinterOffset{0.059, -0.031}));
  // A hand-edited value that is not two numbers counts as none.
  settings.writeString("Printer Offsets", "Broken", "abc");
  EXPECT_EQ(readPrinterOffset(settings, "Broken"), (PrinterOffset{0, 0}));
}

// OK also checks that the columns and rows fit on the paper. For the default stock, a 0.5 inch
// margin ends the third column at 0.5 + 5.5 + 2.625 = 8.625 inches, past the 8.5 inch sheet. A
// margin of 0.39 ends at 8.515, 0.015 over, and is still accepted, so a small overhang is
// tolerated.
TEST_F(StockDialogs, GeometryEditorRefusesOnOkWhatCouldNotPrint) {
  const struct {
    const char* what;
    std::function<void(TLabelEdit&)> set;
    const char* message;  // "" accepted
  } cases[] = {
      {"a 6 inch left margin with 3 across", [](TLabelEdit& e) { type(e.LeftMarginEdit, "6"); },
       "The labels across do not fit on the sheet's width"},
      {"the third column off the paper's right edge", [](TLabelEdit& e) { type(e.LeftMarginEdit, "0.5"); },
       "The labels across run off the sheet's right edge"},
      {"the last row off the paper's bottom edge", [](TLabelEdit& e) { type(e.TopMarginEdit, "1.1"); },
       "The rows of labels run off the sheet's bottom edge"},
      {"0.015 inch over the edge, as real sheets may be", [](TLabelEdit& e) { type(e.LeftMarginEdit, "0.39"); }, ""},
  };
  for (const auto& c : cases) {
    home_.prompts.clear();
    LabelStock stock;  // Avery 5160: 0.188 + 2 x 2.75 + 2.625 = 8.313 inches
    TLabelEdit edit(stock);
    c.set(edit);
    edit.OkButtonClick();
    // On refusal, Values still reports the stock the dialog was given, which geometryProblem
    // accepts; this shows nothing was taken.
    if (*c.message) {
      EXPECT_EQ(home_.prompts.texts(), std::vector<std::string>{c.message}) << c.what;
      EXPECT_NE(edit.result(), QDialog::Accepted) << c.what;
      // The same words the print run would have refused the stock with.
      EXPECT_EQ(geometryProblem(edit.Values()), "") << "nothing was taken: " << c.what;
    } else {
      EXPECT_TRUE(home_.prompts.texts().empty()) << c.what;
      EXPECT_EQ(edit.result(), QDialog::Accepted) << c.what;
    }
  }
}

// A stock naming a template that is not first in its list opens on that row with its details.
// Column 1, which names each row's maker and list, stays hidden while the grid shows one list.
TEST_F(StockDialogs, TemplateDialogShowsTheHighlightedTemplateAndSearchesTheWholeCatalogue) {
  LabelStock stock;
  stock.tplDescrip = "Avery 5163  Shipping";  // not the first of the address labels
  TSelectLabel select(stock);
  ASSERT_TRUE(select.Opened());
  EXPECT_EQ(select.CurrentDescription(), "Avery 5163  Shipping");
  EXPECT_EQ(select.LabelWidthText->text(), "4.000");
  EXPECT_EQ(select.LabelHeightText->text(), "2.000");
  EXPECT_EQ(select.AcrossText->text(), "2");
  EXPECT_EQ(select.DownText->text(), "5");
  EXPECT_TRUE(select.TemplateGrid->isColumnHidden(1));

  // A diskette label found from the address labels' list, with the list it sits in.
  select.SearchEdit->setText("5196");
  // A search covers the whole catalogue, not only the chosen lists: 5196 is found among the
  // diskette labels, column 1 appears to show where it sits, and the combos keep their choice.
  ASSERT_EQ(select.MatchCount(), 1);
  EXPECT_EQ(select.TemplateGrid->item(0, 0)->text(), "Avery 5196  Diskette");
  EXPECT_FALSE(select.TemplateGrid->isColumnHidden(1));
  EXPECT_EQ(select.TemplateGrid->item(0, 1)->text(), "Avery Laserjet, Diskette Labels");
  EXPECT_EQ(select.ProductTypeCombo->currentText(), "Address/Shipping Labels") << "the lists stay as they were";
  EXPECT_EQ(select.LabelHeightText->text(), "2.750");
  EXPECT_TRUE(select.OkButton->isEnabled());
  // TakeTemplate takes the found row, including its artwork name, even though the row lies outside
  // the chosen lists; clearing the search hides column 1 again.
  LabelStock taken = stock;
  select.TakeTemplate(taken);
  EXPECT_EQ(taken.tplDescrip, "Avery 5196  Diskette");
  EXPECT_EQ(taken.art, "AV5196.BMP");
  select.SearchEdit->clear();
  EXPECT_TRUE(select.TemplateGrid->isColumnHidden(1));
}
