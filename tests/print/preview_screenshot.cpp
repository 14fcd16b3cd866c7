// Shows the print preview on a multi-page stream and saves a picture of the
// window, for looking at it as a user would (scripts/screenshot-preview).
// usage: preview_screenshot OUTPUT.png
#include <QApplication>
#include <QTimer>

#include "print/preview_form.h"
#include "print/print_job.h"

// Builds a twelve-page stream, shows it in the preview at page width, and saves a grab of the
// window to the path in the first argument; without that argument it returns 2 before making any
// page.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  print::PageStream stream;
  print::PrintJob job;
  job.onPrint = [](print::Canvas& c) {
    c.setMargins(0.75, 0.75, 0.75, 0.75);
    for (int p = 1; p <= 12; ++p) {
      print::FontSpec title;
      title.size = 18;
      title.bold = true;
      c.setFont(title);
      c.home();
      c.println(QStringLiteral("Address list, page %1").arg(p));
      c.setFont(print::FontSpec());
      c.clearTabs();
      // kAfterPrevious starts each cell where the one before ends, so the three columns run 0.75
      // to 3.25, 3.25 to 6.25 and 6.25 to 7.75 inches.
      c.setTab(0.75, 2.5, print::Justify::Left, 0.05, true, true, true, true, 15);
      c.setTab(print::Canvas::kAfterPrevious, 3.0, print::Justify::Left, 0.05, true, true, true, true, 15);
      c.setTab(print::Canvas::kAfterPrevious, 1.5, print::Justify::Right, 0.05, true, true, true, true, 15);
      c.tab("Name");
      c.tab("Address");
      c.tab("ZIP");
      c.newLine();
      c.clearTabs();
      c.setTab(0.75, 2.5, print::Justify::Left, 0.05, true, false, false, true, 0);
      c.setTab(print::Canvas::kAfterPrevious, 3.0, print::Justify::Left, 0.05, false, false, false, true, 0);
      c.setTab(print::Canvas::kAfterPrevious, 1.5, print::Justify::Right, 0.05, false, true, false, true, 0);
      // Rows stop while more than one line is left, so a page holds at most 40 rows.
      for (int i = 0; i < 40 && c.linesLeft() > 1; ++i) {
        c.tab(QStringLiteral("Person %1-%2").arg(p).arg(i));
        c.tab(QStringLiteral("%1 Main Street, Springfield").arg(100 + i));
        c.tab(QStringLiteral("%1").arg(62701 + i));
        c.newLine();
      }
      print::PenSpec pen;
      // Negative widths are hundredths of an inch, so the frame is 0.02 inch thick.
      pen.width = -2;
      c.setPen(pen);
      c.roundRect(0.5, 0.5, 8.0, 10.5, 0.2, 0.2);
      c.setPen(print::PenSpec());
      c.printCenter(QStringLiteral("- %1 -").arg(p), 4.25);
      // No new page after the twelfth, so the stream ends with exactly 12 pages.
      if (p < 12) c.newPage();
    }
  };
  job.runToStream(stream);
  print::TPreviewForm form;
  form.setStream(&stream);
  form.setZoomMode(print::TPreviewForm::kPageWidth);
  form.resize(900, 760);
  form.show();
  // The delay lets the shown window lay out and paint, and processEvents lets it draw the chosen
  // page before the grab.
  QTimer::singleShot(300, [&] {
    form.goToPage(2);
    QApplication::processEvents();
    form.grab().save(QString::fromLocal8Bit(argv[1]));
    app.quit();
  });
  return app.exec();
}
