// Printing letters: the printing rectangle on a device, one record's letter
// page by page (PrintThisRecord), and the run over the chosen records, the
// same for the printer, a PDF and the headless command.
#pragma once

#include <QRect>
#include <functional>

#include "merge_values.h"
#include "platform/rtf/page_layout.h"

class QPainter;
class QTextDocument;

namespace data {
class DataSet;
}

namespace letters {

// The rectangle of the page's text in device pixels relative to the
// printable area's origin: each term an integer product divided by 1440,
// truncated. dx, dy: pixels per inch; ox, oy: the printable area's offsets.
QRect DeterminePrinterBounds(const platform::rtf::PageLayout& page, int dx, int dy, int ox, int oy);

// Where pages go: a painter on the device and how to start a new page.
struct PageTarget {
  QPainter* painter = nullptr;
  std::function<void()> newPage;
  QRect rect;          // the printing rectangle
  int pageCounter = 0; // pages printed so far in the run, copies included
};

// Prints the (merged) working copy `copies` times, each copy from a new
// page, no page after the last one.
void PrintThisRecord(QTextDocument& working, PageTarget& target, int copies);

// A stored field's text of the data set's current record.
FieldText recordFields(const data::DataSet& records);

struct LetterRun {
  const QTextDocument* letter = nullptr;  // the template, never merged itself
  data::DataSet* records = nullptr;       // on the first record to print
  int copies = 1;
  bool onlyCurrent = false;
  Date today;
  // After each record, with the page counter; false stops the run.
  std::function<bool(int pageCounter)> afterRecord;
  // Before each record but the first: a new page (or a new file).
  std::function<void()> betweenRecords;
};

// The loop of the print run; returns the number of letters (records) printed.
int runLetters(const LetterRun& run, PageTarget& target);

}  // namespace letters
