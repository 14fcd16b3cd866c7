/*
 * The Print Labels dialog: a list of stored label layouts from the label table beside read-only
 * facts about the current layout's stock, buttons to create, modify, delete and clone layouts, and
 * the choice of records, presort and printer for a run. Moving the list's current row positions
 * the label table on that row's record and reloads stock_, which the actions read, so most
 * handlers call loadCurrentRow first. OpenLayouts opens and orders the table; the first show
 * deletes any earlier presort file and fills the list. Print and Preview hand a LabelJobRequest to
 * runLabelJob, passing the window's mask and presort flag by pointer so they survive between runs.
 */
#include "label_setup_screen.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

#include "label_design_screen.h"
#include "label_run.h"
#include "label_stock_rows.h"
#include "data/home_files.h"
#include "data/system_files.h"
#include "design/element_classes.h"
#include "design/layout_document.h"
#include "design/data_set_records.h"
#include "new_layout.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "print/printers.h"
#include "platform/ansi_text.h"
#include "platform/prompts.h"
#include "platform/typed_text.h"
#include "print_run/calibrate_dialog.h"
#include "print_run/layout_files.h"
#include "xbase/error.h"
#include "xbase/file.h"

namespace labels {

namespace {

// Shown when a row names a layout file that is no longer on disk.
const char* const kRemovedFile = "Label definition file has been removed from the sysdata directory";

// Stock sizes show with three decimals, e.g. 2.625 or 1.000.
QString number3(double v) { return QString::number(v, 'f', 3); }

// The hourglass while a step prepares.
struct Hourglass {
  // The destructor restores the cursor, so the wait ends on every way out of the holding scope, an
  // exception included.
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The addresses data set is held by reference and must outlive the dialog; each widget's object
// name matches its member's name.
TLabelSetupScreen::TLabelSetupScreen(data::DataSet& addresses, QWidget* parent)
    : QDialog(parent), addresses_(addresses) {
  setObjectName(QStringLiteral("TLabelSetupScreen"));
  setWindowTitle(QStringLiteral("Print Labels"));
  auto* layout = new QVBoxLayout(this);

  // Upper half: the layouts and the stock of the current one.
  auto* upper = new QHBoxLayout;
  auto* listSide = new QVBoxLayout;
  listSide->addWidget(new QLabel(QStringLiteral("Select Label"), this));
  LayoutGrid = new QTableWidget(0, 1, this);
  LayoutGrid->setObjectName(QStringLiteral("LayoutGrid"));
  LayoutGrid->setHorizontalHeaderLabels({QStringLiteral("Description")});
  LayoutGrid->horizontalHeader()->setStretchLastSection(true);
  LayoutGrid->verticalHeader()->hide();
  // Rows are as tall as the font plus 6 pixels.
  LayoutGrid->verticalHeader()->setDefaultSectionSize(LayoutGrid->fontMetrics().height() + 6);
  LayoutGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LayoutGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  LayoutGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  LayoutGrid->setMinimumSize(300, 180);
  listSide->addWidget(LayoutGrid);
  upper->addLayout(listSide, 1);
  auto* facts = new QGridLayout;
  // Each fact is a read-only edit with its caption in column 0 of the given grid row; the edit is
  // returned for its member.
  auto fact = [&](const char* name, const char* caption, int row) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    facts->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
    facts->addWidget(e, row, 1);
    return e;
  };
  SheetNameText = fact("SheetNameText", "Sheet Name", 0);
  SheetNameText->setMinimumWidth(220);
  LabelHeightText = fact("LabelHeightText", "Label Height", 1);
  LabelWidthText = fact("LabelWidthText", "Label Width", 2);
  AcrossText = fact("AcrossText", "# Across", 3);
  DownText = fact("DownText", "# Down", 4);
  PaperSizeText = fact("PaperSizeText", "Paper Size", 5);
  PaperWidthText = fact("PaperWidthText", "Paper Width", 6);
  PaperHeightText = fact("PaperHeightText", "Paper Height", 7);
  // Row 8 takes the spare height, so the eight facts stay packed at the top.
  facts->setRowStretch(8, 1);
  for (QLineEdit* e : {LabelHeightText, LabelWidthText, AcrossText, DownText, PaperSizeText, PaperWidthText,
                       PaperHeightText}) {
    e->setMaximumWidth(80);
    e->setFocusPolicy(Qt::NoFocus);
  }
  SheetNameText->setFocusPolicy(Qt::NoFocus);
  upper->addLayout(facts);
  auto* buttons = new QVBoxLayout;
  // autoDefault is off so Enter does not press whichever button has focus; only Ok is made the
  // default below.
  auto button = [&](const char* name, const char* caption, QBoxLayout* to) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    to->addWidget(b);
    return b;
  };
  ModifyButton = button("ModifyButton", "Modify", buttons);
  NewButton = button("NewButton", "New", buttons);
  DeleteButton = button("DeleteButton", "Delete", buttons);
  CloneButton = button("CloneButton", "Clone", buttons);
  buttons->addStretch();
  upper->addLayout(buttons);
  layout->addLayout(upper);

  // Lower half: what to print and the printer.
  auto* lower = new QHBoxLayout;
  // The record choice box is shared with the other run windows; its radio buttons and check box
  // are aliased into this window's members.
  whatToPrint_ = print_run::WhatToPrint::make(this, print_run::PrintKind::Labels);
  WhatToPrintBox = whatToPrint_.box;
  rbQAll = whatToPrint_.all;
  rbQFilter = whatToPrint_.filter;
  rbQCurrent = whatToPrint_.current;
  cbStartFromCurrent = whatToPrint_.startFromCurrent;
  cbPresort = whatToPrint_.addCheckBox(QStringLiteral("cbPresort"), QStringLiteral("Presort for Bulk Mail"));
  lower->addWidget(WhatToPrintBox, 1);
  PrinterBox = new QGroupBox(QStringLiteral("Printer"), this);
  PrinterBox->setObjectName(QStringLiteral("PrinterBox"));
  auto* printer = new QVBoxLayout(PrinterBox);
  PrinterCombo = new QComboBox(PrinterBox);
  PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
  PrinterCombo->setMinimumWidth(200);
  printer->addWidget(PrinterCombo);
  CalibrateButton = button("CalibrateButton", "Calibrate...", printer);
  printer->addStretch();
  lower->addWidget(PrinterBox, 1);
  layout->addLayout(lower);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  PrintButton = button("PrintButton", "Print", bottom);
  PreviewButton = button("PreviewButton", "Preview", bottom);
  OkButton = button("OkButton", "Ok", bottom);
  OkButton->setDefault(true);
  layout->addLayout(bottom);

  // Any change of current cell, including the one a refill causes, reloads the row's stock and
  // facts.
  connect(LayoutGrid, &QTableWidget::currentCellChanged, this, [this] { loadCurrentRow(); });
  connect(LayoutGrid, &QTableWidget::cellDoubleClicked, this, [this] { ModifyButtonClick(); });
  connect(ModifyButton, &QPushButton::clicked, this, &TLabelSetupScreen::ModifyButtonClick);
  connect(NewButton, &QPushButton::clicked, this, &TLabelSetupScreen::NewButtonClick);
  connect(DeleteButton, &QPushButton::clicked, this, &TLabelSetupScreen::DeleteButtonClick);
  connect(CloneButton, &QPushButton::clicked, this, &TLabelSetupScreen::CloneButtonClick);
  connect(PrintButton, &QPushButton::clicked, this, &TLabelSetupScreen::PrintButtonClick);
  connect(PreviewButton, &QPushButton::clicked, this, &TLabelSetupScreen::PreviewButtonClick);
  connect(CalibrateButton, &QPushButton::clicked, this, &TLabelSetupScreen::CalibrateButtonClick);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  // activated fires only on a user's pick, not on setCurrentIndex, so refilling the combo does not
  // set the printer again.
  connect(PrinterCombo, &QComboBox::activated, this, &TLabelSetupScreen::PrinterComboChange);
  // Changing which records print voids a presort done for the earlier selection.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{rbQAll, rbQFilter, rbQCurrent, cbStartFromCurrent})
    connect(b, &QAbstractButton::clicked, this, &TLabelSetupScreen::SelectionClick);
}

TLabelSetupScreen::~TLabelSetupScreen() = default;

// FormShow runs on the first show only; later shows keep the list as it stands.
void TLabelSetupScreen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_) FormShow();
}

bool TLabelSetupScreen::OpenLayouts() {
  // A table that does not open returns false with no message here; a query or order error is
  // shown.
  if (!data::openLabelTable(labels_)) return false;
  try {
    // Only rows not marked deleted are listed, sorted by order 1, starting at the first.
    labels_.cursor().setQuery("not DELETED()");
    labels_.cursor().setOrder(1);
    labels_.first();
  } catch (const xbase::Error& e) {
    platform::prompts().error(e.what());
    return false;
  }
  return true;
}

void TLabelSetupScreen::OfferFilter(bool filterInForce) {
  whatToPrint_.offerFilter(filterInForce);
}

void TLabelSetupScreen::FormShow() {
  shown_ = true;
  // A presort list belongs to one run of this window.
  std::remove(platform::pathNoCase(platform::homeFolder(), data::kPresortFileName).c_str());
  // The table's current record is the one kept selected; a closed table passes 0.
  fillList(labels_.active() ? labels_.recno() : 0);
  selectCurrentPrinter();
}

// The grid is rebuilt with keepRecno as the record to keep current, then facts and controls follow
// the new rows.
void TLabelSetupScreen::fillList(uint32_t keepRecno) {
  rows_.fill(*LayoutGrid, labels_, keepRecno);
  loadCurrentRow();
  updateButtons();
}

QStringList TLabelSetupScreen::Layouts() const {
  return rows_.descriptions();
}

void TLabelSetupScreen::SetCurrentLayout(int row) { LayoutGrid->setCurrentCell(row, 0); }

void TLabelSetupScreen::loadCurrentRow() {
  // A zero record number means no row to load: stock_ keeps its previous value and showFacts
  // clears the edits when no row is current.
  const uint32_t recno = rows_.recnoAt(LayoutGrid->currentRow());
  if (!recno) {
    showFacts();
    return;
  }
  labels_.go(recno);
  stock_ = stockFromRow(labels_);
  showFacts();
}

void TLabelSetupScreen::showFacts() {
  const bool any = LayoutGrid->currentRow() >= 0 && !rows_.empty();
  if (!any) {
    for (QLineEdit* e : {SheetNameText, LabelHeightText, LabelWidthText, AcrossText, DownText, PaperSizeText,
                         PaperWidthText, PaperHeightText})
      e->clear();
    return;
  }
  // A stock without a template description shows as user defined.
  SheetNameText->setText(stock_.tplDescrip.empty() ? QStringLiteral("[User Defined]")
                                                   : QString::fromStdString(stock_.tplDescrip));
  LabelHeightText->setText(number3(stock_.lblHeight));
  LabelWidthText->setText(number3(stock_.lblWidth));
  AcrossText->setText(QString::number(stock_.nbrAcross));
  DownText->setText(QString::number(stock_.nbrDown));
  PaperSizeText->setText(QString::fromStdString(stock_.paperSize));
  PaperWidthText->setText(number3(stock_.sheetWidth));
  PaperHeightText->setText(number3(stock_.sheetDepth));
}

void TLabelSetupScreen::updateButtons() {
  const bool any = !rows_.empty();
  // With no layouts only New, Calibrate and Ok stay usable, and the run boxes are hidden.
  for (QWidget* w : std::initializer_list<QWidget*>{ModifyButton, DeleteButton, CloneButton, PrintButton,
                                                    PreviewButton, LayoutGrid})
    w->setEnabled(any);
  WhatToPrintBox->setVisible(any);
  PrinterBox->setVisible(any);
}

void TLabelSetupScreen::selectCurrentPrinter() {
  // The blocker keeps clear and addItems from firing signals while the list is rebuilt.
  const QSignalBlocker block(PrinterCombo);
  PrinterCombo->clear();
  PrinterCombo->addItems(print::printerNames());
  // A current printer missing from the list gives index -1, leaving no entry selected.
  PrinterCombo->setCurrentIndex(PrinterCombo->findText(print::currentPrinter()));
}

void TLabelSetupScreen::PrinterComboChange(int index) {
  // Index -1 comes from an empty combo and names no printer.
  if (index >= 0) print::setCurrentPrinter(PrinterCombo->itemText(index));
}

void TLabelSetupScreen::SelectionClick() {
  // Presort is not offered for the single current record; the check is cleared so such a run
  // cannot carry it.
  if (rbQCurrent->isChecked()) {
    cbPresort->setChecked(false);
    cbPresort->setEnabled(false);
  } else {
    cbPresort->setEnabled(true);
  }
  presortDone_ = false;
}

void TLabelSetupScreen::NewButtonClick() {
  // New goes through the Modify path with a default stock; newLayout_ makes it start blank, take a
  // fresh file name and insert a row.
  stock_ = newLayoutStock();
  newLayout_ = true;
  ModifyButtonClick();
}

void TLabelSetupScreen::ModifyButtonClick() {
  if (!labels_.active()) return;
  // Modify needs a listed row; New proceeds on an empty list.
  if (!newLayout_ && rows_.empty()) return;
  std::unique_ptr<TLabelDesignScreen> designer;
  std::string binary;
  {
    // The designer is built and filled within this scope, so the wait cursor ends before the modal
    // designer runs.
    Hourglass wait;
    designer = std::make_unique<TLabelDesignScreen>(this);
    if (!newLayout_) loadCurrentRow();
    designer->SetAddresses(&addresses_);
    design::TGLabelPanel* panel = designer->LabelPanel();
    // The panel is emptied before a load, so a new layout starts blank and a load does not add to
    // old elements.
    panel->DeleteAll();
    if (newLayout_) {
      designer->SetDescription("<New Label>");
      binary = print_run::nextLayoutFileName(print_run::LayoutKind::Label);
      designer->SetNewLayout(true);
    } else {
      binary = fieldText(labels_, "BINARY");
      const std::string path = print_run::layoutFilePath(print_run::LayoutKind::Label, binary);
      bool loaded = false;
      if (!path.empty() && xbase::fileExists(path)) {
        try {
          panel->LoadFromFile(path);
          loaded = true;
        } catch (const std::exception& e) {
          // What could be read stays; a save goes to a new file and the damaged one is left as it is.
          platform::prompts().error(print_run::damagedLayoutMessage("label", fieldText(labels_, "DESCRIPT"), path, e.what()));
        }
      }
      // An empty path or a missing file also takes a fresh file name, so the save does not reuse
      // the old name.
      if (!loaded) binary = print_run::nextLayoutFileName(print_run::LayoutKind::Label);
      designer->SetDescription(platform::fromFileText(fieldText(labels_, "DESCRIPT")).toStdString());
    }
    panel->RefreshDataValues();
    designer->SetStock(stock_);
  }
  // The record at hand before the designer, reselected when the save leaves no current record.
  const uint32_t keep = labels_.recno();
  if (platform::runModal(*designer) == QDialog::Accepted) {
    try {
      // A new layout inserts a row, an existing one edits its own; either way the row gets the
      // designer's stock, description and file name.
      if (newLayout_) labels_.insert();
      else labels_.edit();
      stock_ = designer->Stock();
      // The table keeps its code page: what the code page lacks goes in its closest form, said.
      const platform::TypedText description = platform::typedForFile(QString::fromStdString(designer->Description()));
      writeStockToRow(labels_, stock_, description.bytes, binary);
      platform::sayClosestForm(QStringLiteral("The description"), description.changes);
      designer->LabelPanel()->ClearDataValues();
      designer->LabelPanel()->SaveToFile(print_run::layoutFilePath(print_run::LayoutKind::Label, binary));
      // A post that fails returns false and the edit is cancelled; the layout file is already
      // written by then.
      if (!labels_.post()) labels_.cancel();
    } catch (const std::exception& e) {
      labels_.cancel();
      platform::prompts().error(e.what());
    }
  }
  // The row just saved stays current in the rebuilt list, or the one kept before the designer.
  const uint32_t saved = labels_.recno() ? labels_.recno() : keep;
  designer.reset();
  newLayout_ = false;
  // The combo is refilled after the modal run so it shows the current printer as it now stands.
  selectCurrentPrinter();
  fillList(saved);
}

void TLabelSetupScreen::DeleteButtonClick() {
  if (rows_.empty() || LayoutGrid->currentRow() < 0) return;
  loadCurrentRow();
  const std::string descript = fieldText(labels_, "DESCRIPT");
  // The question defaults to No; declining leaves row and file untouched.
  if (!platform::prompts().ask("DELETE", "Delete \"" + descript + "\"?", false)) return;
  // The file name is read while the row is still current, before it is deleted.
  const std::string binary = fieldText(labels_, "BINARY");
  try {
    labels_.deleteRecord();
  } catch (const std::exception& e) {
    platform::prompts().error(e.what());
    return;
  }
  const std::string path = print_run::layoutFilePath(print_run::LayoutKind::Label, binary);
  // The layout file is removed only once the row is gone; a failed removal is not reported.
  if (!path.empty() && xbase::fileExists(path)) std::remove(path.c_str());
  fillList(labels_.recno());
}

void TLabelSetupScreen::CloneButtonClick() {
  if (rows_.empty() || LayoutGrid->currentRow() < 0) return;
  loadCurrentRow();
  const std::string descript = fieldText(labels_, "DESCRIPT");
  if (!platform::prompts().ask("CLONE", "Clone \"" + descript + "\"?", false)) return;
  Hourglass wait;
  // The row is loaded again after the question, so the file name and stock come from the row
  // current now.
  loadCurrentRow();
  const std::string path = print_run::layoutFilePath(print_run::LayoutKind::Label, fieldText(labels_, "BINARY"));
  if (path.empty() || !xbase::fileExists(path)) {
    platform::prompts().info(kRemovedFile);
    return;
  }
  // Copied as read: the clone's file is written as the layout's own reads.
  design::RegisterElementClasses(design::PanelKind::Label);
  design::LayoutDocument layout;
  try {
    layout.LoadFromFile(path);
  } catch (const std::exception& e) {
    platform::prompts().error(print_run::damagedLayoutMessage("label", descript, path, e.what()));
    return;
  }
  // The clone's rows and file get a fresh file name; the source file is only read.
  const std::string binary = print_run::nextLayoutFileName(print_run::LayoutKind::Label);
  try {
    labels_.insert();
    // The clone takes the current row's stock and a description cut to 50 characters; a
    // 45-character description keeps "Clone of :" and its first 40 characters.
    writeStockToRow(labels_, stock_, ("Clone of :" + descript).substr(0, 50), binary);
    // A failed post cancels the insert and returns quietly, before any file is written.
    if (!labels_.post()) {
      labels_.cancel();
      return;
    }
    // The file is written only after its row is posted.
    layout.SaveToFile(print_run::layoutFilePath(print_run::LayoutKind::Label, binary));
  } catch (const std::exception& e) {
    // Cancel only when the row is still being inserted; a failure after posting leaves the posted
    // row.
    if (labels_.state() != data::DataSet::State::Browse) labels_.cancel();
    platform::prompts().error(e.what());
  }
  fillList(labels_.recno());
}

void TLabelSetupScreen::run(bool printing) {
  if (rows_.empty() || LayoutGrid->currentRow() < 0) return;
  loadCurrentRow();
  // Negative counts count as zero; 3 across and 10 down give 30 positions.
  const std::size_t positions = std::size_t(std::max(stock_.nbrAcross, 0)) * std::size_t(std::max(stock_.nbrDown, 0));
  // The mask follows the sheet: a stock of another shape starts with every position in use.
  if (mask_.size() != positions) mask_.assign(positions, true);
  LabelJobRequest request;
  request.addresses = &addresses_;
  request.stock = stock_;
  request.layoutFile = print_run::layoutFilePath(print_run::LayoutKind::Label, fieldText(labels_, "BINARY"));
  request.layoutName = fieldText(labels_, "DESCRIPT");
  request.records = whatToPrint_.choice();
  request.startFromCurrent = cbStartFromCurrent->isChecked();
  request.presort = cbPresort->isChecked();
  // The job sets this flag through the pointer when it presorts, so a later run of the same
  // selection can know a presort was done.
  request.presortDone = &presortDone_;
  request.mask = &mask_;
  request.printing = printing;
  request.parent = this;
  runLabelJob(request);
  // The combo is refilled after the run so it shows the current printer as it now stands.
  selectCurrentPrinter();
}

void TLabelSetupScreen::PrintButtonClick() { run(true); }

void TLabelSetupScreen::PreviewButtonClick() { run(false); }

void TLabelSetupScreen::CalibrateButtonClick() {
  // The sheet goes on the layout's paper, as its labels print.
  const QSizeF paper = rows_.empty() ? QSizeF() : QSizeF(stock_.sheetWidth, stock_.sheetDepth);
  print_run::TCalibrateDialog dialog(print::currentPrinter(), paper, this);
  platform::runModal(dialog);
}

}  // namespace labels
