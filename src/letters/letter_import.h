// Files a letter is imported from, by the letters window's "Import..." and
// `quillvane letters --import-rtf`: RTF as it is; the documents of word
// processors (.docx, .doc, .odt, .fodt) converted to RTF by LibreOffice;
// text that really is text as plain text. Any other file (one with NUL
// bytes, an archive, a PDF) is refused with what it is and what to do, and
// so is a word processor's document where LibreOffice is not installed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTextDocument>

namespace letters {

enum class LetterSource { Rtf, WordProcessor, PlainText, Other };

struct SourceKind {
  LetterSource source = LetterSource::PlainText;
  QString format;  // what the file is, for messages: "a Word document (.docx)"
  QString suffix;  // the extension LibreOffice is to read it by ("docx")
};

// What the file at `path` holds, by its first bytes and its extension.
SourceKind sourceKindOf(const QString& path, const QByteArray& head);

struct ImportedLetter {
  bool ok = false;
  LetterSource source = LetterSource::PlainText;
  QString message;  // the refusal when not ok; what became of the file when it was not RTF
  QString warning;  // what the RTF reader found wrong with the RTF
};

// Replaces the document by the letter in the file.
ImportedLetter importLetterFile(const QString& path, QTextDocument& doc);

// The file chooser's filter for an import.
QString importFilter();

}  // namespace letters
