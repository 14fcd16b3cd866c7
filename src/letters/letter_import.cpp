#include "letter_import.h"

#include <QFile>
#include <QFileInfo>

#include "office_conversion.h"
#include "platform/rtf/rtf_reader.h"

namespace letters {

namespace {

struct Format {
  const char* suffix;
  const char* name;
};
// The word processors' formats LibreOffice converts, by extension.
constexpr Format kWordProcessor[] = {
    {"docx", "a Word document (.docx)"},
    {"doc", "a Word 97-2003 document (.doc)"},
    {"odt", "an OpenDocument text (.odt)"},
    {"fodt", "a flat OpenDocument text (.fodt)"},
};

const QString kWhatToDo = QStringLiteral("save the letter as RTF (Rich Text Format) in your word processor and import that file");

SourceKind wordProcessor(const char* suffix) {
  for (const Format& f : kWordProcessor)
    if (qstrcmp(f.suffix, suffix) == 0)
      return {LetterSource::WordProcessor, QString::fromLatin1(f.name), QString::fromLatin1(f.suffix)};
  return {};
}

}  // namespace

SourceKind sourceKindOf(const QString& path, const QByteArray& head) {
  if (platform::rtf::looksLikeRtf(head)) return {LetterSource::Rtf, QStringLiteral("RTF"), QStringLiteral("rtf")};
  const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
  for (const Format& f : kWordProcessor)
    if (suffix == f.suffix) return wordProcessor(f.suffix);
  // By content when the name does not say.
  if (head.startsWith("PK\x03\x04")) {
    if (head.contains("word/")) return wordProcessor("docx");
    if (head.contains("application/vnd.oasis.opendocument.text")) return wordProcessor("odt");
    return {LetterSource::Other, QStringLiteral("a ZIP archive"), QString()};
  }
  if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return wordProcessor("doc");
  if (head.contains("<office:document") && head.contains("opendocument.text")) return wordProcessor("fodt");
  if (head.startsWith("%PDF")) return {LetterSource::Other, QStringLiteral("a PDF document"), QString()};
  if (head.contains('\0')) return {LetterSource::Other, QStringLiteral("a binary file"), QString()};
  return {LetterSource::PlainText, QStringLiteral("plain text"), QString()};
}

ImportedLetter importLetterFile(const QString& path, QTextDocument& doc) {
  ImportedLetter out;
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
    out.message = QStringLiteral("Cannot read %1").arg(path);
    return out;
  }
  // Enough of the file to find a ZIP archive's first names and any NUL byte of a text.
  const QByteArray head = f.read(65536);
  const SourceKind kind = sourceKindOf(path, head);
  out.source = kind.source;
  const QString& name = path;
  switch (kind.source) {
    case LetterSource::Other:
      out.message = QStringLiteral("%1 is %2, not a letter: %3.").arg(name, kind.format, kWhatToDo);
      return out;
    case LetterSource::WordProcessor: {
      if (officeProgram().isEmpty()) {
        out.message = QStringLiteral("%1 is %2. Importing it needs LibreOffice Writer, which is not installed: "
                                     "install it (the package libreoffice-writer), or %3.")
                          .arg(name, kind.format, kWhatToDo);
        return out;
      }
      const Conversion c = convertToRtf(path, kind.suffix);
      if (!c.ok) {
        out.message = QStringLiteral("%1 is %2 and could not be imported: %3. Try again, or %4.")
                          .arg(name, kind.format, c.problem, kWhatToDo);
        return out;
      }
      out.warning = platform::rtf::readRtf(c.rtf, doc).warning;
      out.ok = true;
      out.message = QStringLiteral("%1 is %2; it was converted to RTF by LibreOffice").arg(name, kind.format);
      return out;
    }
    case LetterSource::Rtf:
    case LetterSource::PlainText: {
      f.seek(0);
      const QByteArray bytes = f.readAll();
      if (kind.source == LetterSource::PlainText && bytes.contains('\0')) {
        out.source = LetterSource::Other;
        out.message = QStringLiteral("%1 is a binary file, not a letter: %2.").arg(name, kWhatToDo);
        return out;
      }
      const platform::rtf::ReadResult r = platform::rtf::readRtf(bytes, doc);
      out.warning = r.warning;
      out.ok = true;
      if (!r.wasRtf) out.message = QStringLiteral("%1 is not RTF; it was imported as plain text").arg(name);
      return out;
    }
  }
  return out;
}

QString importFilter() {
  return QStringLiteral(
      "Letters (*.rtf *.RTF *.docx *.DOCX *.doc *.DOC *.odt *.ODT *.fodt *.FODT *.txt *.TXT);;"
      "RTF files (*.rtf *.RTF);;Word documents (*.docx *.DOCX *.doc *.DOC);;"
      "OpenDocument texts (*.odt *.ODT *.fodt *.FODT);;TXT files (*.txt *.TXT);;all files (*.*) (*)");
}

}  // namespace letters
