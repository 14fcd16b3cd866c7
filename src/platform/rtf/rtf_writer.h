// Writes a QTextDocument as RTF that word processors read back: fonts, sizes,
// bold, italic, underline, colours, alignment, indents, spacing, tab stops,
// hard page breaks, page size and margins, headers and footers with their
// page-number fields, every character outside ASCII as
// a \uN escape with a Windows-1252 or '?' fallback.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTextDocument>

namespace platform::rtf {

QByteArray writeRtf(const QTextDocument& doc);

// Writes the document to a file; false with a message when it cannot.
bool saveFile(const QString& path, const QTextDocument& doc, QString* message = nullptr);

}  // namespace platform::rtf
