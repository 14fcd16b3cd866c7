#include "letter_device.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>

#include "platform/print/destination.h"
#include "platform/print/printers.h"

namespace letters {

namespace {

QPageSize paperOf(const platform::rtf::PageLayout& page) {
  return QPageSize(QSizeF(page.paperWidth / 20.0, page.paperHeight / 20.0), QPageSize::Point, QString(),
                   QPageSize::ExactMatch);
}

}  // namespace

LetterDevice::~LetterDevice() { end(); }

std::unique_ptr<LetterDevice> LetterDevice::pdf(const QString& path, const platform::rtf::PageLayout& page) {
  std::unique_ptr<LetterDevice> d(new LetterDevice);
  d->file_ = std::make_unique<QFile>(path);
  if (!d->file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
  d->pdf_ = std::make_unique<QPdfWriter>(d->file_.get());
  d->pdf_->setResolution(1200);
  d->pdf_->setCreator(QStringLiteral("Quillvane"));
  d->pdf_->setPageLayout(QPageLayout(paperOf(page), QPageLayout::Portrait, QMarginsF()));
  d->device_ = d->pdf_.get();
  if (!d->painter_.begin(d->pdf_.get())) return nullptr;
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
  d->offsetX_ = printable.left() - paper.left();
  d->offsetY_ = printable.top() - paper.top();
  if (!d->painter_.begin(d->printer_.get())) return nullptr;
  return d;
}

void LetterDevice::newPage() { device_->newPage(); }

void LetterDevice::abort() {
  if (printer_) printer_->abort();
  if (painter_.isActive()) painter_.end();
}

bool LetterDevice::end() {
  bool ok = !painter_.isActive() || painter_.end();
  if (!file_) return ok;
  // The writer may close the file itself; a failed write stays in its error.
  if (file_->isOpen()) {
    ok = file_->flush() && ok;
    file_->close();
  }
  ok = ok && file_->error() == QFileDevice::NoError;
  // Half a document is no document; only a plain file is removed, never a device.
  if (!ok && QFileInfo(file_->fileName()).isFile()) file_->remove();
  return ok;
}

int LetterDevice::dpiX() const { return printer_ ? printer_->resolution() : pdf_->resolution(); }
int LetterDevice::dpiY() const { return dpiX(); }

}  // namespace letters
