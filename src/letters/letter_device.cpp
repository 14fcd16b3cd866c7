/*
 * Opens the paint device for a letter run: a QPrinter on the current printer, or a PDF written
 * through print::PdfFile, both sized to the layout's paper. The factories fill device_ and begin
 * the painter on it, and return null when nothing could start. Callers paint through painter(),
 * call newPage() between pages and finish with end(). The destructor aborts a PDF and ends a
 * printer job.
 */
#include "letter_device.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>

#include "platform/print/destination.h"
#include "platform/print/pdf_file.h"
#include "platform/print/printers.h"

namespace letters {

namespace {

QPageSize paperOf(const platform::rtf::PageLayout& page) {
  // Layout sizes are in twips and a point is 20 twips, so a 12240 by 15840 page becomes 612 by 792
  // points.
  return QPageSize(QSizeF(page.paperWidth / 20.0, page.paperHeight / 20.0), QPageSize::Point, QString(),
                   QPageSize::ExactMatch);
}

}  // namespace

// A PDF never ended (a run that threw) is dropped, never put in place half written.
LetterDevice::~LetterDevice() {
  // For a printer, ending the job prints whatever was painted; only a PDF is dropped here.
  if (pdf_) abort();
  else end();
}

std::unique_ptr<LetterDevice> LetterDevice::pdf(const QString& path, const platform::rtf::PageLayout& page,
                                                std::string* error) {
  std::unique_ptr<LetterDevice> d(new LetterDevice);
  d->pdf_ = std::make_unique<print::PdfFile>(path);
  if (!d->pdf_->isOpen()) {
    if (error) *error = d->pdf_->error();
    return nullptr;
  }
  QPdfWriter& writer = d->pdf_->writer();
  writer.setResolution(1200);
  writer.setCreator(QStringLiteral("Quillvane"));
  writer.setPageLayout(QPageLayout(paperOf(page), QPageLayout::Portrait, QMarginsF()));
  d->device_ = &writer;
  // A null return destroys `d`, and its destructor discards the PDF because pdf_ is already set.
  if (!d->painter_.begin(&writer)) return nullptr;
  return d;
}

std::unique_ptr<LetterDevice> LetterDevice::open(const platform::rtf::PageLayout& page, QWidget* parent,
                                                 const QString& pdfFile) {
  if (!pdfFile.isEmpty() || print::currentPrinter() == print::kPdfPrinter) {
    const QString path = print::pdfFileToWrite(parent, pdfFile.isEmpty() ? print::pdfOutputFile() : pdfFile);
    return path.isEmpty() ? nullptr : pdf(path, page);
  }
  std::unique_ptr<LetterDevice> d(new LetterDevice);
  d->printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  d->printer_->setPrinterName(print::currentPrinter());
  d->printer_->setPageSize(paperOf(page));
  d->printer_->setPageOrientation(QPageLayout::Portrait);
  d->printer_->setFullPage(false);  // the painter starts at the printable area
  d->device_ = d->printer_.get();
  const QRect paper = d->printer_->paperRect(QPrinter::DevicePixel).toRect();
  const QRect printable = d->printer_->pageRect(QPrinter::DevicePixel).toRect();
  // These are the device-pixel distances from the paper's corner to the printable area. The PDF
  // path has no margins and leaves them at 0.
  d->offsetX_ = printable.left() - paper.left();
  d->offsetY_ = printable.top() - paper.top();
  if (!d->painter_.begin(d->printer_.get())) return nullptr;
  return d;
}

void LetterDevice::newPage() { device_->newPage(); }

void LetterDevice::abort() {
  if (printer_) printer_->abort();
  if (painter_.isActive()) painter_.end();
  if (pdf_) pdf_->discard();
}

void LetterDevice::stopOnError() {
  if (pdf_) abort();
}

std::string LetterDevice::error() const { return pdf_ ? pdf_->error() : std::string(); }

bool LetterDevice::end() {
  const bool ok = !painter_.isActive() || painter_.end();
  return pdf_ ? pdf_->finish() && ok : ok;
}

// Every device holds either printer_ or pdf_, so the PDF branch always has a writer. dpiY uses the
// same resolution for both axes.
int LetterDevice::dpiX() const { return printer_ ? printer_->resolution() : pdf_->writer().resolution(); }
int LetterDevice::dpiY() const { return dpiX(); }

}  // namespace letters
