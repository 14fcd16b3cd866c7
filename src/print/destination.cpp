/*
 * Decides where a print job goes: to a real printer through a QPrinter, or to a PDF file when the
 * current printer is kPdfPrinter or a file path was chosen. A PDF path comes from the caller, from
 * pdfOutputFile, or from a file dialog that repeats until it gets a path refusedAsPdfFile accepts.
 * chooseWhereToPrint settles this before a run by showing the print dialog for a real printer and
 * then choosing the file; runOnCurrentPrinter then runs the job to the printer or to the resolved
 * path. showPrinterSetup edits paper size and orientation.
 */
#include "destination.h"

#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "pdf_chooser.h"
#include "platform/modal.h"
#include "printers.h"

namespace print {

namespace {

// A QPrinter for the current printer; the "PDF file" printer is a PDF printer.
std::unique_ptr<QPrinter> makePrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (currentPrinter() == kPdfPrinter) printer->setOutputFormat(QPrinter::PdfFormat);
  else printer->setPrinterName(currentPrinter());
  return printer;
}

}  // namespace

QString pdfFileToWrite(QWidget* parent, const QString& given, const QString& proposedName) {
  // A given path skips the dialog; if it is refused, the empty result reads as cancelled.
  if (!given.isEmpty()) return refusedAsPdfFile(given) ? QString() : given;
  // The dialog comes back until an accepted path is chosen or the user cancels.
  for (;;) {
    PdfFileDialog dialog(parent, proposedName);
    if (platform::runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const QString path = dialog.selectedFiles().first();
    if (!refusedAsPdfFile(path)) {
      rememberPdfFolder(path);
      return path;
    }
  }
}

bool choosePdfFileBeforeRun(QWidget* parent, QString& pdfFile, const QString& proposedName) {
  // Printing to paper with no file needs no choice, and pdfFile stays empty.
  if (pdfFile.isEmpty() && currentPrinter() != kPdfPrinter) return true;
  QString given = pdfFile.isEmpty() ? pdfOutputFile() : pdfFile;
  // A refused path is dropped so the dialog asks instead of the run failing.
  if (!given.isEmpty() && refusedAsPdfFile(given)) given.clear();
  pdfFile = pdfFileToWrite(parent, given, proposedName);
  return !pdfFile.isEmpty();
}

bool chooseWhereToPrint(QWidget* parent, QString& pdfFile, const QString& proposedName) {
  // pdfFile is filled again only if the print dialog's own file output was chosen.
  pdfFile.clear();
  if (currentPrinter() != kPdfPrinter && !showPrintDialog(parent, &pdfFile, proposedName)) return false;
  return choosePdfFileBeforeRun(parent, pdfFile, proposedName);
}

bool runOnCurrentPrinter(PrintJob& job, QWidget* parent, const QString& pdfFile, const QString& proposedName) {
  // No file and a real printer: the job goes to paper.
  if (pdfFile.isEmpty() && currentPrinter() != kPdfPrinter) {
    auto printer = makePrinter();
    return job.runToPrinter(*printer);
  }
  // The path may still come from a dialog; an empty result means nothing is printed.
  const QString path = pdfFileToWrite(parent, pdfFile.isEmpty() ? pdfOutputFile() : pdfFile, proposedName);
  return !path.isEmpty() && job.runToPdf(path);
}

bool showPrintDialog(QWidget* parent, QString* pdfFile, const QString& proposedName) {
  auto printer = makePrinter();
  QPrintDialog dialog(printer.get(), parent);
  // The dialog's own "print to file" starts where "Print to PDF file" does,
  // and takes the name as typed on Return, as that does.
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    edit->setCompleter(nullptr);
    if (edit->objectName() == QStringLiteral("filename") && !proposedName.isEmpty())
      edit->setText(QDir(lastPdfFolder()).filePath(proposedName));
  }
  if (platform::runModal(dialog) != QDialog::Accepted) return false;
  // Output counts as a file only when the printer is in PDF format and has a file name.
  const bool toFile = printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty();
  if (toFile) rememberPdfFolder(printer->outputFileName());
  if (pdfFile) *pdfFile = toFile ? printer->outputFileName() : QString();
  return true;
}

bool showPrinterSetup(QSizeF& paperInches, bool& landscape, QWidget* parent) {
  auto printer = makePrinter();
  // The dialog opens on the caller's paper size and orientation; both are left unchanged if it is
  // cancelled.
  printer->setPageSize(QPageSize(paperInches, QPageSize::Inch));
  printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPageSetupDialog dialog(printer.get(), parent);
  if (platform::runModal(dialog) != QDialog::Accepted) return false;
  paperInches = printer->pageLayout().pageSize().size(QPageSize::Inch);
  landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
  return true;
}

}  // namespace print
