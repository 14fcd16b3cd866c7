// The print run the kinds of output share (labels, envelopes, letters, user
// reports, the ZIP-count report): the choice of records with the address file's
// selection kept and restored, the bulk-mail presort, the paper question and
// the printer's offsets, the job with its status window, then the preview.
// A kind gives only its page loop and its texts; its window and its headless
// command (headless_run.h) both come here.
#pragma once

#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "page_loop.h"
#include "paper_check.h"
#include "print/preview_form.h"
#include "record_choice.h"
#include "run_status.h"

class QWidget;

namespace data {
class DataSet;
}

namespace print_run {

struct WindowRun {
  data::DataSet* records = nullptr;  // with the main window's query in force
  RecordChoice choice = RecordChoice::Filter;
  bool startFromCurrent = false;
  bool presort = false;
  bool* presortDone = nullptr;       // the window's flag: a presort done since the selection last changed
  std::string presortNotice;         // said before a presorted run (the order of the groups)
  PaperRequest paper;                // asked of the printer before printing
  bool checkPaper = true;            // false: the kind checked the page itself, no question
  QSizeF sheet;                      // the job's page, inches, as the canvas sees it
  bool printing = true;              // false: preview
  QString pdfFile;                   // printing: the file the print dialog named, not asked for again
  QString pdfName;                   // the name "Print to PDF file" proposes (print::proposedPdfName)
  QString previewCaption;            // "Preview Labels"
  bool previewWholePage = false;     // the preview starts on the whole page, not the page width
  int previewZoomPercent = 0;        // when set: the preview starts at this zoom instead
  QString previewName;               // when set: the preview's object name, which its help page goes by
  QString previewCaptionFormat;      // when set: the caption once the page changes (TPreviewForm::setCaption)
  print::TPreviewForm::ZoomSteps previewZoomSteps;
  // The preview shows one record at a time (letters): the loop prints the
  // record it stands on only; the preview's record buttons move the address
  // file in the view the run started in and the pages are made again for
  // the record moved to, which the address file stands on afterwards.
  bool previewByRecord = false;
  std::string writeFailure;          // said when a print failed in the printer or the file; "" says nothing more
  std::function<std::unique_ptr<PrintRunStatus>(bool printing, QWidget* parent)> makeStatus;
  QWidget* parent = nullptr;
};

// Runs the kind's loop as the window asked; the address file's query, order
// and record are as before afterwards. True when the run completed.
bool runInWindow(const WindowRun& run, const PageLoop& loop);

}  // namespace print_run
