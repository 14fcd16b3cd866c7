/*
 * Builds the Print Envelope dialog and runs it over two tables: the address data set it is given
 * and the envelope layout table it opens itself. Moving to a grid row calls loadCurrentRow, which
 * reads that row into row_, and then drawPicture, which loads the row's layout file into the small
 * panel and sets pictureProblem_ when the file fails to load; updateButtons keeps Print and
 * Preview off while pictureProblem_ is set. New sets newLayout_ and hands over to
 * ModifyButtonClick, and both go through the same designer-and-save loop. That loop writes the
 * layout file before the table row. Print and Preview copy row_ and the settings into a request
 * for runEnvelopeJob.
 */
#include "qv_envelopes.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "choose_envelope_layout.h"
#include "envelope_design_screen.h"
#include "envelope_printer.h"
#include "envelope_run.h"
#include "new_envelope.h"
#include "data/return_address.h"
#include "data/system_files.h"
#include "design/data_set_records.h"
#include "design/forms/return_address_form.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "platform/typed_text.h"
#include "print_run/calibrate_dialog.h"
#include "print_run/layout_files.h"
#include "print_run/printer_setup_dialog.h"
#include "xbase/error.h"
#include "xbase/file.h"

namespace envelopes {

namespace {

// The scale the picture panel gets after its layout is loaded; drawPicture sizes and loads the
// panel at scale 1 first.
constexpr double kPictureScale = 0.3;

// The hourglass while a step prepares.
struct Hourglass {
  // The wait cursor stays up only while an Hourglass lives, and it is restored when the object
  // leaves scope, including scope left by a return or an exception.
  Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// The layout file a BINARY value names, or "" when it names none that exists.
std::string existingLayout(const std::string& binary) {
  // An empty BINARY names no file, so no path is built from it.
  if (binary.empty()) return {};
  const std::string path = print_run::layoutFilePath(print_run::LayoutKind::Envelope, binary);
  return xbase::fileExists(path) ? path : std::string();
}

// Copies a file in blocks of 2048 bytes; false when it could not be read or written whole.
bool copyFile(const std::string& from, const std::string& to) {
  // The loop stops once a read fails; the last, partial block is still written using gcount. A
  // 5000-byte file is read as 2048, 2048 and 904 bytes, and the short read sets eof. The function
  // returns true only when reading ended at end of file, not on an error, and the output stream is
  // still good.
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!in || !out) return false;
  char block[2048];
  while (in) {
    in.read(block, sizeof block);
    out.write(block, in.gcount());
  }
  out.flush();
  return in.eof() && bool(out);
}

// Truncates rather than rounds. With 96 pixels per inch, 0.26 inch gives 24.96 and is kept as 24.
int pixels(double inches) { return int(std::trunc(inches * design::PixelsPerInch())); }

}  // namespace

// Builds the widgets from top to bottom, then wires the signals. The button helper turns off
// autoDefault so that Enter does not press whichever button has focus; only Print is the default
// button.
TQVEnvelopes::TQVEnvelopes(data::DataSet& addresses, QWidget* parent) : QDialog(parent), addresses_(addresses) {
  setObjectName(QStringLiteral("TQVEnvelopes"));
  setWindowTitle(QStringLiteral("Print Envelope"));
  auto* layout = new QVBoxLayout(this);
  auto button = [&](const char* name, const char* caption, QBoxLayout* to) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    to->addWidget(b);
    return b;
  };

  // Upper half: the layouts and the picture of the current one.
  auto* upper = new QHBoxLayout;
  auto* listSide = new QVBoxLayout;
  auto* listCaption = new QLabel(QStringLiteral("&Select Envelope Setup"), this);
  listSide->addWidget(listCaption);
  EnvelopeGrid = new QTableWidget(0, 1, this);
  EnvelopeGrid->setObjectName(QStringLiteral("EnvelopeGrid"));
  listCaption->setBuddy(EnvelopeGrid);
  EnvelopeGrid->setHorizontalHeaderLabels({QStringLiteral("Description")});
  EnvelopeGrid->horizontalHeader()->setStretchLastSection(true);
  EnvelopeGrid->verticalHeader()->hide();
  // Rows are one text line tall plus 6 pixels of padding.
  EnvelopeGrid->verticalHeader()->setDefaultSectionSize(EnvelopeGrid->fontMetrics().height() + 6);
  EnvelopeGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  EnvelopeGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  EnvelopeGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  EnvelopeGrid->setMinimumSize(260, 200);
  listSide->addWidget(EnvelopeGrid);
  upper->addLayout(listSide, 1);
  auto* listButtons = new QVBoxLayout;
  // A gap as tall as the list caption lines up the first button with the top of the grid.
  listButtons->addSpacing(listCaption->sizeHint().height());
  ModifyButton = button("ModifyButton", "Modify", listButtons);
  NewButton = button("NewButton", "New", listButtons);
  DeleteButton = button("DeleteButton", "Delete", listButtons);
  CloneButton = button("CloneButton", "Clone", listButtons);
  listButtons->addSpacing(12);
  ReturnAddressButton = button("ReturnAddressButton", "Return &Address...", listButtons);
  ReturnAddressButton->setToolTip(QStringLiteral("The sender's address every envelope prints"));
  listButtons->addStretch();
  upper->addLayout(listButtons);
  // The picture: a disabled envelope panel at 30 %, on grey so that the white envelope shows.
  pictureHolder_ = new QWidget(this);
  pictureHolder_->setObjectName(QStringLiteral("PictureHolder"));
  pictureHolder_->setStyleSheet(QStringLiteral("#PictureHolder { background: #c8ccd0; }"));
  pictureHolder_->setFixedSize(420, 300);
  PicturePanel = new design::TEnvelopePanel(nullptr, pictureHolder_);
  PicturePanel->setObjectName(QStringLiteral("PicturePanel"));
  PicturePanel->SetShape(design::LabelShape::Rectangle);
  PicturePanel->SetDrawOutline(true);
  // Disabled so that the picture takes no clicks or keys; it only shows the layout.
  PicturePanel->setEnabled(false);
  PictureMessage = new QLabel(pictureHolder_);
  PictureMessage->setObjectName(QStringLiteral("PictureMessage"));
  // The message covers the picture area with a 16-pixel inset on each side.
  PictureMessage->setGeometry(pictureHolder_->rect().adjusted(16, 16, -16, -16));
  PictureMessage->setAlignment(Qt::AlignCenter);
  PictureMessage->setWordWrap(true);
  PictureMessage->setStyleSheet(QStringLiteral("QLabel { background: white; color: #a00000; padding: 8px; }"));
  PictureMessage->hide();
  upper->addWidget(pictureHolder_, 0, Qt::AlignTop);
  layout->addLayout(upper);

  // Lower half: the current record and what to print.
  auto* lower = new QHBoxLayout;
  CurrentRecordBox = new QGroupBox(QStringLiteral("Current Record"), this);
  CurrentRecordBox->setObjectName(QStringLiteral("CurrentRecordBox"));
  auto* record = new QGridLayout(CurrentRecordBox);
  auto value = [&](const char* name, const char* caption, int row, int column) {
    record->addWidget(new QLabel(QString::fromLatin1(caption), CurrentRecordBox), row, column);
    auto* v = new QLabel(CurrentRecordBox);
    v->setObjectName(QString::fromLatin1(name));
    v->setFrameShape(QFrame::StyledPanel);
    v->setMinimumWidth(150);
    record->addWidget(v, row, column + 1);
    return v;
  };
  FirstText = value("FirstText", "First", 0, 0);
  LastText = value("LastText", "Last", 0, 2);
  OrgText = value("OrgText", "Org", 1, 0);
  CityText = value("CityText", "City", 1, 2);
  auto* navigator = new QHBoxLayout;
  FirstRecordButton = button("FirstRecordButton", "|<", navigator);
  PriorRecordButton = button("PriorRecordButton", "<", navigator);
  NextRecordButton = button("NextRecordButton", ">", navigator);
  LastRecordButton = button("LastRecordButton", ">|", navigator);
  FirstRecordButton->setToolTip(QStringLiteral("First record"));
  PriorRecordButton->setToolTip(QStringLiteral("Previous record"));
  NextRecordButton->setToolTip(QStringLiteral("Next record"));
  LastRecordButton->setToolTip(QStringLiteral("Last record"));
  for (QPushButton* b : {FirstRecordButton, PriorRecordButton, NextRecordButton, LastRecordButton})
    b->setMaximumWidth(40);
  navigator->addStretch();
  record->addLayout(navigator, 2, 0, 1, 4);
  lower->addWidget(CurrentRecordBox, 1);
  // The fields below point at the widgets this struct created; the struct also keeps the record
  // choice that run reads.
  whatToPrint_ = print_run::WhatToPrint::make(this, print_run::PrintKind::Envelopes);
  WhatToPrintBox = whatToPrint_.box;
  rbQAll = whatToPrint_.all;
  rbQFilter = whatToPrint_.filter;
  rbQCurrent = whatToPrint_.current;
  cbStartFromCurrent = whatToPrint_.startFromCurrent;
  lower->addWidget(WhatToPrintBox);
  layout->addLayout(lower);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  PrintButton = button("PrintButton", "&Print", bottom);
  PreviewButton = button("PreviewButton", "Pre&view", bottom);
  PrinterSetupButton = button("PrinterSetupButton", "Printer Setup", bottom);
  CalibrateButton = button("CalibrateButton", "Calibrate...", bottom);
  CalibrateButton->setToolTip(QStringLiteral("Measure how far the printer places its pages off"));
  OkButton = button("OkButton", "Ok", bottom);
  PrintButton->setDefault(true);
  layout->addLayout(bottom);

  // The picture panel reads its data values for the current address record through this wrapper.
  records_ = std::make_unique<design::DataSetRecords>(addresses_);
  PicturePanel->SetDataSet(records_.get());

  // loadCurrentRow must come first, because drawPicture reads the row_ it fills.
  connect(EnvelopeGrid, &QTableWidget::currentCellChanged, this, [this] {
    loadCurrentRow();
    drawPicture();
  });
  connect(EnvelopeGrid, &QTableWidget::cellDoubleClicked, this, [this] { ModifyButtonClick(); });
  connect(ModifyButton, &QPushButton::clicked, this, &TQVEnvelopes::ModifyButtonClick);
  connect(NewButton, &QPushButton::clicked, this, &TQVEnvelopes::NewButtonClick);
  connect(DeleteButton, &QPushButton::clicked, this, &TQVEnvelopes::DeleteButtonClick);
  connect(CloneButton, &QPushButton::clicked, this, &TQVEnvelopes::CloneButtonClick);
  connect(ReturnAddressButton, &QPushButton::clicked, this, &TQVEnvelopes::ReturnAddressButtonClick);
  connect(PrintButton, &QPushButton::clicked, this, &TQVEnvelopes::PrintButtonClick);
  connect(PreviewButton, &QPushButton::clicked, this, &TQVEnvelopes::PreviewButtonClick);
  connect(PrinterSetupButton, &QPushButton::clicked, this, &TQVEnvelopes::PrinterSetupButtonClick);
  connect(CalibrateButton, &QPushButton::clicked, this, &TQVEnvelopes::CalibrateButtonClick);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  // Makes a slot that applies a DataSet step, given as a member pointer, and then refreshes the
  // record display. Nothing happens while the address set is closed, and the step's result is
  // ignored.
  auto move = [this](bool (data::DataSet::*step)()) {
    return [this, step] {
      if (!addresses_.active()) return;
      (addresses_.*step)();
      RecordMoved();
    };
  };
  connect(FirstRecordButton, &QPushButton::clicked, this, move(&data::DataSet::first));
  connect(LastRecordButton, &QPushButton::clicked, this, move(&data::DataSet::last));
  connect(PriorRecordButton, &QPushButton::clicked, this, [this] {
    if (!addresses_.active()) return;
    // When prior() reports false, first() is called, so the cursor ends on the first record; Next
    // below uses last() in the same way.
    if (!addresses_.prior()) addresses_.first();
    RecordMoved();
  });
  connect(NextRecordButton, &QPushButton::clicked, this, [this] {
    if (!addresses_.active()) return;
    if (!addresses_.next()) addresses_.last();
    RecordMoved();
  });
}

TQVEnvelopes::~TQVEnvelopes() {
  // records_ is destroyed right after this body, and the panel, a child widget, is destroyed later
  // by the QDialog base. Detaching here means the panel never holds a pointer to a destroyed
  // wrapper.
  PicturePanel->SetDataSet(nullptr);
}

void TQVEnvelopes::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow sets shown_, so it runs on the first show only, or never here if it was already
  // called before the dialog was shown.
  if (!shown_) FormShow();
}

bool TQVEnvelopes::OpenLayouts() {
  if (!data::openEnvelopeTable(envelopes_)) return false;
  try {
    // Table errors from setting the order or moving to the first row are shown, and false is
    // returned; a failure to open the table returns false straight away.
    envelopes_.cursor().setOrder(1);
    envelopes_.first();
  } catch (const xbase::Error& e) {
    platform::prompts().error(e.what());
    return false;
  }
  return true;
}

void TQVEnvelopes::OfferFilter(bool filterInForce) { whatToPrint_.offerFilter(filterInForce); }

void TQVEnvelopes::FormShow() {
  shown_ = true;
  data::Settings settings;
  feed_ = readFeedSettings(settings);
  loadEnvelopePrinter(settings, printer_);
  showRecord();
  // Keeps the table's current record selected when the table is open; otherwise 0 is passed.
  fillList(envelopes_.active() ? envelopes_.recno() : 0);
  drawPicture();
}

void TQVEnvelopes::fillList(uint32_t keepRecno) {
  rows_.fill(*EnvelopeGrid, envelopes_, keepRecno);
  loadCurrentRow();
  updateButtons();
}

QStringList TQVEnvelopes::Layouts() const {
  return rows_.descriptions();
}

void TQVEnvelopes::SetCurrentLayout(int row) { EnvelopeGrid->setCurrentCell(row, 0); }

void TQVEnvelopes::loadCurrentRow() {
  const uint32_t recno = rows_.recnoAt(EnvelopeGrid->currentRow());
  // recno 0 means the grid has no current row, for example when it is empty. row_ then becomes a
  // default #10 entry with no layout file.
  if (!recno) {
    // A table without rows: a #10 envelope.
    row_ = EnvelopeRow{"Envelope #10", kDefaultEnvelopeCode, {}};
    return;
  }
  envelopes_.go(recno);
  row_ = readEnvelopeRow(envelopes_);
}

void TQVEnvelopes::updateButtons() {
  // The grid itself is disabled while it has no rows or no current row.
  const bool any = !rows_.empty() && EnvelopeGrid->currentRow() >= 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ModifyButton, CloneButton, DeleteButton, EnvelopeGrid})
    w->setEnabled(any);
  // A layout that cannot be read would print nothing.
  for (QWidget* w : std::initializer_list<QWidget*>{PrintButton, PreviewButton})
    w->setEnabled(any && pictureProblem_.empty());
}

void TQVEnvelopes::drawPicture() {
  design::TEnvelopePanel& p = *PicturePanel;
  // The scale is reset to 1 before clearing and resizing, so that the size and the loaded layout
  // are at zoom 1; the 0.3 scale is applied only after loading.
  p.SetScale(1.0f);
  p.DeleteAll();
  pictureProblem_.clear();
  PictureMessage->hide();
  const auto size = envelopeSize(row_.number);
  // Because pictureProblem_ was just cleared, updateButtons here decides Print and Preview only on
  // whether a row is current.
  if (rows_.empty() || !size) {
    // No layout, or one of no known size: no envelope to show.
    p.hide();
    updateButtons();
    return;
  }
  p.resize(envelopePixels(size->width, size->height));
  p.SetShape(design::LabelShape::Rectangle);
  // A missing file loads nothing, and the empty envelope is shown with no problem recorded.
  if (const std::string file = existingLayout(row_.binary); !file.empty()) {
    try {
      p.LoadFromFile(file);
    } catch (const std::exception& e) {
      // Said where the picture would be, not in a box: the list may be
      // scrolled through many rows.
      p.DeleteAll();
      p.hide();
      pictureProblem_ = print_run::damagedLayoutMessage("envelope", platform::fromFileText(row_.descript).toStdString(),
                                                        file, e.what());
      QString shown = QString::fromStdString(pictureProblem_) +
                      QStringLiteral("\n\nPrint and Preview stay off until the layout is designed again: Modify "
                                     "starts a new design for it from what could be read, saved to a new file.");
      // Long paths may wrap at their separators.
      shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
      PictureMessage->setText(shown);
      PictureMessage->show();
      updateButtons();
      return;
    }
  }
  updateButtons();
  p.SetScale(float(kPictureScale));
  p.RefreshDataValues();
  // Centred in the grey holder. The offset goes negative when the scaled envelope is larger than
  // the 420x300 holder.
  p.move((pictureHolder_->width() - p.width()) / 2, (pictureHolder_->height() - p.height()) / 2);
  p.show();
  p.update();
}

void TQVEnvelopes::showRecord() {
  auto text = [this](const char* field) {
    // Gives an empty string when the address set is closed, is past its last record, or lacks the
    // field.
    if (!addresses_.active() || addresses_.eof() || addresses_.fieldIndex(field) < 0) return QString();
    return platform::fromFileText(addresses_.text(field)).trimmed();
  };
  FirstText->setText(text("FNAME"));
  LastText->setText(text("LNAME"));
  OrgText->setText(text("ORG"));
  CityText->setText(text("CITY"));
}

void TQVEnvelopes::RecordMoved() {
  showRecord();
  PicturePanel->RefreshDataValues();
  PicturePanel->update();
}

print_run::PrinterSettings TQVEnvelopes::runPrinter(int code) const {
  // Works on a copy, so the stored printer settings keep their own paper and orientation.
  print_run::PrinterSettings page = printer_;
  page.selectPaperCode(code);
  page.setLandscape(feed_.landscape);
  return page;
}

void TQVEnvelopes::showPrinterAreas(design::TEnvelopePanel& panel, int code) const {
  const print_run::PrinterSettings page = runPrinter(code);
  const QMarginsF margins = page.unprintable();
  // The unprintable margins and the page size are passed through pixels(), which takes inches, and
  // become the panel's truncated pixel values.
  panel.MarginLeft = pixels(margins.left());
  panel.MarginTop = pixels(margins.top());
  panel.MarginRight = pixels(margins.right());
  panel.MarginBottom = pixels(margins.bottom());
  panel.PageWidth = pixels(page.page().width());
  panel.PageHeight = pixels(page.page().height());
}

void TQVEnvelopes::NewButtonClick() {
  // The size dialog starts from the current row's envelope number; cancelling it leaves everything
  // unchanged.
  const auto chosen = chooseEnvelopeSize(row_.number, this);
  if (!chosen) return;
  // The first envelope of a user who never gave a return address asks for it.
  if (data::printedReturnAddress(data::readReturnAddress(data::Settings())).empty()) design::editReturnAddress(this);
  // ModifyButtonClick reads newLayout_ to create a row and a file name instead of loading row_'s
  // layout.
  newLayout_ = true;
  row_.number = *chosen;
  ModifyButtonClick();
}

void TQVEnvelopes::ModifyButtonClick() {
  // With the layout table closed there is nothing to save into, so neither New nor Modify
  // proceeds.
  if (!envelopes_.active()) return;
  if (!newLayout_ && rows_.empty()) return;
  // Re-reads the grid's current row, so that an edit starts from what the table holds.
  if (!newLayout_) loadCurrentRow();
  EnvelopeRow edited = row_;
  // A size in no table gives no panel to design on: one is chosen first.
  if (!envelopeSize(edited.number)) {
    platform::prompts().info(unknownSizeMessage(edited.number) + "\r\nChoose its size now.");
    const auto chosen = chooseEnvelopeSize(edited.number, this);
    if (!chosen) return;
    edited.number = *chosen;
  }
  // The designer is built inside this block, so the wait cursor is gone before the designer is
  // shown.
  std::unique_ptr<TEnvelopeDesignScreen> designer;
  {
    Hourglass wait;
    designer = std::make_unique<TEnvelopeDesignScreen>(this);
    designer->SetAddresses(&addresses_);
    design::TEnvelopePanel* panel = designer->EnvelopePanel();
    // The callback captures this; the designer is destroyed near the end of this method, before
    // the dialog can be.
    designer->ShowPrinterAreas = [this](design::TEnvelopePanel& p, int code) { showPrinterAreas(p, code); };
    panel->DeleteAll();
    if (newLayout_) {
      designer->SetDescription("<New envelope>");
      // May be empty when no free name is left; the save below checks for that and refuses.
      edited.binary = print_run::nextLayoutFileName(print_run::LayoutKind::Envelope);
      designer->SetNewLayout(true);
    } else {
      designer->SetDescription(platform::fromFileText(edited.descript).toStdString());
      designer->SetLayoutName(platform::fromFileText(edited.descript));
      bool loaded = false;
      if (const std::string file = existingLayout(edited.binary); !file.empty()) {
        try {
          panel->LoadFromFile(file);
          loaded = true;
        } catch (const std::exception& e) {
          // What could be read stays; a save goes to a new file and the damaged one is left as it is.
          platform::prompts().error(print_run::damagedLayoutMessage("envelope", platform::fromFileText(edited.descript).toStdString(), file, e.what()));
        }
      }
      // A missing or damaged file gets a fresh name, so a later save never overwrites the damaged
      // file.
      if (!loaded) edited.binary = print_run::nextLayoutFileName(print_run::LayoutKind::Envelope);
    }
    panel->RefreshDataValues();
    designer->SetSizeCode(edited.number);
  }
  // The record to select afterwards when nothing is saved, or when a post leaves recno at 0.
  const uint32_t keep = envelopes_.recno();
  uint32_t saved = keep;
  // A save the disk refuses opens the designer again with the work in it,
  // so that it can be saved once there is room (or closed on purpose).
  while (platform::runModal(*designer) == QDialog::Accepted) {
    // The description is converted to the table's text form, and sayClosestForm reports any
    // characters that had to be changed.
    const platform::TypedText description = platform::typedForFile(QString::fromStdString(designer->Description()));
    edited.descript = description.bytes;
    platform::sayClosestForm(QStringLiteral("The description"), description.changes);
    edited.number = designer->SizeCode();
    try {
      if (edited.binary.empty()) throw std::runtime_error("There is no free envelope layout file name left in the sysdata directory");
      // The file first: a row never names a layout that was not written.
      designer->EnvelopePanel()->ClearDataValues();
      designer->EnvelopePanel()->SaveToFile(print_run::layoutFilePath(print_run::LayoutKind::Envelope, edited.binary));
      // A new layout inserts a row; otherwise the current record is edited, which loadCurrentRow
      // placed the cursor on.
      if (newLayout_) envelopes_.insert();
      else envelopes_.edit();
      writeEnvelopeRow(envelopes_, edited);
      if (envelopes_.post()) {
        // A post that reports success but leaves recno at 0 falls back to the record that was
        // current before.
        saved = envelopes_.recno() ? envelopes_.recno() : keep;
        break;
      }
      envelopes_.cancel();
    } catch (const std::exception& e) {
      // Drops a pending insert or edit, so that the table is back in Browse state before the
      // designer reopens.
      if (envelopes_.state() != data::DataSet::State::Browse) envelopes_.cancel();
      platform::prompts().error(e.what());
    }
    // Shown again as it was being designed.
    designer->EnvelopePanel()->RefreshDataValues();
  }
  designer.reset();
  newLayout_ = false;
  // Selects the saved record, or the earlier one when nothing was saved.
  fillList(saved);
  drawPicture();
}

void TQVEnvelopes::DeleteButtonClick() {
  if (rows_.empty() || EnvelopeGrid->currentRow() < 0) return;
  loadCurrentRow();
  const EnvelopeRow row = row_;
  const std::string shown = platform::fromFileText(row.descript).toStdString();
  // The answer defaults to no. The row is deleted before its file, so a failed delete leaves both
  // the row and the file in place.
  if (!platform::prompts().ask("DELETE", "Delete \"" + shown + "\"?", false)) return;
  try {
    envelopes_.deleteRecord();
  } catch (const std::exception& e) {
    platform::prompts().error(e.what());
    return;
  }
  if (const std::string file = existingLayout(row.binary); !file.empty()) std::remove(file.c_str());
  // Selects whichever record the table is on after the delete.
  fillList(envelopes_.recno());
  drawPicture();
}

void TQVEnvelopes::CloneButtonClick() {
  if (rows_.empty() || EnvelopeGrid->currentRow() < 0) return;
  loadCurrentRow();
  const EnvelopeRow old = row_;
  const std::string shown = platform::fromFileText(old.descript).toStdString();
  if (!platform::prompts().ask("CLONE", "Clone \"" + shown + "\"?", false)) return;
  Hourglass wait;
  // The clone copies the description with a prefix and the envelope number; it gets a file name
  // only if there is a file to copy.
  EnvelopeRow clone{"Clone of " + old.descript, old.number, {}};
  // A layout whose file is missing has nothing to copy; its clone names no
  // file either, so that two clones never share a name no file holds yet.
  if (const std::string file = existingLayout(old.binary); !file.empty()) {
    clone.binary = print_run::nextLayoutFileName(print_run::LayoutKind::Envelope);
    // An empty name or a failed copy removes any partly written copy and stops before any row is
    // added.
    if (clone.binary.empty() || !copyFile(file, print_run::layoutFilePath(print_run::LayoutKind::Envelope, clone.binary))) {
      if (!clone.binary.empty()) std::remove(print_run::layoutFilePath(print_run::LayoutKind::Envelope, clone.binary).c_str());
      platform::prompts().error("Unable to copy " + file);
      return;
    }
  }
  try {
    envelopes_.insert();
    writeEnvelopeRow(envelopes_, clone);
    // An exception from insert, write or post cancels the pending row and removes the copied file.
    if (!envelopes_.post()) envelopes_.cancel();
  } catch (const std::exception& e) {
    if (envelopes_.state() != data::DataSet::State::Browse) envelopes_.cancel();
    if (!clone.binary.empty()) std::remove(print_run::layoutFilePath(print_run::LayoutKind::Envelope, clone.binary).c_str());
    platform::prompts().error(e.what());
  }
  fillList(envelopes_.recno());
  drawPicture();
}

void TQVEnvelopes::ReturnAddressButtonClick() {
  // Redraws only when the editor reports true.
  if (design::editReturnAddress(this)) drawPicture();
}

void TQVEnvelopes::run(bool printing) {
  // Repeats the button conditions, so that a call while Print and Preview are off does nothing.
  if (rows_.empty() || EnvelopeGrid->currentRow() < 0 || !pictureProblem_.empty()) return;
  // The request is built from the grid's current row as the table holds it now, not from a row_
  // that New may have changed.
  loadCurrentRow();
  EnvelopeJobRequest request;
  request.addresses = &addresses_;
  request.sizeCode = row_.number;
  request.binary = row_.binary;
  request.descript = row_.descript;
  request.records = whatToPrint_.choice();
  request.startFromCurrent = cbStartFromCurrent->isChecked();
  request.printing = printing;
  request.feed = &feed_;
  request.printer = &printer_;
  request.parent = this;
  runEnvelopeJob(request);
  // The fields are read again after the run, so that they show the address set's current record.
  showRecord();
  // A file found damaged (or mended) by the run shows so at once.
  drawPicture();
}

void TQVEnvelopes::PrintButtonClick() { run(true); }

void TQVEnvelopes::PreviewButtonClick() { run(false); }

void TQVEnvelopes::CalibrateButtonClick() {
  // The printer envelopes go to, the sheet on the page an envelope run asks for.
  const print_run::PrinterSettings page = runPrinter(row_.number);
  print_run::TCalibrateDialog dialog(page.printer(), page.page(), this);
  platform::runModal(dialog);
}

void TQVEnvelopes::PrinterSetupButtonClick() {
  // The settings are saved only when the setup dialog reports a change, together with the feed
  // settings read at first show.
  if (!print_run::runPrinterSetup(printer_, this)) return;
  data::Settings settings;
  saveEnvelopeSettings(settings, feed_, printer_);
}

}  // namespace envelopes
