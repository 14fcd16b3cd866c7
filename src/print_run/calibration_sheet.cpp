/*
 * Draws the calibration sheet in inch coordinates on a print canvas, and sends it either to the
 * current printer or into an in-memory page stream shown in a modal preview. The drawing takes its
 * extent from the canvas's page size, so it fits Letter or the caller's paper.
 */
#include "calibration_sheet.h"

#include <QString>

#include "platform/modal.h"
#include "print/canvas.h"
#include "print/destination.h"
#include "print/page_stream.h"
#include "print/preview_form.h"
#include "print/print_job.h"
#include "print/printers.h"

namespace print_run {

void drawCalibrationSheet(print::Canvas& c) {
  const double w = c.pageWidth(), h = c.pageHeight();
  c.setBrush(print::BrushSpec{});
  c.setPen(print::PenSpec{Qt::black, print::PenStyle::Solid, print::PenMode::Copy, 0});
  c.setFont(print::FontSpec{QStringLiteral("Arial"), 7});
  // Rulers: the edge line sits 0.25 inch in, ticks run inwards from it.
  const double edge = 0.25;
  c.moveTo(edge, edge);
  c.lineTo(w - edge, edge);
  c.moveTo(edge, edge);
  c.lineTo(edge, h - edge);
  // Tick length by tenth of an inch: 0.2 at whole inches, 0.14 at halves, 0.08 otherwise; tenth 10
  // gives 0.2, 15 gives 0.14, 7 gives 0.08.
  auto tick = [](int tenth) { return tenth % 10 == 0 ? 0.2 : tenth % 5 == 0 ? 0.14 : 0.08; };
  // Ticks start at 0.5 inch, past the corner where the edge lines meet; on 8.5-inch paper the last
  // is tenth 82, and the 1e-9 keeps a last tick that rounding puts just past w - edge.
  for (int tenth = 5; tenth * 0.1 <= w - edge + 1e-9; ++tenth) {
    const double x = tenth * 0.1;
    c.moveTo(x, edge);
    c.lineTo(x, edge + tick(tenth));
    if (tenth % 10 == 0) c.textAt(x + 0.02, edge + 0.1, QString::number(tenth / 10));
  }
  for (int tenth = 5; tenth * 0.1 <= h - edge + 1e-9; ++tenth) {
    const double y = tenth * 0.1;
    c.moveTo(edge, y);
    c.lineTo(edge + tick(tenth), y);
    if (tenth % 10 == 0) c.textAt(edge + 0.22, y - 0.05, QString::number(tenth / 10));
  }
  // Each crosshair's centre; its label prints the coordinates with three decimals, so on Letter
  // the centre one reads 4.250", 5.500".
  const double points[][2] = {{1, 1}, {w - 1, 1}, {1, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}};
  c.setFont(print::FontSpec{QStringLiteral("Arial"), 8});
  for (const auto& p : points) {
    const double x = p[0], y = p[1];
    c.moveTo(x - 0.3, y);
    c.lineTo(x + 0.3, y);
    c.moveTo(x, y - 0.3);
    c.lineTo(x, y + 0.3);
    c.ellipse(x - 0.1, y - 0.1, x + 0.1, y + 0.1);
    c.textAt(x + 0.05, y + 0.05, QStringLiteral("%1\", %2\"").arg(x, 0, 'f', 3).arg(y, 0, 'f', 3));
  }
  // The instructions stand between the top crosshairs and the centre one,
  // some five inches long; an envelope's page has no room for them, and the
  // calibration window says them too.
  if (h / 2 - 0.3 < 2.7 || w < 7.0) return;
  c.setFont(print::FontSpec{QStringLiteral("Arial"), 10});
  c.textAt(1.5, 2.0, QStringLiteral("Quillvane printer calibration sheet"));
  c.textAt(1.5, 2.25, QStringLiteral("Measure from the paper's top-left corner to the centre of each crosshair."));
  c.textAt(1.5, 2.45, QStringLiteral("Offsets move the print right and down: enter labelled minus measured position."));
}

bool printCalibrationSheet(const CalibrationRequest& r) {
  if (!r.printer.isEmpty()) print::setCurrentPrinter(r.printer);
  print::PrintJob job;
  job.setTitle(QStringLiteral("Quillvane"));
  // A paper with a zero or negative side counts as none given, and Letter, 8.5 by 11 inches, is
  // used.
  const bool sized = r.paper.width() > 0 && r.paper.height() > 0;
  job.setPaper(sized ? r.paper : QSizeF(8.5, 11));
  job.onPrint = [](print::Canvas& canvas) { drawCalibrationSheet(canvas); };
  // A preview returns false only when the pages could not be run into the stream.
  if (r.printing) return print::runOnCurrentPrinter(job, r.parent);
  print::PageStream stream;
  if (!job.runToStream(stream)) return false;
  print::TPreviewForm preview(r.parent);
  preview.setWindowTitle(QStringLiteral("Preview Calibration Sheet"));
  // The stream lives on this function's stack, so the preview runs modally and is closed before
  // the stream goes.
  preview.setStream(&stream);
  preview.setZoomMode(print::TPreviewForm::kWholePage);
  platform::runModal(preview);
  return true;
}

}  // namespace print_run
