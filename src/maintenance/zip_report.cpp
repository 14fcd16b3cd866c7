/*
 * Lays the ZIP count lines onto letter pages in four columns that fill top to bottom, and runs
 * that drawing in a print or preview window. printZipReport sets the font and margins, draws the
 * title and page number, and moves to the next column when a row would cross the section's bottom.
 * After the fourth column it starts a new page, and it draws each page's box and rules last.
 * runZipReport fills a WindowRun with captions and status texts and hands runInWindow a callback
 * that draws all the lines.
 */
#include "zip_report.h"

#include "print/canvas.h"
#include "print/pdf_chooser.h"
#include "print_run/print_run.h"

namespace maintenance {

namespace {

constexpr double kColumnWidth = 1.875;  // three tab stops of 0.625 inch
constexpr double kStop = 0.625;
constexpr double kInnerMargin = 0.05;
constexpr int kColumns = 4;

// The page's title and number, at the start of each page.
void frameTexts(print::Canvas& canvas) {
  canvas.setBold(true);
  canvas.textAt(canvas.sectionLeft(), canvas.sectionTop() - 0.25, QStringLiteral("Zip Code Count Report"));
  canvas.setBold(false);
  canvas.textAt(canvas.sectionLeft(), canvas.sectionBottom(), QStringLiteral("Page ") + QString::number(canvas.pageNumber()));
}

// The box around the section and the column rules, once the page's rows
// are on it: drawn before them, the rows' shading would cover the lines.
void frameLines(print::Canvas& canvas) {
  // An empty brush, so the rectangle is only outlined and does not paint over the rows.
  canvas.setBrush({});
  canvas.rectangle(canvas.sectionLeft(), canvas.sectionTop(), canvas.sectionRight(), canvas.sectionBottom());
  for (int c = 1; c < kColumns; ++c) {
    // Rules fall at 1.875, 3.75 and 5.625 inches right of the section's left edge.
    const double x = canvas.sectionLeft() + c * kColumnWidth;
    canvas.moveTo(x, canvas.sectionTop());
    canvas.lineTo(x, canvas.sectionBottom());
  }
}

}  // namespace

QSizeF zipReportSheet() { return {8.5, 11.0}; }

void printZipReport(print::Canvas& canvas, const std::vector<std::string>& lines, const std::function<bool()>& keepGoing) {
  canvas.setFontName(QStringLiteral("Arial"));
  canvas.setFontSize(10);
  canvas.setMargins(0.5, 1.0, 0.5, 1.0);
  canvas.resetSection();
  frameTexts(canvas);
  int column = 0;
  int row = 0;
  double y = canvas.sectionTop();
  const double lineHeight = canvas.lineHeight();
  for (const std::string& line : lines) {
    // A row that would cross the bottom starts the next column at the top; once column reaches 4,
    // the page is framed and a new one begun.
    if (y + lineHeight > canvas.sectionBottom()) {
      if (++column == kColumns) {
        frameLines(canvas);
        canvas.newPage();
        frameTexts(canvas);
        column = 0;
      }
      y = canvas.sectionTop();
      // Shading restarts with each column, so every column's first row is shaded.
      row = 0;
    }
    ++row;
    const int shade = row % 2 == 1 ? 5 : 0;
    // Columns start 0.5 inch in and lie 1.875 apart: column 2 starts at 0.5 + 2 × 1.875 = 4.25
    // inches.
    const double left = 0.5 + column * kColumnWidth;
    canvas.clearTabs();
    canvas.setTab(left, kStop, print::Justify::Left, kInnerMargin, false, false, false, false, shade);
    canvas.setTab(print::Canvas::kAfterPrevious, kStop, print::Justify::Right, kInnerMargin, false, false, false, false, shade);
    canvas.setTab(print::Canvas::kAfterPrevious, kStop, print::Justify::Left, kInnerMargin, false, false, false, false, shade);
    canvas.gotoXY(canvas.sectionLeft(), y);
    const QString text = QString::fromLatin1(line.data(), int(line.size()));
    // A zipLine is the key padded to ten characters and then the count, so the first five
    // characters are the key and the rest, trimmed of padding, is the count; the two empty lines
    // between the digit classes and the other keys print as blank rows.
    canvas.tab(text.left(5));
    canvas.tab(text.mid(5, 12).trimmed());
    canvas.tab(QString());
    y += lineHeight;
    // Cancelling stops after the current row; the frame below is still drawn on the last page.
    if (keepGoing && !keepGoing()) break;
  }
  frameLines(canvas);
}

bool runZipReport(data::DataSet& records, const std::vector<std::string>& lines, bool printing, QWidget* parent) {
  print_run::WindowRun run;
  run.records = &records;
  run.choice = print_run::RecordChoice::All;
  run.checkPaper = false;
  run.sheet = zipReportSheet();
  run.printing = printing;
  run.previewCaption = QStringLiteral("Preview Zipcode Count");
  run.pdfName = print::proposedPdfName(QStringLiteral("Zipcode Count"), QStringLiteral("report"));
  run.previewZoomPercent = 100;  // actual size: the counts are read, not the page's look
  run.parent = parent;
  run.makeStatus = [](bool print, QWidget* p) {
    print_run::StatusTexts texts;
    texts.objectName = QStringLiteral("TZipReport");
    texts.cancelQuestion = "Cancel Printing?";
    texts.printCaption = QStringLiteral("Print Status");
    texts.printCompleted = QStringLiteral("\nPrint Completed!");
    texts.previewCompleted = QStringLiteral("\nPreview Ready!");
    texts.printCanceled = QStringLiteral("\nPrint Canceled!");
    texts.previewCanceled = QStringLiteral("\nPreview Canceled!");
    texts.previewStopped = QStringLiteral("\nPreview Stopped at page %1!");
    texts.printFormat = QStringLiteral("Printing Page %p\n\n");
    texts.previewFormat = QStringLiteral("Printing Page %p\n\n");
    return std::make_unique<print_run::PrintRunStatus>(print, std::move(texts), p);
  };
  return print_run::runInWindow(run, [&lines](print::Canvas& canvas, const print_run::PageLoopContext& context) {
    printZipReport(canvas, lines, context.keepGoing);
  });
}

}  // namespace maintenance
