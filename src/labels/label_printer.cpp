#include "label_printer.h"

#include <QTimer>

#include "platform/prompts.h"

namespace labels {

TLabelPrinter::TLabelPrinter(bool printing, QWidget* parent) : print::RunStatusWindow(parent), printing_(printing) {
  setObjectName(QStringLiteral("TLabelPrinter"));
  setWindowTitle(printing ? QStringLiteral("Print Status ") : QStringLiteral("Preview Status"));
  confirmCancel = [] { return platform::prompts().ask("Confirm", "Cancel Label Printing?", false); };
}

void TLabelPrinter::start(print::PrintJob& job, std::function<bool(print::PrintJob&)> run, const int& pages) {
  // Two status lines below the page line, as the run fills them.
  job.setStatusFormat(printing_ ? QStringLiteral("Printing Page %p\n\n") : QStringLiteral("Preparing Preview Page %p\n\n"));
  setJob(&job, [this, &pages, run = std::move(run)](print::PrintJob& j) {
    const bool ok = run(j);
    const QString stopped = QStringLiteral("\nPreview Stopped at page %1!").arg(pages);
    setEndTexts(printing_ ? QStringLiteral("\nLabel Print Completed!") : QStringLiteral("\nLabel Preview Completed!"),
                printing_ ? QStringLiteral("\nLabel Print Canceled!") : QStringLiteral("\nLabel Preview Canceled!"),
                stopped);
    if (!printing_ || j.aborted()) QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    return ok;
  }, printing_ ? Mode::Printing : Mode::Previewing);
}

}  // namespace labels
