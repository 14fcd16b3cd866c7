// Running a job on the current printer, and the printer dialogs. On the
// built-in "PDF file" printer a job asks for the file to write in "Print to
// PDF file" (pdf_chooser.h, through the modal runner, so tests can answer),
// unless one was set beforehand; `proposedName` is the name it proposes
// (proposedPdfName).
#pragma once

#include <QWidget>

#include "print_job.h"

namespace print {

// Runs the job on the current printer; false when it was aborted, the user
// chose no file, or the printer failed. `pdfFile`: the file the print dialog
// was told to print to, written without asking again.
bool runOnCurrentPrinter(PrintJob& job, QWidget* parent = nullptr, const QString& pdfFile = QString(),
                         const QString& proposedName = QString());
// The file a print to the "PDF file" printer writes: `given` (a file set
// beforehand or chosen in the print dialog), else the one the user picks in
// "Print to PDF file". A file the program has open (the address file, its
// index and memo files, a layout table a window holds) is refused with a
// message, and the user chooses again (a refused `given` ends the print).
// "" when there is none to write.
QString pdfFileToWrite(QWidget* parent, const QString& given = QString(), const QString& proposedName = QString());
// For a window about to start a run after its print dialog: when the job
// will print to a PDF file, chooses that file now, so that a file the
// program must not write stops nothing half-way. `pdfFile` (the file named in
// the print dialog, if any) becomes the file to write: the one given when it
// may be written, else one chosen in "Print to PDF file" (a refused one is
// said first). False when the user chose none; `pdfFile` stays "" when the
// job goes to a real printer.
bool choosePdfFileBeforeRun(QWidget* parent, QString& pdfFile, const QString& proposedName = QString());
// Print's first question in a window: on the "PDF file" printer only "Print
// to PDF file" (no print dialog); on a real printer the print dialog, whose
// own PDF file is then checked as above. `pdfFile` gets the PDF file to
// write, "" for a real printer; false when the user cancelled.
bool chooseWhereToPrint(QWidget* parent, QString& pdfFile, const QString& proposedName);
// The print dialog and the printer setup dialog for the current printer
// (run through the modal runner); true on OK. When the print dialog was
// told to print to a PDF file, `pdfFile` gets that file, so that the job
// does not ask for it a second time; that file starts as `proposedName` in
// the folder of the last PDF, and its folder is kept for the next one.
bool showPrintDialog(QWidget* parent = nullptr, QString* pdfFile = nullptr, const QString& proposedName = QString());
bool showPrinterSetup(QSizeF& paperInches, bool& landscape, QWidget* parent = nullptr);

}  // namespace print
