/*
 * Counts how often each ZIP code occurs among the data set's records as soon as the window is
 * first shown, then offers a printed or previewed report of the result. DoTheSort runs the count
 * as a cancellable task in order 0 and then puts the user's order and record back. It sets
 * finished_ only on success, and report() counts again while that flag is unset. A failed or
 * cancelled count closes the window by rejecting it.
 */
#include "count_zip_window.h"

#include <QHBoxLayout>
#include <QTimer>

#include "print/printers.h"
#include "platform/prompts.h"
#include "print_run/printer_setup_dialog.h"
#include "xbase/error.h"
#include "zip_count.h"
#include "window_width.h"
#include "zip_report.h"

namespace maintenance {

TCountZipCodes::TCountZipCodes(data::DataSet& dataSet, QWidget* parent)
    : platform::TaskWindow(parent), dataSet_(dataSet) {
  setObjectName(QStringLiteral("TCountZipCodes"));
  setWindowTitle(QStringLiteral("Count Zip Codes"));
  setCancelQuestion("CANCEL", "Cancel Count?", false);
  TopLabel = new QLabel(QStringLiteral("Counting the number of occurrences of each zip code:"), this);
  TopLabel->setObjectName(QStringLiteral("TopLabel"));
  rows()->insertWidget(0, TopLabel);
  // The button row stays hidden while the count runs, and DoTheSort shows it once the count ends.
  ButtonBar = new QWidget(this);
  auto* bar = new QHBoxLayout(ButtonBar);
  bar->setContentsMargins(0, 0, 0, 0);
  auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, ButtonBar);
    b->setObjectName(QString::fromLatin1(name));
    bar->addWidget(b);
    return b;
  };
  PrintButton = button("PrintButton", QStringLiteral("Print"));
  PreviewButton = button("PreviewButton", QStringLiteral("Preview"));
  SetupButton = button("SetupButton", QStringLiteral("Printer Setup"));
  OkButton = button("OkButton", QStringLiteral("Ok"));
  HelpButton = button("HelpButton", QStringLiteral("Help"));
  rows()->addWidget(ButtonBar);
  ButtonBar->hide();
  connect(PrintButton, &QPushButton::clicked, this, &TCountZipCodes::PrintButtonClick);
  connect(PreviewButton, &QPushButton::clicked, this, &TCountZipCodes::PreviewButtonClick);
  connect(SetupButton, &QPushButton::clicked, this, &TCountZipCodes::SetupButtonClick);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  keepTitleWhole(*this, 360);
}

void TCountZipCodes::firstShown() { DoTheSort(); }

void TCountZipCodes::DoTheSort() {
  ButtonBar->hide();
  CancelButton->show();
  StatusLabel->show();
  lines_.clear();
  finished_ = false;
  // The order and record in use are saved because the count switches to order 0, and the view must
  // be left as it was.
  const int order = dataSet_.cursor().orderNumber();
  const uint32_t recno = dataSet_.recno();
  bool cancelled = false;
  std::string failure;
  try {
    dataSet_.cursor().setOrder(0);
    ZipCounter counter;
    // runTask gives false when the user cancels; lines_ is filled only when countZipCodes reports
    // the count complete.
    cancelled = !runTask([&](xbase::Progress& progress) {
      if (countZipCodes(dataSet_.cursor(), counter, &progress)) {
        progress.setText("Sorting Zip Codes...");
        lines_ = counter.lines();
      }
    });
  } catch (const xbase::Error& e) {
    failure = e.what();
  }
  // Restoring the order is tried even after a failed count, and an error here is dropped so the
  // failure message below still shows. A saved record number of 0 means there was no record to go
  // back to.
  try {
    dataSet_.cursor().setOrder(order);
  } catch (const xbase::Error&) {
  }
  if (recno > 0) dataSet_.go(recno);
  CancelButton->hide();
  StatusLabel->hide();
  ButtonBar->show();
  if (!failure.empty()) {
    platform::prompts().error("The zip codes could not be counted: " + failure);
    // The reject is queued rather than called here, so the window closes only after control
    // returns to the event loop.
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  if (cancelled) {
    lines_.clear();
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  finished_ = true;
  platform::prompts().beep();
  TopLabel->setText(QStringLiteral("Finished counting. Press Print or Preview for the report"));
}

void TCountZipCodes::report(bool printing) {
  // A count that did not finish is run again first. If it fails or is cancelled again, the window
  // has a reject queued and no report is made.
  if (!finished_) DoTheSort();
  if (!finished_) return;
  if (!print::printerInstalled()) {
    platform::prompts().info("There are no installed printers.\r\nUnable to perform printer related operations");
    return;
  }
  runZipReport(dataSet_, lines_, printing, this);
}

void TCountZipCodes::PrintButtonClick() { report(true); }
void TCountZipCodes::PreviewButtonClick() { report(false); }

void TCountZipCodes::SetupButtonClick() {
  if (!print::printerInstalled()) {
    platform::prompts().info("There are no printers installed");
    return;
  }
  print_run::PrinterSettings settings;
  print_run::runPrinterSetup(settings, this);
}

}  // namespace maintenance
