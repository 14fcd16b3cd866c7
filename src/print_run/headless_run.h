// The print run of a headless command (`quillvane labels ... --pdf OUT`):
// the address file opened read only (from a copy while a running instance
// holds it), the records chosen by --filter or
// --current (all others when neither), in the order of --order's tag,
// the presort list written and used,
// the printer's calibration offsets taken, and the kind's page loop run into
// a PDF. Failures throw platform::CommandFailure with the message the
// command prints.
#pragma once

#include <QSizeF>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "page_loop.h"
#include "record_choice.h"
#include "data/read_alongside.h"
#include "xbase/environment.h"

namespace data {
class DataSet;
}

namespace print_run {

struct HeadlessSelection {
  std::string addressFile;
  std::string filterFile;  // a saved filter (.FLT); "" for none
  long current = 0;        // a record number; 0 for none
  bool presort = false;
  // What "all records" means for the kind (an empty saved filter too): the
  // reports leave out a PREFIX of DELETED as well.
  RecordChoice all = RecordChoice::All;
  // The printer a window would print the run on: its calibration offsets
  // move the pages as they would there. "" applies none.
  QString offsetsOf;
  // The index tag the records are printed in (the main window's order);
  // "" prints them in the file's own order.
  std::string order;
};

class HeadlessRun {
 public:
  // Opens the address file and puts the selection in force, standing on the
  // first record to print; throws when there is none.
  explicit HeadlessRun(const HeadlessSelection& selection);
  ~HeadlessRun();

  data::DataSet& records() { return *records_; }

  struct Outcome {
    int pages = 0;
    std::vector<std::string> notices;  // what the run could not print, once each
  };
  // Runs the loop on pages of `sheet` inches into the PDF file `pdf` (its
  // name taken as the bytes given), written by the output rule: a PDF that
  // cannot be written whole throws with the reason and leaves an earlier
  // file of the name as it was.
  Outcome toPdf(const std::string& pdf, QSizeF sheet, const PageLoop& loop);

 private:
  xbase::Environment env_;
  data::ReadAlongside alongside_;  // outlives the records read from it
  std::unique_ptr<data::DataSet> records_;
  PageLoopContext context_;
  std::string addressFile_, filterFile_;  // what the PDF must never be
};

}  // namespace print_run
