// What a kind's page loop is given, in a window and headless alike: the
// address file standing on the first record to print (or the presort list
// to seek), the printer's calibration offsets, the notices said before the
// loop's own, and the question whether to go on. No widget: the headless
// runs print with it.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace data {
class DataSet;
}
namespace print {
class Canvas;
}

namespace print_run {

// What the page loop gets besides the canvas.
struct PageLoopContext {
  // The address file with the run's query and order, on the first record to
  // print (a presorted loop seeks each ZIP code of `presort` instead).
  data::DataSet* records = nullptr;
  bool presorted = false;
  std::vector<std::string> presort;  // the presort list, in print order
  double offsetX = 0, offsetY = 0;   // the printer's offsets, inches
  // Said in the run's notices before the loop's own: the records a presort left out.
  std::vector<std::string> notices;
  // Ask after each piece: false when the user stopped or cancelled the run.
  std::function<bool()> keepGoing;
};

using PageLoop = std::function<void(print::Canvas& canvas, const PageLoopContext& context)>;

// Puts the offsets kept for `printer` (the calibration, printer_offsets.h)
// into the context: every printed run, in a window or headless, goes
// through here.
void takePrinterOffset(PageLoopContext& context, const QString& printer);

}  // namespace print_run
