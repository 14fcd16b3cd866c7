// A letter printed or previewed from a window (the Print Letters window, the
// designer's Preview) through the run frame: the record choice, the paper
// question, the PDF file, the status window (TLetterPrint), then the preview,
// which shows one record's letter at a time with the record buttons; the
// letters' page loop (letter_print.h) makes the pages.
#pragma once

#include <QString>

#include "print_run/record_choice.h"

class QTextDocument;
class QWidget;

namespace data {
class DataSet;
}

namespace letters {

struct LetterJobRequest {
  data::DataSet* addresses = nullptr;   // the main window's, its query in force
  const QTextDocument* letter = nullptr;  // the template
  QString pdfName;                      // the name "Print to PDF file" proposes (print::proposedPdfName)
  int copies = 1;
  print_run::RecordChoice records = print_run::RecordChoice::Current;
  bool startFromCurrent = false;
  bool printing = true;                 // false: the preview, of the current record
  QString pdfFile;                      // printing: the file the print dialog named
  QWidget* parent = nullptr;
};

// True when the run completed.
bool runLetterJob(const LetterJobRequest& request);

}  // namespace letters
