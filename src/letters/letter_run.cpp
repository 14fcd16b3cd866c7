/*
 * Hands a letter print or preview to the window run frame. runLetterJob fills a
 * print_run::WindowRun with the paper, the record choice, the PDF target, the preview captions and
 * a factory for the TLetterPrint status window, then passes composeLetters in as the page loop
 * that makes each page.
 */
#include "letter_run.h"

#include <QTextDocument>
#include <cmath>
#include <memory>

#include "letter_print.h"
#include "letter_status.h"
#include "merge.h"
#include "data/data_set.h"
#include "print_run/print_run.h"

namespace letters {

namespace {

// The paper code the paper question knows the letter's page by.
std::string paperCode(QSizeF inches) {
  // Each side may differ by up to 0.05 inch, so 8.5 x 11.03 still counts as LTR. Only the portrait
  // width and height are compared, so an 11 x 8.5 page gets "".
  auto near = [&inches](double w, double h) {
    return std::fabs(inches.width() - w) <= 0.05 && std::fabs(inches.height() - h) <= 0.05;
  };
  if (near(8.5, 11)) return "LTR";
  if (near(8.27, 11.69)) return "A4";
  if (near(5.83, 8.27)) return "A5";
  return "";
}

}  // namespace

bool runLetterJob(const LetterJobRequest& r) {
  // A missing address set or letter, or an address set that is not active, returns false before
  // anything is shown.
  if (!r.addresses || !r.letter || !r.addresses->active()) return false;
  const QSizeF paper = letterPaper(*r.letter);
  print_run::WindowRun run;
  run.records = r.addresses;
  // The preview shows the main window's record, then those its record
  // buttons move to in the main window's view.
  run.choice = r.printing ? r.records : print_run::RecordChoice::Filter;
  // The preview always starts at the current record, whatever the request says.
  run.startFromCurrent = r.printing ? r.startFromCurrent : true;
  run.paper = {paperCode(paper), paper.width(), paper.height()};
  run.sheet = paper;
  run.printing = r.printing;
  run.pdfFile = r.pdfFile;
  run.pdfName = r.pdfName;
  run.writeFailure = "The letters could not be written whole (is the disk full?); nothing was kept.";
  run.previewCaption = QStringLiteral("Preview Letters");
  run.previewName = QStringLiteral("TRTFPreviewForm");
  run.previewCaptionFormat = QStringLiteral("Preview Letters Page %p");
  run.previewZoomSteps = {1.25, 4.0 / 3.0, 150, 50, true};
  run.previewByRecord = true;
  run.makeStatus = [](bool printing, QWidget* parent) { return std::make_unique<TLetterPrint>(printing, parent); };
  run.parent = r.parent;
  LetterLoopInput in;
  in.letter = r.letter;
  // A preview makes one copy of one record's letter; only printing uses the requested copies.
  in.copies = r.printing ? r.copies : 1;
  in.oneRecord = !r.printing;
  in.today = today();
  return print_run::runInWindow(run, [&](print::Canvas& canvas, const print_run::PageLoopContext& context) {
    // The frame's keepGoing is passed on to composeLetters; the command-line path calls it without
    // one.
    composeLetters(canvas, *context.records, in, context.keepGoing);
  });
}

}  // namespace letters
