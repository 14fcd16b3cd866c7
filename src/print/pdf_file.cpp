/*
 * Writes a PDF through a QFile wrapped around the descriptor that data::OutputFile opens, so write
 * errors show in the file. The constructor opens; finish() flushes and commits, discard() drops;
 * the destructor discards an unfinished file.
 */
#include "pdf_file.h"

#include <QPdfWriter>

#include "data/files_read.h"

namespace print {

PdfFile::PdfFile(const QString& path) { open(QFile::encodeName(path).toStdString(), data::FilesRead::openTables()); }

// The command's files plus the program's own open tables, so both are checked.
PdfFile::PdfFile(const std::string& path, const data::FilesRead& reads) {
  data::FilesRead all = reads;
  all.add(data::FilesRead::openTables());
  open(path, all);
}

void PdfFile::open(const std::string& path, const data::FilesRead& reads) {
  if (!output_.open(path, reads)) return;
  // DontCloseHandle leaves the descriptor to output_, which commits or discards it.
  if (!file_.open(output_.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
    output_.failed(file_.errorString().toStdString());
    output_.discard();
    return;
  }
  writer_ = std::make_unique<QPdfWriter>(&file_);
}

PdfFile::~PdfFile() {
  // The writer, which writes into file_, goes before the file is closed or dropped.
  writer_.reset();
  if (!done_) discard();
}

bool PdfFile::finish() {
  // Runs at most once.
  if (!writer_ || done_) return false;
  done_ = true;
  bool ok = true;
  // The writer may have closed the file itself; a failed write stays in its error.
  if (file_.isOpen()) {
    ok = file_.flush();
    file_.close();
  }
  if (!ok || file_.error() != QFileDevice::NoError) {
    output_.failed(file_.errorString().toStdString());
    output_.discard();
    return false;
  }
  return output_.commit();
}

void PdfFile::discard() {
  done_ = true;
  if (file_.isOpen()) file_.close();
  output_.discard();
}

}  // namespace print
