// Reads RTF into a QTextDocument: text, fonts, sizes, bold, italic,
// underline, colours, paragraph alignment, indents, spacing, tab stops, hard
// page breaks, the page size and margins (a document of one section: the
// section's), default tab stops, tables of the body (rows of \trowd,
// \cellx, \cell and \row) as QTextTables with their columns' widths and
// their cells' borders and padding (elsewhere, and where a row has no
// definition, rows are tabbed lines with a stop where each cell starts),
// Unicode and code-page escapes. Headers and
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
  bool runningLeftOut = false;  // insertRtf: the inserted document's headers or footers were left out
};

// Replaces the document's content by the RTF in bytes. Bytes that do not
// start with "{\rtf" load as plain text (Windows-1252 unless valid UTF-8).
ReadResult readRtf(const QByteArray& bytes, QTextDocument& doc);

// Inserts the RTF's body at the cursor without touching the page layout or
// the headers and footers: the inserted document's headers and footers
// (a letterhead, a page number) are left out, not put in the body.
ReadResult insertRtf(const QByteArray& bytes, class QTextCursor& cursor);

bool looksLikeRtf(const QByteArray& bytes);

// \scaps text is read as capitals with this character property set: Qt lays
// the small letters of QFont::SmallCaps out at a fraction of their size on a
// device finer than the screen (the letters printed 1 pt high), so they
// print as capitals, and the property writes them back as \scaps.
constexpr int kSmallCapsProperty = QTextFormat::UserProperty + 42;

// The result text of a merge field (MERGEFIELD Name) carries its name, for
// the program to make a token of; the writer writes such text as text.
constexpr int kMergeFieldProperty = QTextFormat::UserProperty + 43;

// Loads a file: RTF, or plain text when it is not RTF. False with a message
// when the file cannot be read.
bool loadFile(const QString& path, QTextDocument& doc, QString* message = nullptr);

}  // namespace platform::rtf
