// Files a letter is imported from, by the letters window's "Import...", the
// designer's "Load RTF" and "Insert RTF", and `quillvane letters
// --import-rtf`, all by one rule, decided by the file's content (its name
// only where the content leaves it open): RTF as it is; the documents of
// word processors (.docx, .doc, .odt, .fodt) and web pages (.html) converted
// to RTF by LibreOffice; text that really is text (UTF-8, Windows-1252,
// UTF-16 or UTF-8 with a byte-order mark) as plain text. Any other file (an
// archive, a PDF, a picture, one with NUL bytes) is refused with what it is
// and what to do, and so is a document to convert where LibreOffice is not
// installed or fails; nothing is changed by a refusal. Word's merge fields
// whose names are merge tokens become those tokens. A letter beyond what a
// letter may hold is refused.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTextDocument>

#include "office_conversion.h"

namespace letters {

enum class LetterSource { Rtf, WordProcessor, WebPage, PlainText, Other };

struct SourceKind {
  LetterSource source = LetterSource::PlainText;
  QString format;  // what the file is, for messages: "a Word document (.docx)"
  QString suffix;  // the extension LibreOffice is to read it by ("docx")
};

// What the file at `path` holds, by its first bytes (and its extension
// where they do not say).
SourceKind sourceKindOf(const QString& path, const QByteArray& head);

struct ImportedLetter {
  bool ok = false;
  LetterSource source = LetterSource::PlainText;
  QString message;  // the refusal when not ok; what became of the file when it was not RTF
  QString warning;  // what the RTF reader found wrong with the RTF
  QString notice;   // what became of the document's merge fields
  QByteArray rtf;   // what is read when ok: RTF, or the text in UTF-8
  int interrupted = 0;  // the signal (Ctrl+C's SIGINT...) that stopped a conversion
  // Everything to tell after an import that went through: the message,
  // then the notice ("" when there is nothing to say).
  QString told() const;
  // What a window tells after one: a plain-text or web page import, what
  // became of merge fields and what the reading left out (a conversion is
  // no news there).
  QString toldInWindow() const;
};

// Reads (and where needed converts) the file; no document is touched.
// `keepGoing`, asked while LibreOffice converts, stops the conversion when
// it says false.
ImportedLetter readLetterFile(const QString& path, const KeepGoing& keepGoing = {});

// Replaces the document by the letter in the file; the document is left as
// it was when the file is refused.
ImportedLetter importLetterFile(const QString& path, QTextDocument& doc, const KeepGoing& keepGoing = {});

// Word's merge fields in the document (the reader marks them) whose names
// are merge tokens become "[Token]"; the others keep their text. What was
// done, for the user; "" when the document has none.
QString takeMergeFields(QTextDocument& doc);

// What a letter may hold. A form letter is a few pages with a few dozen
// fields: these leave room for a long document with pictures, and keep a
// letter made to stall the program (hundreds of thousands of empty
// paragraphs or fields, a "word" of megabytes, printed again for every
// record) out. Reading in bytes what lies beyond costs one pass.
constexpr qint64 kMostLetterBytes = qint64(32) << 20;
constexpr qint64 kMostLetterParagraphs = 10000;
constexpr qint64 kMostLetterFields = 2000;
constexpr qint64 kMostLetterRun = 20000;  // characters without a space or a break

// "" when the RTF (or text) is within what a letter may hold; else the
// refusal, naming what lies beyond and `what` the letter is ("letter.rtf",
// "the letter \"Hello\"").
QString letterBeyondBounds(const QByteArray& bytes, const QString& what);
// The same for the file at `path` (nothing is read of one larger than a
// letter may be); "" also when it cannot be read, which its reading tells.
QString letterFileBeyondBounds(const QString& path);

// The file chooser's filter for an import.
QString importFilter();

}  // namespace letters
