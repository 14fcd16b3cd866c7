// The device a letter run prints on: the current printer (a QPrinter whose
// painter starts at the printable area), or, for the built-in "PDF file"
// printer, a PDF of the letter's paper. Gives the printer's resolution and
// the printable area's offsets that the printing rectangle needs.
#pragma once

#include <QPainter>
#include <QString>
#include <memory>
#include <string>

#include "platform/rtf/page_layout.h"

class QPagedPaintDevice;
class QPrinter;
class QPdfWriter;
class QWidget;
namespace print {
class PdfFile;
}

namespace letters {

class LetterDevice {
 public:
  ~LetterDevice();
  // Opens the current printer for a letter of `page`; null when the user
  // chose no PDF file or the printer cannot start. `pdfFile`: the PDF file
  // the print dialog was given, written instead of asking for one.
  static std::unique_ptr<LetterDevice> open(const platform::rtf::PageLayout& page, QWidget* parent,
                                            const QString& pdfFile = QString());
  // A PDF file (the headless command and the tests); null with `error` set
  // when the file may not or cannot be written.
  static std::unique_ptr<LetterDevice> pdf(const QString& path, const platform::rtf::PageLayout& page,
                                           std::string* error = nullptr);

  QPainter& painter() { return painter_; }
  void newPage();
  // The job is dropped: a printer's job, or the PDF (an earlier file of its
  // name stays as it was).
  void abort();
  // A run stopped by an error: a printer prints what it was given, a PDF is
  // dropped as by abort().
  void stopOnError();
  // Finishes the job; false when a PDF file could not be written whole (a
  // full disk): nothing is put in place then. A PDF not ended is dropped.
  bool end();
  // Why a PDF could not be written whole ("" for a printer).
  std::string error() const;
  int dpiX() const;
  int dpiY() const;
  int offsetX() const { return offsetX_; }
  int offsetY() const { return offsetY_; }

 private:
  LetterDevice() = default;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<print::PdfFile> pdf_;
  QPagedPaintDevice* device_ = nullptr;
  QPainter painter_;
  int offsetX_ = 0, offsetY_ = 0;
};

}  // namespace letters
