// A PDF written through a file of our own rather than one the writer opens
// itself: the writer never tells of a write that failed (a full disk), the
// file does. What was written of a PDF that failed is removed.
#pragma once

#include <QFile>
#include <QString>
#include <memory>

class QPdfWriter;

namespace print {

class PdfFile {
 public:
  explicit PdfFile(const QString& path);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  bool isOpen() const { return writer_ != nullptr; }
  QPdfWriter& writer() { return *writer_; }
  // Call after the painter has ended. False when anything failed to be
  // written; the file is then removed.
  bool finish();
  // Removes the file, finished or not (a job cancelled half way).
  void discard();

 private:
  QFile file_;
  std::unique_ptr<QPdfWriter> writer_;
};

}  // namespace print
