/*
 * Builds the "Print Report" dialog and drives it. The constructor lays out the two tabs, the
 * what-to-print box and the bottom buttons, and connects each control to a slot. OpenReports must
 * run before the designer tab has rows: it sets the report table's query and order, then fills the
 * grid through fillList. Every action that changes the table calls fillList again. Each action
 * that reads a user report first calls currentRow, which moves the table to the grid's selected
 * row. Print and Preview share print(), which gathers a ReportRunRequest and hands it to the
 * built-in or the user report run.
 */
#include "report_setup.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <cstdio>
#include <filesystem>

#include "data/system_files.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "platform/modal.h"
#include "print/destination.h"
#include "print/pdf_chooser.h"
#include "platform/prompts.h"
#include "platform/typed_text.h"
#include "print_run/layout_files.h"
#include "print_run/printer_settings.h"
#include "print_run/printer_setup_dialog.h"
#include "builtin_reports.h"
#include "report_designer.h"
#include "report_file.h"
#include "report_rows.h"
#include "report_run.h"
#include "xbase/file.h"

namespace reports {

namespace {

// Used where a missing layout file must be noticed: an empty result means the report's file is
// gone, and Delete and Clone then skip the file.
std::string existingLayout(const std::string& binary) { return existingReportLayout(binary); }

}  // namespace

// Only builds and wires the widgets. The report table stays closed until OpenReports, and the grid
// gets rows only through fillList.
TReportSetup::TReportSetup(data::DataSet& addresses, QWidget* parent) : QDialog(parent), addresses_(addresses) {
  setObjectName(QStringLiteral("TReportSetup"));
  setWindowTitle(QStringLiteral("Print Report"));
  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  layout->addWidget(PageControl);

  auto* builtIn = new QWidget;
  auto* bl = new QVBoxLayout(builtIn);
  bl->addWidget(new QLabel(QStringLiteral("Select Report:"), builtIn));
  ReportList = new QListWidget(builtIn);
  ReportList->setObjectName(QStringLiteral("ReportList"));
  // Row 0 starts selected, matching the "Report 1" title below and the numbering ReportListClick
  // uses.
  ReportList->addItems(builtInReportNames());
  ReportList->setCurrentRow(0);
  bl->addWidget(ReportList);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(new QLabel(QStringLiteral("Report Title"), builtIn));
  ReportTitle = new QLineEdit(QStringLiteral("Report 1"), builtIn);
  ReportTitle->setObjectName(QStringLiteral("ReportTitle"));
  titleRow->addWidget(ReportTitle, 1);
  bl->addLayout(titleRow);
  cbPrintMemo = new QCheckBox(QStringLiteral("Print Memo"), builtIn);
  cbPrintCodes = new QCheckBox(QStringLiteral("Print Codes"), builtIn);
  bl->addWidget(cbPrintMemo);
  bl->addWidget(cbPrintCodes);
  PageControl->addTab(builtIn, QStringLiteral("Built In Reports"));

  auto* designer = new QWidget;
  auto* dl = new QHBoxLayout(designer);
  // One column for the description; rows_.fill writes the rows, and rows_ maps each grid row back
  // to a record number.
  ReportGrid = new QTableWidget(0, 1, designer);
  ReportGrid->setObjectName(QStringLiteral("ReportGrid"));
  ReportGrid->setHorizontalHeaderLabels({QStringLiteral("Description")});
  ReportGrid->horizontalHeader()->setStretchLastSection(true);
  ReportGrid->verticalHeader()->hide();
  ReportGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  ReportGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  ReportGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dl->addWidget(ReportGrid, 1);
  auto* side = new QVBoxLayout;
  // Creates a named push button, owned by `owner` and added to `into`; it is used for both the
  // side column and the bottom row.
  auto button = [&](const char* name, const char* caption, QBoxLayout* into, QWidget* owner) {
    auto* b = new QPushButton(QLatin1String(caption), owner);
    b->setObjectName(QLatin1String(name));
    into->addWidget(b);
    return b;
  };
  ModifyButton = button("ModifyButton", "Modify", side, designer);
  NewButton = button("NewButton", "New", side, designer);
  DeleteButton = button("DeleteButton", "Delete", side, designer);
  CloneButton = button("CloneButton", "Clone", side, designer);
  side->addStretch(1);
  dl->addLayout(side);
  PageControl->addTab(designer, QStringLiteral("Report Designer"));

  // The group box and its controls come from WhatToPrint; the member pointers are aliases kept for
  // the public fields. print() reads the record choice from whatToPrint_ itself.
  whatToPrint_ = print_run::WhatToPrint::make(this, print_run::PrintKind::Reports);
  WhatToPrintBox = whatToPrint_.box;
  rbQAll = whatToPrint_.all;
  rbQFilter = whatToPrint_.filter;
  rbQCurrent = whatToPrint_.current;
  cbStartFromCurrent = whatToPrint_.startFromCurrent;
  // Shown only on the designer tab (SetReportButtons), and read only when a user report runs.
  cbOneRecordPerPage =
      whatToPrint_.addCheckBox(QStringLiteral("cbOneRecordPerPage"), QStringLiteral("One Record Per Page"));
  layout->addWidget(WhatToPrintBox);

  auto* bottom = new QHBoxLayout;
  PrintButton = button("PrintButton", "Print", bottom, this);
  PreviewButton = button("PreviewButton", "Preview", bottom, this);
  PrinterSetupButton = button("PrinterSetupButton", "Printer Setup", bottom, this);
  OkButton = button("OkButton", "Ok", bottom, this);
  HelpButton = button("HelpButton", "Help", bottom, this);
  PrintButton->setDefault(true);
  // The user chooses a report first.
  ReportList->setFocus();
  layout->addLayout(bottom);

  // Picking a built-in report replaces the title with its number.
  connect(ReportList, &QListWidget::currentRowChanged, this, &TReportSetup::ReportListClick);
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int tab) {
    SetReportButtons();
    // The keyboard goes to what the tab is for: the report to choose, or New on an empty list.
    if (tab == 0) ReportList->setFocus();
    else if (ReportGrid->isEnabled()) ReportGrid->setFocus();
    else NewButton->setFocus();
  });
  // The row in the grid decides whether Modify, Delete, Clone and, on this tab, Print can be used.
  connect(ReportGrid, &QTableWidget::currentCellChanged, this, &TReportSetup::SetReportButtons);
  connect(ReportGrid, &QTableWidget::cellDoubleClicked, this, &TReportSetup::ModifyButtonClick);
  connect(ModifyButton, &QPushButton::clicked, this, &TReportSetup::ModifyButtonClick);
  connect(NewButton, &QPushButton::clicked, this, &TReportSetup::NewButtonClick);
  connect(DeleteButton, &QPushButton::clicked, this, &TReportSetup::DeleteButtonClick);
  connect(CloneButton, &QPushButton::clicked, this, &TReportSetup::CloneButtonClick);
  connect(PrintButton, &QPushButton::clicked, this, &TReportSetup::PrintNowClick);
  connect(PreviewButton, &QPushButton::clicked, this, &TReportSetup::PreviewButtonClick);
  connect(PrinterSetupButton, &QPushButton::clicked, this, &TReportSetup::PrinterSetupButtonClick);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    QWhatsThis::showText(HelpButton->mapToGlobal(QPoint(0, 0)),
                         QStringLiteral("Choose a built-in report or one of your own, what to print, then Print "
                                        "or Preview."),
                         HelpButton);
  });
  // Gives a New before any report is loaded settings to start from.
  last_ = newReportRecord(design::PixelsPerInch());
  resize(560, 460);
}

// Deleted rows are hidden by the query. An exception from the query, order or move is shown and
// reported as false, with the grid left unfilled.
bool TReportSetup::OpenReports() {
  if (!data::openReportTable(reports_)) return false;
  try {
    reports_.cursor().setQuery("not DELETED()");
    reports_.cursor().setOrder(1);
    reports_.first();
  } catch (const std::exception& e) {
    platform::prompts().error(e.what());
    return false;
  }
  fillList(reports_.recno());
  return true;
}

void TReportSetup::OfferFilter(bool filterSet) {
  whatToPrint_.offerFilter(filterSet);
}

void TReportSetup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SetReportButtons();
}

// Passes the table's current record number, then re-runs SetReportButtons, since the row count may
// have changed.
void TReportSetup::fillList(uint32_t keepRecno) {
  rows_.fill(*ReportGrid, reports_, keepRecno);
  SetReportButtons();
}

// A record number of 0 is taken as no row, for example with an empty grid. Otherwise the table is
// moved, so readReportRow reads the selected report.
bool TReportSetup::currentRow() {
  const uint32_t recno = rows_.recnoAt(ReportGrid->currentRow());
  return recno != 0 && reports_.go(recno);
}

// On the designer tab with no selected row, Modify, Delete, Clone, the grid, Print, Preview and
// the what-to-print box are all disabled. On the built-in tab Print and Preview stay enabled,
// since a built-in report needs no row.
void TReportSetup::SetReportButtons() {
  const bool designerTab = PageControl->currentIndex() == 1;
  const bool any = !rows_.empty() && ReportGrid->currentRow() >= 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ModifyButton, DeleteButton, CloneButton, ReportGrid})
    w->setEnabled(any);
  const bool canPrint = !designerTab || any;
  for (QWidget* w : std::initializer_list<QWidget*>{PrintButton, PreviewButton, WhatToPrintBox})
    w->setEnabled(canPrint);
  cbOneRecordPerPage->setVisible(designerTab);
}

void TReportSetup::ReportListClick() {
  const int row = ReportList->currentRow();
  // Rows count from 0 and titles from 1: row 2 gives "Report 3". Any title the user typed is
  // replaced.
  if (row >= 0) ReportTitle->setText(QStringLiteral("Report ") + QString::number(row + 1));
}

// Opens the designer on a new or the selected report and saves what it accepts. The settings start
// from last_, and for an existing report loadReportFile then overwrites them from the file.
void TReportSetup::design(bool isNew) {
  const int ppi = design::PixelsPerInch();
  // Modify with no selected row does nothing.
  if (!isNew && !currentRow()) return;
  TReportDesigner designer(&addresses_, this);
  ReportRow row;
  if (isNew) {
    row.descript = "<new report>";
    designer.Settings() = newReportRecord(ppi, last_);
  } else {
    row = readReportRow(reports_);
    designer.Settings() = newReportRecord(ppi, last_);
    try {
      loadReportFile(existingLayout(row.binary), &designer, *designer.HeaderPanel, *designer.DetailPanel,
                     *designer.FooterPanel, designer.Settings(), ppi);
    } catch (const std::exception& e) {
      // What was read before the damage is no design to change and save over the file.
      platform::prompts().error(print_run::damagedLayoutMessage(
          "report", platform::fromFileText(row.descript).toStdString(), existingLayout(row.binary), e.what()));
      // Back to the list, not to a button a key would press (Delete).
      ReportGrid->setFocus();
      return;
    }
    // A report that loaded becomes the one a later New takes its settings from.
    last_ = designer.Settings();
  }
  designer.SetDescription(row.descript);
  designer.SetLayoutName(platform::fromFileText(row.layout));
  // A save the disk refuses opens the designer again with the work in it,
  // so that it can be saved once there is room (or closed on purpose).
  while (platform::runModal(designer) == QDialog::Accepted) {
    row.descript = designer.Description();
    platform::sayClosestForm(QStringLiteral("The description"), designer.DescriptionChanges());
    row.layout = platform::toFileText(designer.LayoutName());
    try {
      if (isNew) {
        // A new file name is taken only on the first save that gets this far. An empty name means
        // none is free: it is thrown and shown, and the designer reopens.
        row.binary = print_run::nextLayoutFileName(print_run::LayoutKind::Report);
        if (row.binary.empty()) throw std::runtime_error("no free layout file name in SYSDATA");
        reports_.insert();
      } else {
        // The row may be gone since the designer opened; the table is moved back to it before
        // edit.
        if (!currentRow()) throw std::runtime_error("the report's row is gone");
        reports_.edit();
      }
      writeReportRow(reports_, row);
      // A refused post leaves the insert or edit pending: cancel drops it, and continue reopens
      // the designer with the work kept.
      if (!reports_.post()) {
        reports_.cancel();
        continue;
      }
      // The row is there now: a second try changes it rather than adding one.
      isNew = false;
      // The row is posted before the file is written. If saveReportFile throws, the table is
      // already in Browse, so nothing is cancelled; the error is shown, and the next try edits the
      // posted row.
      saveReportFile(print_run::layoutFilePath(print_run::LayoutKind::Report, row.binary), *designer.HeaderPanel,
                     *designer.DetailPanel, *designer.FooterPanel, designer.Settings(), ppi);
      last_ = designer.Settings();
      break;
    } catch (const std::exception& e) {
      // Cancels only an insert or edit still pending.
      if (reports_.state() != data::DataSet::State::Browse) reports_.cancel();
      platform::prompts().error(e.what());
    }
  }
  // Runs after a save and after the designer is closed without saving.
  fillList(reports_.recno());
}

void TReportSetup::ModifyButtonClick() { design(false); }
void TReportSetup::NewButtonClick() { design(true); }

// The question defaults to no. The row is deleted first: a deletion that throws returns before the
// layout file is touched.
void TReportSetup::DeleteButtonClick() {
  if (!currentRow()) return;
  const ReportRow row = readReportRow(reports_);
  const std::string shown = platform::fromFileText(row.descript).toStdString();
  if (!platform::prompts().ask("DELETE", "Delete \"" + shown + "\"?", false)) return;
  try {
    reports_.deleteRecord();
  } catch (const std::exception& e) {
    platform::prompts().error(e.what());
    return;
  }
  if (const std::string file = existingLayout(row.binary); !file.empty()) std::remove(file.c_str());
  fillList(reports_.recno());
}

void TReportSetup::CloneButtonClick() {
  if (!currentRow()) return;
  const ReportRow old = readReportRow(reports_);
  const std::string shown = platform::fromFileText(old.descript).toStdString();
  if (!platform::prompts().ask("CLONE", "Clone \"" + shown + "\"?", false)) return;
  // The new description is cut to 60 characters: from a 55-character description, "Clone of " plus
  // its first 51 characters. The file name starts empty.
  ReportRow clone{("Clone of " + old.descript).substr(0, 60), old.layout, {}};
  // A report whose file is missing has nothing to copy; its clone names no file either.
  if (const std::string file = existingLayout(old.binary); !file.empty()) {
    clone.binary = print_run::nextLayoutFileName(print_run::LayoutKind::Report);
    const std::string to = clone.binary.empty() ? std::string()
                                                : print_run::layoutFilePath(print_run::LayoutKind::Report, clone.binary);
    std::error_code ec;
    // Fails when no free name is left, copy_file returns false, or an error code is set. Nothing
    // is inserted then.
    if (to.empty() || !std::filesystem::copy_file(file, to, ec) || ec) {
      platform::prompts().error("Unable to copy " + file);
      return;
    }
  }
  try {
    reports_.insert();
    writeReportRow(reports_, clone);
    // A refused post is cancelled without a message.
    if (!reports_.post()) reports_.cancel();
  } catch (const std::exception& e) {
    reports_.cancel();
    platform::prompts().error(e.what());
  }
  fillList(reports_.recno());
}

void TReportSetup::print(bool printing) {
  // The PDF file is chosen (or named in the print dialog) once, and one the
  // program must not write is refused (and another asked for) before the
  // run selects a single record.
  // A report whose layout is gone is said before the print dialog, not after it.
  const bool builtIn = PageControl->currentIndex() == 0;
  // A built-in report is named by its title; a user report by its description.
  QString description = ReportTitle->text();
  if (!builtIn) {
    if (!currentRow()) return;
    const ReportRow row = readReportRow(reports_);
    // Checked before any PDF dialog, so the user is not asked where to print a report that cannot
    // run.
    if (existingReportLayout(row.binary).empty()) {
      platform::prompts().info(kRemovedReportFile);
      return;
    }
    description = platform::fromFileText(row.descript);
  }
  // Preview also gets the proposed name; only printing asks for a file, so a preview leaves
  // pdfFile empty.
  const QString pdfName = print::proposedPdfName(description, QStringLiteral("report"));
  QString pdfFile;
  if (printing && !print::chooseWhereToPrint(this, pdfFile, pdfName)) return;
  ReportRunRequest r;
  r.pdfFile = pdfFile;
  r.pdfName = pdfName;
  r.addresses = &addresses_;
  r.records = whatToPrint_.choice();
  r.startFromCurrent = cbStartFromCurrent->isChecked();
  r.printing = printing;
  r.parent = this;
  if (builtIn) {
    // Report numbers count from 1. With no row selected (row -1), max(0, -1) + 1 runs report 1.
    runBuiltInReport(r, std::max(0, ReportList->currentRow()) + 1, ReportTitle->text(), cbPrintMemo->isChecked(),
                     cbPrintCodes->isChecked());
  } else {
    // Reads the row again for the description and file name handed to the user run.
    if (!currentRow()) return;
    const ReportRow row = readReportRow(reports_);
    runUserReport(r, row.descript, row.binary, cbOneRecordPerPage->isChecked());
  }
}

void TReportSetup::PrintNowClick() { print(true); }
void TReportSetup::PreviewButtonClick() { print(false); }

// A fresh PrinterSettings goes to the setup dialog; this method keeps nothing of it afterwards.
void TReportSetup::PrinterSetupButtonClick() {
  print_run::PrinterSettings printer;
  print_run::runPrinterSetup(printer, this);
}

}  // namespace reports
