/*
 * Answers what a named printer offers. For a system printer, Qt's printer info gives its sizes and
 * default paper, while "PDF file" offers every standard Qt page size and starts on Letter. A fixed
 * table pairs Windows paper codes with Qt size ids and is searched linearly in both directions, so
 * a code or a size that is not in it maps to nothing or to 0. The PDF output path lives in one
 * function-local static.
 */
#include "printers.h"

#include <QPrinterInfo>

namespace print {

namespace {

QString& pdfFile() {
  static QString path;
  return path;
}

struct CodeSize {
  int code;
  QPageSize::PageSizeId id;
};

const CodeSize kCodes[] = {
    {1, QPageSize::Letter},           {9, QPageSize::A4},
    {11, QPageSize::A5},              {19, QPageSize::Envelope9},
    {20, QPageSize::Envelope10},      {21, QPageSize::Envelope11},
    {22, QPageSize::Envelope12},      {23, QPageSize::Envelope14},
    {27, QPageSize::EnvelopeDL},      {28, QPageSize::EnvelopeC5},
    {29, QPageSize::EnvelopeC3},      {30, QPageSize::EnvelopeC4},
    {31, QPageSize::EnvelopeC6},      {32, QPageSize::EnvelopeC65},
    {33, QPageSize::EnvelopeB4},      {34, QPageSize::EnvelopeB5},
    {35, QPageSize::EnvelopeB6},      {36, QPageSize::EnvelopeItalian},
    {37, QPageSize::EnvelopeMonarch}, {38, QPageSize::EnvelopePersonal},
};

}  // namespace

QList<QPageSize> paperSizes(const QString& printer) {
  if (printer != kPdfPrinter) return QPrinterInfo::printerInfo(printer).supportedPageSizes();
  QList<QPageSize> sizes;
  // Walks every id up to LastPageSize, skipping Custom and any id that does not give a valid size.
  for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
    QPageSize size(static_cast<QPageSize::PageSizeId>(id));
    if (size.isValid() && size.id() != QPageSize::Custom) sizes.append(size);
  }
  return sizes;
}

QStringList paperNames(const QString& printer) {
  QStringList names;
  for (const QPageSize& size : paperSizes(printer)) names.append(size.name());
  return names;
}

QPageSize defaultPaper(const QString& printer) {
  if (printer != kPdfPrinter) {
    const QPageSize size = QPrinterInfo::printerInfo(printer).defaultPageSize();
    // When the printer reports no valid default, Letter is used, as for "PDF file".
    if (size.isValid()) return size;
  }
  return QPageSize(kPdfPrinterPaper);
}

QStringList paperSources(const QString& printer) {
  // Qt offers trays only on Windows; on CUPS printers the tray is an option of
  // the printer's own dialog, so the program's choice is the automatic one.
  if (printer == kPdfPrinter) return {QStringLiteral("Only One")};
  return {QStringLiteral("Auto")};
}

std::optional<QPageSize> pageSizeForCode(int code) {
  for (const CodeSize& c : kCodes)
    if (c.code == code) return QPageSize(c.id);
  return std::nullopt;
}

int codeForPageSize(const QPageSize& size) {
  // Compares ids only, so any size whose id is not in the table, Custom included, gives 0.
  for (const CodeSize& c : kCodes)
    if (size.id() == c.id) return c.code;
  return 0;
}

void setPdfOutputFile(const QString& path) { pdfFile() = path; }
QString pdfOutputFile() { return pdfFile(); }

}  // namespace print
