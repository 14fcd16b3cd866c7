/*
 * Decides whether a run may go on with the paper the layout asks for. The requested width and
 * length are rounded to hundredths of an inch and asked of the current printer through a QPrinter.
 * The page size it reports back is compared with them, and a size that cannot be confirmed becomes
 * a question to the user.
 */
#include "paper_check.h"

#include <QPageSize>
#include <QPrinter>
#include <cmath>
#include <cstdio>

#include "print/printers.h"
#include "platform/prompts.h"

namespace print_run {

namespace {

double twoDecimals(double v) { return std::nearbyint(v * 100.0) / 100.0; }

bool standardPaper(const std::string& code) {
  return code == "LTR" || code == "LTRL" || code == "A4" || code == "A4L" || code == "A5";
}

}  // namespace

bool paperConfirmed(const PaperRequest& paper) {
  const double width = twoDecimals(paper.width);
  const double length = twoDecimals(paper.length);
  const QString printer = print::currentPrinter();
  bool confirmed = true;
  // On a printer whose upper-cased name contains HPFDJ, a paper code outside the five standard
  // ones is never confirmed, so the user is always asked.
  if (!standardPaper(paper.code) && printer.toUpper().contains(QStringLiteral("HPFDJ"))) {
    confirmed = false;
  } else if (printer != print::kPdfPrinter) {
    QPrinter device(QPrinter::HighResolution);
    device.setPrinterName(printer);
    device.setPageSize(QPageSize(QSizeF(width, length), QPageSize::Inch));
    const QSizeF got = device.pageLayout().pageSize().size(QPageSize::Inch);
    // The size the driver took after the request is read back; each side may differ by up to 0.05
    // inch, so 4.12 asked and 4.13 got still matches.
    confirmed = std::fabs(twoDecimals(got.width()) - width) <= 0.05 && std::fabs(twoDecimals(got.height()) - length) <= 0.05;
  }
  if (confirmed) return true;
  char size[64];
  std::snprintf(size, sizeof size, "%.2f\" by %.2f\"", width, length);
  return platform::prompts().ask("Paper Size",
                                 std::string("Unable to confirm that the paper size was set to\r\n\r\n") + size +
                                     "\r\n\r\n(you may have the wrong printer selected)\r\n\r\n"
                                     "Would you like to try printing anyways?",
                                 false);
}

}  // namespace print_run
