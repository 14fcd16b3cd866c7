/*
 * Runs the letter print once, the first time this status dialog is shown, and reports progress
 * page by page. showEvent queues FormActivate through a zero-delay timer, so the dialog is on
 * screen before the blocking run starts. FormActivate opens a LetterDevice, builds a PageTarget
 * and a LetterRun, and hands both to runLetters, which calls afterRecord after each record.
 * Cancel, Esc and the close box share state_ with that loop: while the run is Running they only
 * mark CancelRequested, and afterRecord answers the request between records. When the run ends,
 * the button reads OK and a click accepts.
 */
#include "letter_print_form.h"

#include <QApplication>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "letter_device.h"
#include "letter_print.h"
#include "merge.h"
#include "data/data_set.h"
#include "platform/prompts.h"

namespace letters {

TLetterPrint::TLetterPrint(int copies, bool onlyCurrent, const QTextDocument& letter, data::DataSet& records,
                           QWidget* parent)
    : QDialog(parent), copies_(copies), onlyCurrent_(onlyCurrent), letter_(letter), records_(records) {
  setObjectName(QStringLiteral("TLetterPrint"));
  setWindowTitle(QStringLiteral("Print Status Screen"));
  auto* layout = new QVBoxLayout(this);
  StatusLine = new QLabel(this);
  StatusLine->setObjectName(QStringLiteral("StatusLine"));
  StatusLine->setMinimumWidth(280);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  layout->addWidget(StatusLine);
  layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
  connect(CancelButton, &QPushButton::clicked, this, &TLetterPrint::CancelButtonClick);
}

TLetterPrint::~TLetterPrint() = default;

void TLetterPrint::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // activated_ stops a later show, after the dialog was hidden, from starting a second run.
  if (activated_) return;
  activated_ = true;
  // The zero delay lets FormActivate run from the event loop after the show has finished, so the
  // dialog is painted before the loop takes over.
  QTimer::singleShot(0, this, &TLetterPrint::FormActivate);
}

void TLetterPrint::reject() {
  // While a run is in progress, Esc and the close box act as Cancel, so the dialog cannot close
  // under the running loop.
  if (state_ == State::Running || state_ == State::CancelRequested) {
    CancelButtonClick();
    return;
  }
  QDialog::reject();
}

void TLetterPrint::CancelButtonClick() {
  if (state_ == State::Running) {
    state_ = State::CancelRequested;  // answered after the record in hand
    return;
  }
  // A second click before afterRecord has asked does nothing, and the pending request stays.
  if (state_ == State::CancelRequested) return;
  accept();
}

bool TLetterPrint::afterRecord(int pageCounter) {
  pageCounter_ = pageCounter;
  StatusLine->setText(QStringLiteral("Printing page ") + QString::number(pageCounter));
  // The run blocks the event loop, so this is where the label repaints and a Cancel click gets
  // delivered.
  QApplication::processEvents();
  if (state_ == State::CancelRequested) {
    if (platform::prompts().ask("Print Status Screen", "Cancel print job?", false)) {
      state_ = State::Cancelled;
      device_->abort();
      // Returning false tells the record loop to stop; abort is called on the device first.
      return false;
    }
    // Answering no drops the request and the run goes on.
    state_ = State::Running;
  }
  return true;
}

void TLetterPrint::FormActivate() {
  QApplication::processEvents();
  state_ = State::Running;
  const platform::rtf::PageLayout page = platform::rtf::sanitised(platform::rtf::pageLayoutOf(letter_));
  device_ = LetterDevice::open(page, this, pdfFile_);
  bool failed = false;  // what was printed is not all there is: never "Completed"
  if (device_) {
    PageTarget target;
    target.painter = &device_->painter();
    target.newPage = [this] { device_->newPage(); };
    target.rect = DeterminePrinterBounds(page, device_->dpiX(), device_->dpiY(), device_->offsetX(),
                                         device_->offsetY());
    LetterRun run;
    run.letter = &letter_;
    run.records = &records_;
    run.copies = copies_;
    run.onlyCurrent = onlyCurrent_;
    run.today = today();
    run.afterRecord = [this](int counter) { return afterRecord(counter); };
    try {
      runLetters(run, target);
    } catch (const std::exception& e) {
      // An error stops the loop; a printer prints what it was given, a PDF
      // half written is dropped.
      platform::prompts().error(e.what());
      failed = true;
      device_->stopOnError();
    }
    pageCounter_ = target.pageCounter;
    // end() is asked only when the run was neither cancelled nor stopped by an error; false means
    // the output could not be finished.
    if (state_ != State::Cancelled && !failed && !device_->end()) {
      platform::prompts().error("The letters could not be written whole (is the disk full?); nothing was kept.");
      failed = true;
    }
  } else {
    state_ = State::Cancelled;  // no printer or no file: nothing was printed
  }
  const bool cancelled = state_ == State::Cancelled;
  // Running and CancelRequested both end as Finished; a failure shows only in the status text.
  state_ = cancelled ? State::Cancelled : State::Finished;
  CancelButton->setText(QStringLiteral("OK"));
  StatusLine->setText(cancelled ? QStringLiteral("Letter Print Canceled!")
                     : failed  ? QStringLiteral("Letter Print Failed!")
                               : QStringLiteral("Letter Print Completed!"));
}

}  // namespace letters
