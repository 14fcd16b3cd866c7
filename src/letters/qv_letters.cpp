#include "qv_letters.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "letter_design.h"
#include "letter_import.h"
#include "letter_print_form.h"
#include "letter_rows.h"
#include "rtf_preview_form.h"
#include "data/system_files.h"
#include "platform/ansi_text.h"
#include "platform/modal.h"
#include "platform/print/destination.h"
#include "platform/print/printers.h"
#include "platform/prompts.h"
#include "platform/typed_text.h"
#include "platform/rtf/page_layout.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "print_run/record_choice.h"

namespace letters {

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A typed description as LETTER.DBF keeps it: what its code page lacks in
// its closest form, said.
std::string storedDescription(const QString& typed) {
  const platform::TypedText t = platform::typedForFile(typed);
  platform::sayClosestForm(QStringLiteral("The description"), t.changes);
  return t.bytes.substr(0, std::size_t(kDescriptionWidth));
}

}  // namespace

TqVLetters::TqVLetters(data::DataSet& addresses, QWidget* parent) : QDialog(parent), addresses_(addresses) {
  setObjectName(QStringLiteral("TqVLetters"));
  setWindowTitle(QStringLiteral("Print Letters"));
  auto* layout = new QVBoxLayout(this);
  auto* upper = new QHBoxLayout;
  LetterGrid = new QTableWidget(0, 1, this);
  LetterGrid->setObjectName(QStringLiteral("LetterGrid"));
  LetterGrid->setHorizontalHeaderLabels({QStringLiteral("Letter Description")});
  LetterGrid->horizontalHeader()->setStretchLastSection(true);
  LetterGrid->verticalHeader()->hide();
  LetterGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LetterGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  LetterGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  upper->addWidget(LetterGrid, 1);
  auto* side = new QVBoxLayout;
  auto button = [&](const char* name, const char* caption, QBoxLayout* into) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    into->addWidget(b);
    return b;
  };
  ModifyButton = button("ModifyButton", "&Modify", side);
  NewButton = button("NewButton", "&New", side);
  DeleteButton = button("DeleteButton", "&Delete", side);
  CloneButton = button("CloneButton", "C&lone", side);
  ImportButton = button("ImportButton", "&Import...", side);
  side->addStretch();
  upper->addLayout(side);
  layout->addLayout(upper, 1);

  auto* lower = new QHBoxLayout;
  whatToPrint_ = print_run::WhatToPrint::make(this, print_run::RecordChoice::Current);
  WhatToPrintBox = whatToPrint_.box;
  rbQAll = whatToPrint_.all;
  rbQFilter = whatToPrint_.filter;
  rbQCurrent = whatToPrint_.current;
  cbStartFromCurrent = whatToPrint_.startFromCurrent;
  lower->addWidget(WhatToPrintBox);
  auto* right = new QVBoxLayout;
  PrinterBox = new QGroupBox(QStringLiteral("Printer"), this);
  auto* pl = new QVBoxLayout(PrinterBox);
  PrinterLabel = new QLabel(print::currentPrinter(), PrinterBox);
  PrinterLabel->setObjectName(QStringLiteral("PrinterLabel"));
  pl->addWidget(PrinterLabel);
  right->addWidget(PrinterBox);
  CopiesBox = new QGroupBox(QStringLiteral("Copies"), this);
  auto* cl = new QHBoxLayout(CopiesBox);
  cl->addWidget(new QLabel(QStringLiteral("# copies of each letter"), CopiesBox));
  Copies = new QSpinBox(CopiesBox);
  Copies->setObjectName(QStringLiteral("Copies"));
  Copies->setRange(1, 999);
  Copies->setValue(1);
  cl->addWidget(Copies);
  right->addWidget(CopiesBox);
  lower->addLayout(right);
  layout->addLayout(lower);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  PrintButton = button("PrintButton", "&Print", bottom);
  PreviewButton = button("PreviewButton", "Pre&view", bottom);
  PrinterSetupButton = button("PrinterSetupButton", "Printer &Setup", bottom);
  OkButton = button("OkButton", "Ok", bottom);
  HelpButton = button("HelpButton", "Help", bottom);
  PrintButton->setDefault(true);
  layout->addLayout(bottom);
  resize(560, 460);

  connect(LetterGrid, &QTableWidget::currentCellChanged, this, [this](int row) { goToRow(row); });
  connect(LetterGrid, &QTableWidget::cellDoubleClicked, this, [this] { ModifyLetterClick(); });
  connect(ModifyButton, &QPushButton::clicked, this, &TqVLetters::ModifyLetterClick);
  connect(NewButton, &QPushButton::clicked, this, &TqVLetters::NewLetterClick);
  connect(DeleteButton, &QPushButton::clicked, this, &TqVLetters::DeleteletterClick);
  connect(CloneButton, &QPushButton::clicked, this, &TqVLetters::CloneButtonClick);
  connect(ImportButton, &QPushButton::clicked, this, &TqVLetters::ImportLetterClick);
  connect(PrintButton, &QPushButton::clicked, this, &TqVLetters::PrintNowClick);
  connect(PreviewButton, &QPushButton::clicked, this, &TqVLetters::PreviewButtonClick);
  connect(PrinterSetupButton, &QPushButton::clicked, this, &TqVLetters::PrinterSetupClick);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

TqVLetters::~TqVLetters() = default;

bool TqVLetters::OpenLetters() {
  if (!data::openLetterTable(letters_)) return false;
  fillList(0);
  return true;
}

void TqVLetters::OfferFilter(bool filterInForce) {
  rbQFilter->setEnabled(filterInForce);
  if (!filterInForce && rbQFilter->isChecked()) rbQCurrent->setChecked(true);
}

void TqVLetters::fillList(uint32_t keepRecno) {
  struct Row {
    std::string key;
    QString text;
    uint32_t recno;
  };
  std::vector<Row> found;
  for (bool more = letters_.first(); more; more = letters_.next()) {
    const std::string d = trimmed(letters_.text("DESCRIPT"));
    std::string key = d;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    found.push_back({key, platform::fromFileText(d), letters_.recno()});
  }
  // In the order of the table's tag, UPPER(descript).
  std::stable_sort(found.begin(), found.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
  const QSignalBlocker block(LetterGrid);
  LetterGrid->setRowCount(int(found.size()));
  rows_.clear();
  int current = found.empty() ? -1 : 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    LetterGrid->setItem(int(i), 0, new QTableWidgetItem(found[i].text));
    rows_.push_back(found[i].recno);
    if (found[i].recno == keepRecno) current = int(i);
  }
  if (current >= 0) {
    LetterGrid->setCurrentCell(current, 0);
    goToRow(current);
  }
}

void TqVLetters::goToRow(int row) {
  if (row >= 0 && row < int(rows_.size())) letters_.go(rows_[std::size_t(row)]);
}

QStringList TqVLetters::Letters() const {
  QStringList out;
  for (int r = 0; r < LetterGrid->rowCount(); ++r) out << LetterGrid->item(r, 0)->text();
  return out;
}

void TqVLetters::SetCurrentLetter(int row) { LetterGrid->setCurrentCell(row, 0); }

void TqVLetters::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  SetLetterButtons();
}

void TqVLetters::SetLetterButtons() {
  const bool any = letters_.active() && !rows_.empty() && letters_.recno() != 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ModifyButton, CloneButton, PrintButton, PreviewButton,
                                                    DeleteButton, LetterGrid})
    w->setEnabled(any);
}

bool TqVLetters::design(const QString& description, QTextDocument& doc, bool isNew, QString& descriptionOut) {
  TLetterDesign designer(addresses_, this);
  designer.Description->setText(description);
  // The document goes in and comes back as RTF: exactly what the letter row keeps.
  if (!isNew) platform::rtf::readRtf(platform::rtf::writeRtf(doc), *designer.Editor->document());
  designer.SetNewLetter(isNew);
  platform::runModal(designer);
  if (!designer.Store()) return false;
  descriptionOut = designer.Description->text();
  platform::rtf::readRtf(platform::rtf::writeRtf(*designer.Editor->document()), doc);
  return true;
}

bool TqVLetters::postLetter() {
  if (letters_.post()) return true;
  letters_.cancel();
  return false;
}

// A letter whose row the disk refuses is not lost: the designer opens again
// with it, so that it can be saved once there is room (or closed on purpose).
void TqVLetters::NewLetterClick() {
  QTextDocument doc;
  QString description = QStringLiteral("{untitled}");
  // Opened again after a refusal, it holds the letter as typed (no longer a new one).
  for (bool refused = false; design(description, doc, !refused, description);) {
    letters_.insert();
    letters_.setText("DESCRIPT", storedDescription(description));
    SaveRichText(letters_, doc);
    if (postLetter()) break;
    refused = true;
  }
  fillList(letters_.recno());
  SetLetterButtons();
}

void TqVLetters::ModifyLetterClick() {
  if (letters_.recno() == 0) return;
  const uint32_t recno = letters_.recno();
  QTextDocument doc;
  LoadRichText(letters_, doc);
  QString description = platform::fromFileText(trimmed(letters_.text("DESCRIPT")));
  while (design(description, doc, false, description)) {
    letters_.go(recno);
    letters_.edit();
    letters_.setText("DESCRIPT", storedDescription(description));
    SaveRichText(letters_, doc);
    if (postLetter()) break;
  }
  fillList(letters_.recno());
  SetLetterButtons();
}

void TqVLetters::DeleteletterClick() {
  if (letters_.recno() == 0) return;
  const std::string d = trimmed(letters_.text("DESCRIPT"));
  if (!platform::prompts().ask("DELETE", "Delete \"" + d + "\"?", false)) return;
  letters_.deleteRecord();
  fillList(letters_.recno());
  SetLetterButtons();
}

void TqVLetters::CloneButtonClick() {
  if (letters_.recno() == 0) return;
  const std::string d = trimmed(letters_.text("DESCRIPT"));
  if (!platform::prompts().ask("CLONE", "Clone \"" + d + "\"?", false)) return;
  QTextDocument hidden;
  LoadRichText(letters_, hidden);
  letters_.insert();
  letters_.setText("DESCRIPT", cloneDescription(d));
  SaveRichText(letters_, hidden);
  // A refused clone loses nothing: the letter it copies is still there.
  postLetter();
  fillList(letters_.recno());
  SetLetterButtons();
}

void TqVLetters::ImportLetterClick() {
  QFileDialog chooser(this, QStringLiteral("Import a Letter"), QString(), importFilter());
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  if (platform::runModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  const QString path = chooser.selectedFiles().first();
  QTextDocument doc;
  // A word processor's document takes LibreOffice some seconds.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ImportedLetter imported = importLetterFile(path, doc);
  QApplication::restoreOverrideCursor();
  if (!imported.ok) {
    platform::prompts().error(imported.message.toStdString());
    return;
  }
  // Named for its file; the designer's Modify renames it.
  letters_.insert();
  letters_.setText("DESCRIPT", platform::toFileText(QFileInfo(path).completeBaseName()).substr(0, kDescriptionWidth));
  SaveRichText(letters_, doc);
  letters_.post();
  fillList(letters_.recno());
  SetLetterButtons();
  if (imported.source == LetterSource::PlainText) platform::prompts().info(imported.message.toStdString());
}

void TqVLetters::PrintNowClick() {
  if (letters_.recno() == 0) return;
  QString pdfFile;
  if (!print::showPrintDialog(this, &pdfFile)) return;
  const int copies = Copies->value();
  // "Records matching filter" and "Only current record" keep the filter in
  // force; the filter and the record come back when the run is over.
  const print_run::RecordChoice choice = whatToPrint_.choice();
  print_run::SelectionGuard guard(addresses_);
  if (!print_run::selectRecords(addresses_, guard, choice, cbStartFromCurrent->isChecked())) return;
  QTextDocument letter;
  LoadRichText(letters_, letter);
  TLetterPrint window(copies, choice == print_run::RecordChoice::Current, letter, addresses_, this);
  window.SetPdfFile(pdfFile);
  platform::runModal(window);
}

void TqVLetters::PreviewButtonClick() {
  if (letters_.recno() == 0) return;
  QTextDocument letter;
  LoadRichText(letters_, letter);
  TRTFPreviewForm preview(letter, addresses_, this);
  platform::runModal(preview);
}

void TqVLetters::PrinterSetupClick() {
  QTextDocument letter;
  if (letters_.recno() != 0) LoadRichText(letters_, letter);
  const platform::rtf::PageLayout l = platform::rtf::sanitised(platform::rtf::pageLayoutOf(letter));
  QSizeF paper(l.paperWidth / 1440.0, l.paperHeight / 1440.0);
  bool landscape = false;
  print::showPrinterSetup(paper, landscape, this);
  PrinterLabel->setText(print::currentPrinter());
}

}  // namespace letters
