// The letters' page loop: the printing rectangle on a device, one record's
// letter page by page (PrintThisRecord), and the run over the chosen records
// (composeLetters) on the run frame's canvas, the same for a window's print
// and preview and for the headless command. A page of a letter is recorded as
// the rich-text painter's call, so that it lays itself out at the
// resolution of the printer, the PDF or the preview it is drawn on.
#pragma once

#include <QRect>
#include <QSizeF>
#include <functional>
#include <memory>

#include "merge_values.h"
#include "platform/rtf/page_layout.h"

class QTextDocument;

namespace data {
class DataSet;
}
namespace print {
class Canvas;
}

namespace letters {

// The rectangle of the page's text in device pixels relative to the
// printable area's origin: each term an integer product divided by 1440,
// truncated. dx, dy: pixels per inch; ox, oy: the printable area's offsets.
QRect DeterminePrinterBounds(const platform::rtf::PageLayout& page, int dx, int dy, int ox, int oy);

// The paper of the letter's page layout, inches.
QSizeF letterPaper(const QTextDocument& letter);

// Where a run's pages go.
struct LetterPages {
  print::Canvas* canvas = nullptr;
  platform::rtf::PageLayout page;  // the letter's, sanitised
  bool started = false;            // a page is printed on the canvas: the next one starts a new page
  int pageCounter = 0;             // pages printed so far in the run, copies included
  // After each page; false stops the run there (a Cancel is heard between
  // the pages of one long letter, not only between records).
  std::function<bool()> keepGoing;
};

// Prints the merged working copy `copies` times, each copy from a new page,
// no page after the last one. False when `keepGoing` stopped it.
bool PrintThisRecord(const std::shared_ptr<QTextDocument>& working, LetterPages& pages, int copies);

// A stored field's text of the data set's current record.
FieldText recordFields(const data::DataSet& records);

struct LetterLoopInput {
  const QTextDocument* letter = nullptr;  // the template, never merged itself
  int copies = 1;
  bool oneRecord = false;  // the record the data set stands on only (a preview, a file a record)
  Date today;
};

struct LetterLoopResult {
  int letters = 0;  // records printed, a letter stopped half-way counted
  int pages = 0;
  bool stopped = false;  // `keepGoing` ended the run
};

// The loop of a run: from the record the data set stands on to the last of
// its selection, a new page between two records, none after the last.
LetterLoopResult composeLetters(print::Canvas& canvas, data::DataSet& records, const LetterLoopInput& input,
                                const std::function<bool()>& keepGoing = {});

}  // namespace letters
