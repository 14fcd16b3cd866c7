/*
 * Holds the printer choices of a printing window: the printer, its paper, its paper source and the
 * orientation, with paper and sources taken from the print module's lists for that printer.
 * Selecting another printer resets the other three to that printer's defaults. page() and
 * unprintable() derive the printed page and the printer's margins from these choices.
 */
#include "printer_settings.h"

#include <QPrinter>

#include "print/printers.h"

namespace print_run {

PrinterSettings::PrinterSettings() : printer_(print::currentPrinter()) { takeDefaults(); }

void PrinterSettings::takeDefaults() {
  paper_ = print::defaultPaper(printer_);
  const QStringList listed = sources();
  // A printer that lists no sources leaves the source empty.
  source_ = listed.isEmpty() ? QString() : listed.front();
  landscape_ = false;
}

QStringList PrinterSettings::papers() const { return print::paperNames(printer_); }

QStringList PrinterSettings::sources() const { return print::paperSources(printer_); }

bool PrinterSettings::selectPrinter(const QString& listed) {
  const std::optional<QString> name = print::offeredPrinter(listed);
  if (!name) return false;
  // The named printer becomes the current printer even when it is the one already held. Only a
  // change of printer resets paper, source and orientation.
  print::setCurrentPrinter(*name);
  if (*name != printer_) {
    printer_ = *name;
    takeDefaults();
  }
  return true;
}

bool PrinterSettings::selectPaper(const QString& name) {
  for (const QPageSize& size : print::paperSizes(printer_))
    if (size.name().compare(name, Qt::CaseInsensitive) == 0) {
      paper_ = size;
      return true;
    }
  return false;
}

bool PrinterSettings::selectSource(const QString& name) {
  for (const QString& s : sources())
    if (s.compare(name, Qt::CaseInsensitive) == 0) {
      source_ = s;
      return true;
    }
  return false;
}

bool PrinterSettings::selectPaperCode(int code) {
  const auto wanted = print::pageSizeForCode(code);
  if (!wanted) return false;
  for (const QPageSize& size : print::paperSizes(printer_))
    if (size.id() == wanted->id()) {
      paper_ = size;
      return true;
    }
  return false;
}

namespace {

// A paper's size in inches: millimetres as defined, otherwise the whole
// points Qt keeps (its inches are rounded to hundredths, which would put a
// #10 envelope at 4.12 inches instead of 4.125).
QSizeF inchesOf(const QPageSize& paper) {
  // For example, A4, defined as 210 x 297 mm, gives 8.27 x 11.69 inches.
  if (paper.definitionUnits() == QPageSize::Millimeter) return paper.definitionSize() / 25.4;
  return QSizeF(paper.sizePoints()) / 72.0;
}

}  // namespace

QSizeF PrinterSettings::page() const {
  const QSizeF upright = inchesOf(paper_);
  // The paper is stood upright first, so a size defined wider than tall still gives portrait.
  // Letter gives 8.5 x 11, or 11 x 8.5 when landscape.
  const QSizeF portrait(std::min(upright.width(), upright.height()), std::max(upright.width(), upright.height()));
  return landscape_ ? portrait.transposed() : portrait;
}

QMarginsF PrinterSettings::unprintable() const {
  if (printer_ == print::kPdfPrinter) return {};
  QPrinter device(QPrinter::HighResolution);
  device.setPrinterName(printer_);
  device.setPageSize(paper_);
  device.setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPageLayout layout = device.pageLayout();
  // With the margins set to the printer's minimum, paintRect is the printable area, and each
  // margin is its gap to the full page.
  layout.setMargins(layout.minimumMargins());
  const QRectF full = layout.fullRect(QPageLayout::Inch), paint = layout.paintRect(QPageLayout::Inch);
  return {paint.left() - full.left(), paint.top() - full.top(), full.right() - paint.right(),
          full.bottom() - paint.bottom()};
}

}  // namespace print_run
