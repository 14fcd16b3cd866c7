// Reads RTF into a QTextDocument: text, fonts, sizes, bold, italic,
// underline, colours, paragraph alignment, indents, spacing, tab stops, hard
// page breaks, the page size and margins (a document of one section: the
// section's), default tab stops, table rows as tabbed lines with a
// stop where each cell starts, Unicode and code-page escapes. Headers and
// footers (the first section's, with \titlepg, \facingp, \headery and
// \footery, page-number fields marked) become the document's own, printed
// on every page; a letter has no notes of its own: their text is kept after
// the body, numbered.
// Destinations it does not know are skipped. Damaged or hostile input loads
// as far as it can: nesting, \binN and pictures are bounded, an unknown code
// page falls back to Windows-1252, and the reader never reads past its input.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <QTextFormat>

namespace platform::rtf {

struct ReadResult {
  bool wasRtf = false;   // false: the bytes were taken as plain text
  QString warning;       // what was wrong with the input, empty when nothing
};

// Replaces the document's content by the RTF in bytes. Bytes that do not
// start with "{\rtf" load as plain text (Windows-1252 unless valid UTF-8).
ReadResult readRtf(const QByteArray& bytes, QTextDocument& doc);

// Inserts the RTF's text at the cursor without touching the page layout;
// the text of its headers and footers joins the body (before and after it).
ReadResult insertRtf(const QByteArray& bytes, class QTextCursor& cursor);

bool looksLikeRtf(const QByteArray& bytes);

// \scaps text is read as capitals with this character property set: Qt lays
// the small letters of QFont::SmallCaps out at a fraction of their size on a
// device finer than the screen (the letters printed 1 pt high), so they
// print as capitals, and the property writes them back as \scaps.
constexpr int kSmallCapsProperty = QTextFormat::UserProperty + 42;

// Loads a file: RTF, or plain text when it is not RTF. False with a message
// when the file cannot be read.
bool loadFile(const QString& path, QTextDocument& doc, QString* message = nullptr);

}  // namespace platform::rtf
