/*
 * Decides where a print job goes: the current printer through a QPrinter, or a PDF file that is
 * first checked against the files the program has open. pdfFileToWrite takes a given path, or
 * keeps showing PdfFileDialog until a path is accepted or the user gives up; an empty QString
 * means no file. choosePdfFileBeforeRun settles the file before a run, runOnCurrentPrinter then
 * sends the job to the printer or the file, and showPrintDialog and showPrinterSetup read back
 * what the user picked in Qt's dialogs.
 */
#include "destination.h"

#include <QFile>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "data/files_read.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "printers.h"

namespace print {

namespace {

// A QPrinter for the current printer; the "PDF file" printer is a PDF printer.
std::unique_ptr<QPrinter> makePrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // kPdfPrinter is the name under which the PDF file choice is listed among the printers, so no
  // printer name is set for it.
  if (currentPrinter() == kPdfPrinter) printer->setOutputFormat(QPrinter::PdfFormat);
  else printer->setPrinterName(currentPrinter());
  return printer;
}

// Says so and returns true when `path` is a file the program has open, or
// one another program holds (a running copy's address file).
bool refusedAsOpen(const QString& path) {
  const std::string name = QFile::encodeName(path).toStdString();
  const std::string clash = data::FilesRead::openTables().outputClash(name);
  if (clash.empty()) return false;
  platform::prompts().error(data::outputRefusal(name, clash));
  return true;
}

// "Print to PDF file", refusing a file the program has open before the
// question whether to replace it is asked.
class PdfFileDialog : public QFileDialog {
 public:
  explicit PdfFileDialog(QWidget* parent)
      : QFileDialog(parent, QStringLiteral("Print to PDF file"), QString(), QStringLiteral("PDF files (*.pdf)")) {
    setAcceptMode(QFileDialog::AcceptSave);
    setDefaultSuffix(QStringLiteral("pdf"));
    // Qt's own dialog is used, so that the accept() override below runs when the user confirms a
    // file.
    setOption(QFileDialog::DontUseNativeDialog);
  }
  void accept() override {
    const QStringList files = selectedFiles();
    // Returning without accepting keeps the dialog open after the error, so the user can pick
    // another file.
    if (!files.isEmpty() && refusedAsOpen(files.first())) return;
    QFileDialog::accept();
  }
};

}  // namespace

QString pdfFileToWrite(QWidget* parent, const QString& given) {
  // A given path is never replaced by a dialog here: a refused one gives an empty result.
  if (!given.isEmpty()) return refusedAsOpen(given) ? QString() : given;
  for (;;) {
    PdfFileDialog dialog(parent);
    if (platform::runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const QString path = dialog.selectedFiles().first();
    if (!refusedAsOpen(path)) return path;
  }
}

bool choosePdfFileBeforeRun(QWidget* parent, QString& pdfFile) {
  // With no file given and a real printer chosen there is nothing to ask, so the run may go ahead.
  if (pdfFile.isEmpty() && currentPrinter() != kPdfPrinter) return true;
  QString given = pdfFile.isEmpty() ? pdfOutputFile() : pdfFile;
  // A refused default or given path has already been reported; clearing it makes pdfFileToWrite
  // show the dialog instead of failing.
  if (!given.isEmpty() && refusedAsOpen(given)) given.clear();
  pdfFile = pdfFileToWrite(parent, given);
  return !pdfFile.isEmpty();
}

bool runOnCurrentPrinter(PrintJob& job, QWidget* parent, const QString& pdfFile) {
  if (pdfFile.isEmpty() && currentPrinter() != kPdfPrinter) {
    auto printer = makePrinter();
    return job.runToPrinter(*printer);
  }
  const QString path = pdfFileToWrite(parent, pdfFile.isEmpty() ? pdfOutputFile() : pdfFile);
  return !path.isEmpty() && job.runToPdf(path);
}

bool showPrintDialog(QWidget* parent, QString* pdfFile) {
  auto printer = makePrinter();
  QPrintDialog dialog(printer.get(), parent);
  if (platform::runModal(dialog) != QDialog::Accepted) return false;
  if (pdfFile) {
    // Only a PDF printer with a file name writes to a file; an empty result tells the caller to
    // print to the printer.
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty();
    *pdfFile = toFile ? printer->outputFileName() : QString();
  }
  return true;
}

bool showPrinterSetup(QSizeF& paperInches, bool& landscape, QWidget* parent) {
  auto printer = makePrinter();
  printer->setPageSize(QPageSize(paperInches, QPageSize::Inch));
  printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPageSetupDialog dialog(printer.get(), parent);
  if (platform::runModal(dialog) != QDialog::Accepted) return false;
  paperInches = printer->pageLayout().pageSize().size(QPageSize::Inch);
  landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
  return true;
}

}  // namespace print
