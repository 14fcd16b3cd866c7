// Writes a QTextDocument as RTF that word processors read back: fonts, sizes,
// bold, italic, underline, colours, alignment, indents, spacing, tab stops,
// hard page breaks, page size and margins, headers and footers with their
// page-number fields, tables (rows with their cells' widths, borders and
// padding), every character outside ASCII as
// a \uN escape with a Windows-1252 or '?' fallback.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTextDocument>

namespace platform::rtf {

QByteArray writeRtf(const QTextDocument& doc);

}  // namespace platform::rtf
