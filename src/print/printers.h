// What the printers offer (printer_names.h says which there are): their
// papers and paper sources, and the file the "PDF file" printer writes.
// Paper codes of the layouts (Windows paper codes) map to page sizes here.
#pragma once

#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "printer_names.h"

namespace print {

// The paper names a printer offers ("Letter / ANSI A", "A4", ...), and its
// paper sources (trays) by name; "PDF file" offers every standard size and
// one source. CUPS trays are chosen in the printer's own dialog ("Auto" here).
QStringList paperNames(const QString& printer);
// The same papers as page sizes, in the same order.
QList<QPageSize> paperSizes(const QString& printer);
// The paper a printer starts with (Letter on "PDF file").
QPageSize defaultPaper(const QString& printer);
QStringList paperSources(const QString& printer);

// Windows paper codes: 1 Letter, 9 A4, 11 A5, and the envelope codes 19 to 38.
std::optional<QPageSize> pageSizeForCode(int code);
// The code of a page size, or 0 for a custom one.
int codeForPageSize(const QPageSize& size);

// The file the next job on "PDF file" writes; when empty, the job asks.
void setPdfOutputFile(const QString& path);
QString pdfOutputFile();

}  // namespace print
