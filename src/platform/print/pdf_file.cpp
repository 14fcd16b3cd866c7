#include "pdf_file.h"

#include <QFileInfo>
#include <QPdfWriter>

namespace print {

PdfFile::PdfFile(const QString& path) : file_(path) {
  if (file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) writer_ = std::make_unique<QPdfWriter>(&file_);
}

PdfFile::~PdfFile() { writer_.reset(); }

bool PdfFile::finish() {
  if (!writer_) return false;  // never opened: nothing of ours to remove
  bool ok = true;
  // The writer may have closed the file itself; a failed write stays in its error.
  if (file_.isOpen()) {
    ok = file_.flush();
    file_.close();
  }
  ok = ok && file_.error() == QFileDevice::NoError;
  if (!ok) discard();
  return ok;
}

void PdfFile::discard() {
  if (!writer_) return;
  if (file_.isOpen()) file_.close();
  // Only a plain file: a device named as the output (/dev/null) stays.
  if (QFileInfo(file_.fileName()).isFile()) QFile::remove(file_.fileName());
}

}  // namespace print
