// A PDF written through a file of our own rather than one the writer opens
// itself: the writer never tells of a write that failed (a full disk), the
// file does. The file follows the output rule of data::OutputFile: nothing
// read or held is written over, and a regular file is written under a
// temporary name and put in place only when whole, so a failed or
// cancelled PDF leaves an earlier file of the name as it was.
#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <string>

#include "data/output_file.h"

class QPdfWriter;

namespace data {
class FilesRead;
}

namespace print {

class PdfFile {
 public:
  // Checked against the files this process has open (a window's run).
  explicit PdfFile(const QString& path);
  // Checked against `reads` (a command's files) as well.
  PdfFile(const std::string& path, const data::FilesRead& reads);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  bool isOpen() const { return writer_ != nullptr; }
  QPdfWriter& writer() { return *writer_; }
  // Call after the painter has ended. False when anything failed to be
  // written; nothing is then put in place.
  bool finish();
  // Drops the file, finished or not (a job cancelled half way): an earlier
  // file of the name stays as it was.
  void discard();
  // Why the file could not be opened or written; "" when it was.
  const std::string& error() const { return output_.error(); }

 private:
  void open(const std::string& path, const data::FilesRead& reads);

  data::OutputFile output_;
  QFile file_;
  std::unique_ptr<QPdfWriter> writer_;
  bool done_ = false;
};

}  // namespace print
