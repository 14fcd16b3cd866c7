/*
 * A dialog that lists the stored letters by description, and from which they are created,
 * modified, cloned, deleted, imported, previewed and printed. The grid's rows come from rows_, and
 * moving the grid's current cell moves the letters_ table to that row's record, so each record
 * button acts on the table's current record. Editing goes through design(), which runs the letter
 * designer modally. Each save passes through SaveRichText and post, and a refusal cancels the
 * pending row. Printing and previewing hand a LetterJobRequest, holding the address table given at
 * construction, to runLetterJob.
 */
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
#include "import_busy.h"
#include "letter_import.h"
#include "letter_rows.h"
#include "letter_run.h"
#include "data/system_files.h"
#include "platform/ansi_text.h"
#include "platform/closest_text.h"
#include "platform/modal.h"
#include "print/destination.h"
#include "print/pdf_chooser.h"
#include "print/printers.h"
#include "platform/prompts.h"
#include "platform/typed_text.h"
#include "platform/rtf/page_layout.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "print_run/record_choice.h"
#include "xbase/error.h"

namespace letters {

namespace {

// False, the refusal told, when the stored letter was not read.
bool loaded(const QString& refusal) {
  // An empty refusal means the letter was read.
  if (refusal.isEmpty()) return true;
  platform::prompts().error(refusal.toStdString());
  return false;
}

// Removes trailing blanks only; leading blanks and tabs stay.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A typed description as LETTER.DBF keeps it: what its code page lacks in
// its closest form, said.
std::string storedDescription(const QString& typed) {
  // Converts the typed text to the table's code page and tells the user which characters became
  // their closest forms. The cut to kDescriptionWidth then counts bytes, not characters.
  const platform::TypedText t = platform::typedForFile(typed);
  platform::sayClosestForm(QStringLiteral("The description"), t.changes);
  return t.bytes.substr(0, std::size_t(kDescriptionWidth));
}

// A description names one letter (`letters --letter` finds it by it): one
// another letter has (in any case) is saved with a number, and said.
std::string ownDescription(data::DataSet& letters, const std::string& wanted, uint32_t except, const char* done) {
  // freeDescription returns a description that no other record holds, with record `except` left
  // out of the check. Because the comparison is against the trimmed wanted text, trailing blanks
  // alone never trigger the message.
  const std::string named = freeDescription(letters, wanted, except);
  if (named != trimmed(wanted))
    platform::prompts().info("A letter \"" + platform::fromFileText(trimmed(wanted)).toStdString() +
                             "\" already exists: the letter was " + done + " as \"" +
                             platform::fromFileText(named).toStdString() + "\".");
  return named;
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
  // Buttons take no auto-default, so Enter presses Print, set as default below, rather than
  // whichever button has focus.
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
  // The record-choice box and its controls come from WhatToPrint::make; the dialog also keeps them
  // under its own field names.
  whatToPrint_ = print_run::WhatToPrint::make(this, print_run::PrintKind::Letters);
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

  // Only the new row is passed on, so the table follows the grid's current cell.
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
  // Fails when the table cannot be opened, or when its order cannot be set; the latter is also
  // reported to the user.
  if (!data::openLetterTable(letters_)) return false;
  try {
    letters_.cursor().setOrder(1);  // UPPER(descript)
  } catch (const xbase::Error& e) {
    platform::prompts().error(e.what());
    return false;
  }
  // A zero record number asks for no particular letter to stay current.
  fillList(0);
  return true;
}

void TqVLetters::OfferFilter(bool filterInForce) {
  whatToPrint_.offerFilter(filterInForce);
}

void TqVLetters::fillList(uint32_t keepRecno) {
  // After the refill, the table moves to whatever row the grid made current, so table and grid
  // agree.
  rows_.fill(*LetterGrid, letters_, keepRecno);
  goToRow(LetterGrid->currentRow());
}

void TqVLetters::goToRow(int row) {
  // A zero record number leaves the table where it is.
  if (const uint32_t recno = rows_.recnoAt(row)) letters_.go(recno);
}

QStringList TqVLetters::Letters() const { return rows_.descriptions(); }

void TqVLetters::SetCurrentLetter(int row) { LetterGrid->setCurrentCell(row, 0); }

void TqVLetters::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Buttons are set only on the first showing; after that, each action sets them again itself.
  if (activated_) return;
  activated_ = true;
  SetLetterButtons();
}

void TqVLetters::SetLetterButtons() {
  // The record buttons and the grid need an open table, at least one row and a current record.
  // New, Import, Printer Setup and Ok stay enabled regardless.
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
  // When Store() is false the designer was left without saving, and neither doc nor descriptionOut
  // is touched.
  if (!designer.Store()) return false;
  descriptionOut = designer.Description->text();
  // The edited document comes back through the same RTF round trip, replacing doc's content.
  platform::rtf::readRtf(platform::rtf::writeRtf(*designer.Editor->document()), doc);
  return true;
}

bool TqVLetters::storedLetter(const QTextDocument& doc) {
  // SaveRichText returns a refusal text, which is empty on success.
  const QString over = SaveRichText(letters_, doc);
  if (over.isEmpty()) return true;
  platform::prompts().error(over.toStdString());
  // The pending insert or edit is cancelled, so no half-written row stays in the table.
  letters_.cancel();
  return false;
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
    // An exception of 0 leaves no record out of the clash check, since the new row does not exist
    // yet.
    const std::string named = ownDescription(letters_, storedDescription(description), 0, "saved");
    letters_.insert();
    letters_.setText("DESCRIPT", named);
    if (storedLetter(doc) && postLetter()) break;
    refused = true;
  }
  // After a save the table's current record is the new letter, which the refilled grid keeps
  // selected.
  fillList(letters_.recno());
  SetLetterButtons();
}

void TqVLetters::ModifyLetterClick() {
  if (letters_.recno() == 0) return;
  const uint32_t recno = letters_.recno();
  QTextDocument doc;
  if (!loaded(LoadRichText(letters_, doc))) return;
  QString description = platform::fromFileText(trimmed(letters_.text("DESCRIPT")));
  // This is the same retry loop as for a new letter. The letter's own record is excluded from the
  // clash check, so keeping its description is not a clash.
  while (design(description, doc, false, description)) {
    const std::string named = ownDescription(letters_, storedDescription(description), recno, "saved");
    // Puts the edit on the letter being modified, whatever record the description lookup or a
    // refused attempt left current.
    letters_.go(recno);
    letters_.edit();
    letters_.setText("DESCRIPT", named);
    if (storedLetter(doc) && postLetter()) break;
  }
  fillList(letters_.recno());
  SetLetterButtons();
}

void TqVLetters::DeleteletterClick() {
  if (letters_.recno() == 0) return;
  const std::string d = trimmed(letters_.text("DESCRIPT"));
  // The prompt's default answer is no.
  if (!platform::prompts().ask("DELETE", "Delete \"" + d + "\"?", false)) return;
  letters_.deleteRecord();
  fillList(letters_.recno());
  SetLetterButtons();
}

void TqVLetters::CloneButtonClick() {
  if (letters_.recno() == 0) return;
  const std::string d = trimmed(letters_.text("DESCRIPT"));
  if (!platform::prompts().ask("CLONE", "Clone \"" + d + "\"?", false)) return;
  // The copy is loaded into a document that is never shown.
  QTextDocument hidden;
  if (!loaded(LoadRichText(letters_, hidden))) return;
  // The copy's name comes from cloneDescription and is then made unused. Unlike New and Modify,
  // the user is not told when a number was added.
  const std::string named = freeDescription(letters_, cloneDescription(d));
  letters_.insert();
  letters_.setText("DESCRIPT", named);
  // A refused clone loses nothing: the letter it copies is still there.
  if (storedLetter(hidden)) postLetter();
  fillList(letters_.recno());
  SetLetterButtons();
}

void TqVLetters::ImportLetterClick() {
  QFileDialog chooser(this, QStringLiteral("Import a Letter"), QString(), importFilter());
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  // A cancelled chooser or an empty selection ends the import with nothing said.
  if (platform::runModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  const QString path = chooser.selectedFiles().first();
  QTextDocument doc;
  // A word processor's document takes LibreOffice some seconds, under a busy window that can cancel it.
  const ImportedLetter imported = importLetterFileShowingProgress(this, path, doc);
  if (!imported.ok) {
    platform::prompts().error(imported.message.toStdString());
    return;
  }
  // Named for its file, or for its file and a number when a letter has that
  // name: descriptions name letters (`letters --letter`); the designer's Modify renames it.
  // A letter the code page lacks is stored in its closest form, never as the SUB byte.
  QStringList approximated;
  // completeBaseName keeps every dot but the last, so "Offer.v2.docx" gives "Offer.v2". Characters
  // the code page lacks are replaced by their closest forms and listed in approximated.
  const std::string whole = platform::toFileTextClosest(QFileInfo(path).completeBaseName(), approximated);
  // The cut to the description width counts bytes of the converted name.
  const std::string wanted = whole.substr(0, kDescriptionWidth);
  const std::string named = freeDescription(letters_, wanted);
  letters_.insert();
  letters_.setText("DESCRIPT", named);
  // A refusal has already been reported and the row cancelled. The grid is refilled with no record
  // asked to stay current, and none of the notes below are given.
  if (!storedLetter(doc) || !postLetter()) {
    fillList(0);
    SetLetterButtons();
    return;
  }
  fillList(letters_.recno());
  SetLetterButtons();
  // Every note about the import is collected here and shown in a single message after the letter
  // is stored.
  QStringList told;
  if (!approximated.isEmpty())
    told << QStringLiteral("The file's name has letters LETTER.DBF cannot hold; its description keeps their closest "
                           "forms (%1).")
                .arg(approximated.join(QStringLiteral(", ")));
  if (whole.size() > std::size_t(kDescriptionWidth))
    told << QStringLiteral("The file's name is longer than the %1 characters a description may have; the letter's "
                           "description keeps the first %1.")
                .arg(kDescriptionWidth);
  std::string trimmedWanted = wanted;
  while (!trimmedWanted.empty() && trimmedWanted.back() == ' ') trimmedWanted.pop_back();
  // The trimmed text is compared, as in ownDescription, so trailing blanks cut from the name never
  // count as a renaming.
  if (named != trimmedWanted)
    told << QStringLiteral("A letter \"%1\" already exists: the letter was imported as \"%2\".")
                .arg(platform::fromFileText(trimmedWanted), platform::fromFileText(named));
  // toldInWindow adds whatever the import itself has to report.
  if (const QString more = imported.toldInWindow(); !more.isEmpty()) told << more;
  if (!told.isEmpty()) platform::prompts().info(told.join(QLatin1Char(' ')).toStdString());
}

void TqVLetters::PrintNowClick() {
  if (letters_.recno() == 0) return;
  // A letter that cannot be printed is said before anything is asked.
  QTextDocument letter;
  QString leftOut;
  // Both checks must pass before anything is asked. leftOut collects what the letter holds that
  // will not be printed.
  if (!loaded(unreadableLetter(letters_)) || !loaded(LoadRichText(letters_, letter, &leftOut))) return;
  // Said before it prints, as the import says it: what will be missing from every letter.
  if (!leftOut.isEmpty())
    platform::prompts().info("The letter \"" + trimmed(letters_.text("DESCRIPT")) + "\": " + leftOut.toStdString());
  QString pdfFile;
  const QString name = print::proposedPdfName(platform::fromFileText(trimmed(letters_.text("DESCRIPT"))),
                                              QStringLiteral("letters"));
  // Cancelling the destination choice prints nothing.
  if (!print::chooseWhereToPrint(this, pdfFile, name)) return;
  // The run frame chooses the records ("Records matching filter" and "Only
  // current record" keep the filter in force) and puts the filter and the
  // record back when the run is over.
  LetterJobRequest request;
  request.addresses = &addresses_;
  // The request points at this function's local document, so runLetterJob has to be finished with
  // it before it returns.
  request.letter = &letter;
  request.pdfName = name;
  request.copies = Copies->value();
  request.records = whatToPrint_.choice();
  request.startFromCurrent = cbStartFromCurrent->isChecked();
  request.pdfFile = pdfFile;
  request.parent = this;
  runLetterJob(request);
}

void TqVLetters::PreviewButtonClick() {
  if (letters_.recno() == 0) return;
  QTextDocument letter;
  if (!loaded(LoadRichText(letters_, letter))) return;
  LetterJobRequest request;
  request.addresses = &addresses_;
  request.letter = &letter;
  // Preview sets no copies, record choice or PDF file, so the request keeps its defaults for
  // those.
  request.printing = false;
  request.parent = this;
  runLetterJob(request);
}

void TqVLetters::PrinterSetupClick() {
  QTextDocument letter;
  // With no current letter, or when loading fails, the layout comes from an empty document.
  if (letters_.recno() != 0) LoadRichText(letters_, letter);
  const platform::rtf::PageLayout l = platform::rtf::sanitised(platform::rtf::pageLayoutOf(letter));
  // Layout sizes are in twips, 1440 to the inch, so 12240 by 15840 gives 8.5 by 11 inches.
  QSizeF paper(l.paperWidth / 1440.0, l.paperHeight / 1440.0);
  bool landscape = false;
  print::showPrinterSetup(paper, landscape, this);
  // The label shows whatever printer the setup dialog left current.
  PrinterLabel->setText(print::currentPrinter());
}

}  // namespace letters
