/*
 * Copies the calibration offsets the settings keep for a printer into a page loop's context.
 */
#include "page_loop.h"

#include "printer_offsets.h"
#include "data/settings.h"

namespace print_run {

void takePrinterOffset(PageLoopContext& context, const QString& printer) {
  const PrinterOffset offset = readPrinterOffset(data::Settings(), printer.toStdString());
  context.offsetX = offset.x;
  context.offsetY = offset.y;
}

}  // namespace print_run
