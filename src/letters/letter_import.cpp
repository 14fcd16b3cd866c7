/*
 * Works out what a file holds from its first 64 KB, then reads it into RTF bytes (or UTF-8 text)
 * by that kind. Word processor documents go through the LibreOffice conversion, and web pages
 * through webPageAsRtf with the default font as their base. RTF and plain text are kept as they
 * are once any byte-order mark is dropped. Every accepted result is checked against the letter
 * bounds before ok is set, and every refusal leaves ok false with a message. importLetterFile
 * hands the bytes to the RTF reader only after readLetterFile succeeds, and then rewrites the
 * merge fields the reader marked.
 */
#include "letter_import.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <vector>

#include "default_font.h"
#include "merge_values.h"
#include "office_conversion.h"
#include "web_page.h"
#include "platform/rtf/rtf_bounds.h"
#include "platform/rtf/rtf_reader.h"

namespace letters {

namespace {

// One extension LibreOffice reads, with the phrase messages use for it.
struct Format {
  const char* suffix;
  const char* name;
};
// The formats LibreOffice converts, by the extension it reads them by.
constexpr Format kConverted[] = {
    {"docx", "a Word document (.docx)"},
    {"doc", "a Word 97-2003 document (.doc)"},
    {"odt", "an OpenDocument text (.odt)"},
    {"fodt", "a flat OpenDocument text (.fodt)"},
};

// The advice at the end of a refusal of a file that is not a letter or could not be converted.
const QString kWhatToDo = QStringLiteral("save the letter as RTF (Rich Text Format) in your word processor and import that file");

// An unlisted suffix gives a default SourceKind, which is PlainText with an empty format. The
// callers here pass only listed suffixes.
SourceKind converted(const char* suffix) {
  for (const Format& f : kConverted)
    if (qstrcmp(f.suffix, suffix) == 0)
      return {LetterSource::WordProcessor, QString::fromLatin1(f.name), QString::fromLatin1(f.suffix)};
  return {};
}

SourceKind webPage() { return {LetterSource::WebPage, QStringLiteral("a web page (.html)"), QStringLiteral("html")}; }

// A refused kind has no suffix, since nothing is converted.
SourceKind refused(const char* what) { return {LetterSource::Other, QString::fromLatin1(what), QString()}; }

// UTF-16 text saved without a byte-order mark (some editors and programs
// write it so): the NUL bytes of its Latin letters fall on one side of every
// pair and never on the other, and the whole reads as characters one types,
// no control codes. Binary data has NULs on both sides or reads as controls.
std::optional<QStringConverter::Encoding> utf16WithoutMark(const QByteArray& bytes) {
  // UTF-16 comes in pairs, so an odd count cannot be judged. The loop's bytes[i + 1] also needs an
  // even size.
  if (bytes.size() < 4 || bytes.size() % 2 != 0) return std::nullopt;
  qsizetype even = 0, odd = 0;
  for (qsizetype i = 0; i < bytes.size(); i += 2) {
    even += bytes[i] == '\0';
    odd += bytes[i + 1] == '\0';
  }
  const qsizetype pairs = bytes.size() / 2;
  std::optional<QStringConverter::Encoding> encoding;
  // At least a quarter of the pairs must hold a NUL on one side and none on the other. For
  // example, "Hi\r\n" in little-endian gives even 0 and odd 4 of 4 pairs, so Utf16LE.
  if (even == 0 && odd * 4 >= pairs) encoding = QStringConverter::Utf16LE;
  else if (odd == 0 && even * 4 >= pairs) encoding = QStringConverter::Utf16BE;
  if (!encoding) return std::nullopt;
  // Stateless decoding, so hasError catches a malformed sequence and the guess is rejected.
  QStringDecoder decode(*encoding, QStringConverter::Flag::Stateless);
  const QString text = decode(bytes);
  if (decode.hasError()) return std::nullopt;
  // Iterating a QString gives the two halves of a surrogate pair one at a time. isSurrogate lets
  // them through, which keeps characters outside the BMP.
  for (QChar c : text)
    if (!c.isPrint() && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\f' && !c.isSurrogate())
      return std::nullopt;
  return encoding;
}

// Unicode text (with a byte-order mark, or UTF-16 without one) as UTF-8
// without a mark; other bytes as they are.
QByteArray withoutByteOrderMark(const QByteArray& bytes, bool* unicode = nullptr) {
  // An explicit mark wins. Only bytes with no mark are tested for markless UTF-16.
  std::optional<QStringConverter::Encoding> encoding;
  if (bytes.startsWith("\xFF\xFE")) encoding = QStringConverter::Utf16LE;
  else if (bytes.startsWith("\xFE\xFF")) encoding = QStringConverter::Utf16BE;
  else if (bytes.startsWith("\xEF\xBB\xBF")) encoding = QStringConverter::Utf8;
  else encoding = utf16WithoutMark(bytes);
  // True only when the bytes were decoded here, so 8-bit text (UTF-8 or Windows-1252 without a
  // mark) reports false.
  if (unicode) *unicode = encoding.has_value();
  if (!encoding) return bytes;
  QStringDecoder decode(*encoding);  // a mark is dropped
  return QString(decode(bytes)).toUtf8();
}

bool startsLikeHtml(const QByteArray& text) {
  // Only the first 512 bytes count, trimmed and lowercased, so "<HTML>" matches. An XML prologue
  // counts only when an html tag follows within that window.
  const QByteArray start = text.trimmed().left(512).toLower();
  return start.startsWith("<!doctype html") || start.startsWith("<html") ||
         (start.startsWith("<?xml") && start.contains("<html"));
}

// An English locale groups digits the same way on any system. A 40,000,000-byte file reads "...:
// 40,000,000 bytes (at most 33,554,432)."
QString tooLarge(const QString& what, qint64 bytes) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  return QStringLiteral("%1 holds more than a letter may: %2 bytes (at most %3).")
      .arg(what, english.toString(bytes), english.toString(kMostLetterBytes));
}

}  // namespace

// The order matters. Signatures come first, so a renamed binary is not taken by its name. RTF is
// tested after the byte-order mark is removed, so RTF saved as UTF-16 is still found.
SourceKind sourceKindOf(const QString& path, const QByteArray& head) {
  const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
  // Archives and binary formats by their signatures, whatever the name says.
  if (head.startsWith("PK\x03\x04")) {
    // A .docx head names entries under word/, and an .odt head carries its mimetype text. Either
    // one decides the kind before the name is consulted.
    if (head.contains("word/")) return converted("docx");
    if (head.contains("application/vnd.oasis.opendocument.text")) return converted("odt");
    // The signature says archive; a name that says which may still be right.
    if (suffix == "docx" || suffix == "odt") return converted(suffix.constData());
    return refused("a ZIP archive");
  }
  if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return converted("doc");
  if (head.startsWith("%PDF")) return refused("a PDF document");
  if (head.startsWith("\x89PNG")) return refused("a PNG picture");
  if (head.startsWith("\xFF\xD8\xFF")) return refused("a JPEG picture");
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return refused("a GIF picture");
  bool unicode = false;
  const QByteArray text = withoutByteOrderMark(head, &unicode);
  if (platform::rtf::looksLikeRtf(text)) return {LetterSource::Rtf, QStringLiteral("RTF"), QStringLiteral("rtf")};
  // A NUL left after decoding means the bytes are not text. UTF-16 that was recognised above has
  // no NULs left by now.
  if (text.contains('\0')) return refused("a binary file");
  if (text.contains("<office:document") && text.contains("opendocument.text")) return converted("fodt");
  // A .html or .htm name decides only when the text holds a '<'. Otherwise the file falls through
  // to plain text.
  if (startsLikeHtml(text) || ((suffix == "html" || suffix == "htm") && text.contains('<'))) return webPage();
  // `unicode` changes only the name shown in messages.
  return {LetterSource::PlainText, unicode ? QStringLiteral("Unicode text") : QStringLiteral("plain text"), QString()};
}

QString ImportedLetter::told() const {
  // The message has no full stop of its own, so ". " joins the two. For example: "x.txt is not
  // RTF; it was imported as plain text. Merge fields: ...".
  if (message.isEmpty()) return notice;
  if (notice.isEmpty()) return message;
  return message + QStringLiteral(". ") + notice;
}

QString ImportedLetter::toldInWindow() const {
  // For RTF and converted documents the message is dropped and only the notice is kept.
  QString text = source == LetterSource::PlainText || source == LetterSource::WebPage ? told() : notice;
  // What the reading left out or could not lay out is news in a window too.
  if (!warning.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + warning;
  return text;
}

ImportedLetter readLetterFile(const QString& path, const KeepGoing& keepGoing) {
  ImportedLetter out;
  QFile f(path);
  // The isFile check gives a directory or a missing path the same "Cannot read" message.
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
    out.message = QStringLiteral("Cannot read %1").arg(path);
    return out;
  }
  // An empty file is no letter, whatever its name promises.
  if (f.size() == 0) {
    out.source = LetterSource::Other;
    out.message = QStringLiteral("%1 is empty: there is no letter in it.").arg(path);
    return out;
  }
  // Nothing is read of a file larger than any letter.
  if (f.size() > kMostLetterBytes) {
    out.message = tooLarge(path, f.size());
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
      // An empty program path means LibreOffice was not found, so no conversion is attempted.
      if (officeProgram().isEmpty()) {
        out.message = QStringLiteral("%1 is %2. Importing it needs LibreOffice Writer, which is not installed: "
                                     "install it (the package libreoffice-writer), or %3.")
                          .arg(name, kind.format, kWhatToDo);
        return out;
      }
      const Conversion c = convertToRtf(path, kind.suffix, kConversionTimeLimitMs, keepGoing);
      // An interrupt is checked before a cancel, so the signal number reaches the caller through
      // out.interrupted.
      if (c.interrupted) {
        out.interrupted = c.interrupted;
        out.message = QStringLiteral("The import of %1 was interrupted; LibreOffice was stopped and nothing was changed.")
                          .arg(name);
        return out;
      }
      if (c.cancelled) {
        out.message = QStringLiteral("The import of %1 was cancelled; nothing was changed.").arg(name);
        return out;
      }
      if (!c.ok) {
        out.message = QStringLiteral("%1 is %2 and could not be imported: %3. Try again, or %4.")
                          .arg(name, kind.format, c.problem, kWhatToDo);
        return out;
      }
      // The converted RTF is bounded too, because a small document can expand.
      if (const QString over = letterBeyondBounds(c.rtf, name); !over.isEmpty()) {
        out.message = over;
        return out;
      }
      out.rtf = c.rtf;
      out.ok = true;
      out.message = QStringLiteral("%1 is %2; it was converted to RTF by LibreOffice").arg(name, kind.format);
      return out;
    }
    case LetterSource::WebPage: {
      // The whole file is read again from the start, since the head held at most 64 KB.
      f.seek(0);
      bool unicode = false;
      const QByteArray bytes = withoutByteOrderMark(f.readAll(), &unicode);  // sets `unicode` first
      const DefaultFont font = readDefaultFont();
      // The user's default font becomes the base font of the page's text.
      QFont base(font.name);
      base.setPointSize(font.size);
      base.setBold(font.bold);
      base.setItalic(font.italic);
      const WebPage page = webPageAsRtf(bytes, unicode, base);
      if (const QString over = letterBeyondBounds(page.rtf, name); !over.isEmpty()) {
        out.message = over;
        return out;
      }
      out.rtf = page.rtf;
      out.ok = true;
      out.message = QStringLiteral("%1 is %2; its text was read as the letter").arg(name, kind.format);
      // The two counts extend the message, so one sentence tells everything that was left behind.
      if (page.leftOut > 0)
        out.message += QStringLiteral(", without the %1 picture(s), style sheet(s) or frame(s) it names in other files "
                                      "(a page someone hands over could name your own)")
                           .arg(page.leftOut);
      if (page.carriedNotKept > 0)
        out.message += QStringLiteral(", and without the %1 picture(s) it carries in a form a letter does not hold "
                                      "(PNG, JPEG and GIF pictures are kept)")
                           .arg(page.carriedNotKept);
      return out;
    }
    case LetterSource::Rtf:
    case LetterSource::PlainText: {
      f.seek(0);
      // The byte-order mark is dropped, so RTF or text saved as UTF-16 reaches the reader as
      // UTF-8.
      const QByteArray bytes = withoutByteOrderMark(f.readAll());
      // The first 64 KB were text; the rest may not be.
      if (kind.source == LetterSource::PlainText && bytes.contains('\0')) {
        out.source = LetterSource::Other;
        out.message = QStringLiteral("%1 is a binary file, not a letter: %2.").arg(name, kWhatToDo);
        return out;
      }
      if (const QString over = letterBeyondBounds(bytes, name); !over.isEmpty()) {
        out.message = over;
        return out;
      }
      // For plain text, rtf holds the text itself, decoded to UTF-8 when it had a mark and as read
      // otherwise.
      out.rtf = bytes;
      out.ok = true;
      if (kind.source == LetterSource::PlainText)
        out.message = QStringLiteral("%1 is not RTF; it was imported as plain text").arg(name);
      return out;
    }
  }
  return out;
}

ImportedLetter importLetterFile(const QString& path, QTextDocument& doc, const KeepGoing& keepGoing) {
  ImportedLetter out = readLetterFile(path, keepGoing);
  // A refused file leaves doc untouched, because nothing below runs.
  if (!out.ok) return out;
  out.warning = platform::rtf::readRtf(out.rtf, doc).warning;
  // This runs after the reader, since it works on the marks the reader set on the fields' text.
  out.notice = takeMergeFields(doc);
  return out;
}

QString takeMergeFields(QTextDocument& doc) {
  // Names compared by their letters and digits: Word's "Street_2" is "Street 2".
  const auto key = [](const QString& name) {
    QString k;
    for (QChar c : name)
      if (c.isLetterOrNumber()) k += c.toUpper();
    return k;
  };
  struct Field {
    int position, length;
    QString name;
    QTextCharFormat format;
  };
  std::vector<Field> fields;
  // The first pass only collects fields. Editing while iterating fragments would invalidate the
  // iteration.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QString name = f.charFormat().stringProperty(platform::rtf::kMergeFieldProperty);
      if (name.isEmpty()) continue;
      // Adjacent fragments with the same name form one field even when a format change splits
      // them. For example, "Street_2" at 10 (length 3) and 13 (length 5) becomes one field from 10
      // to 18.
      if (!fields.empty() && fields.back().name == name && fields.back().position + fields.back().length == f.position())
        fields.back().length += f.length();
      else
        fields.push_back({f.position(), f.length(), name, f.charFormat()});
    }
  if (fields.empty()) return {};
  QStringList taken, kept;
  // The fields are edited from last to first, because replacing a field's text changes its length.
  // Positions of fields still to come stay valid this way.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    QString token;
    // Names are compared by key, so "Street_2" and "Street 2" both give STREET2. When several
    // token names match, the last one wins.
    for (const std::string& n : mergeFieldNames())
      if (key(QString::fromStdString(n)) == key(it->name)) token = QString::fromStdString(n);
    QTextCursor c(&doc);
    c.setPosition(it->position);
    c.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
    QTextCharFormat format = it->format;
    format.clearProperty(platform::rtf::kMergeFieldProperty);
    if (token.isEmpty()) {
      c.setCharFormat(format);  // the text it showed stays
      // Prepending while walking backwards leaves both lists in document order. The contains
      // checks name a repeated field only once.
      if (!kept.contains(it->name)) kept.prepend(it->name);
    } else {
      // insertText replaces the selected field text, and the field's format without the mark
      // carries over to the token.
      c.insertText(QLatin1Char('[') + token + QLatin1Char(']'), format);
      const QString said = it->name + QStringLiteral(" became [") + token + QLatin1Char(']');
      if (!taken.contains(said)) taken.prepend(said);
    }
  }
  QStringList told;
  if (!taken.isEmpty()) told << QStringLiteral("Merge fields: ") + taken.join(QStringLiteral(", ")) + QLatin1Char('.');
  if (!kept.isEmpty())
    told << QStringLiteral("These merge fields are not merge tokens and print as their text: ") +
                kept.join(QStringLiteral(", ")) +
                QStringLiteral("; put a token such as [First] in their place.");
  return told.join(QLatin1Char(' '));
}

QString letterFileBeyondBounds(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};  // the reading says that it cannot
  // The size is checked before readAll, so an oversized file is never loaded.
  if (f.size() > kMostLetterBytes) return tooLarge(path, f.size());
  return letterBeyondBounds(f.readAll(), path);
}

QString letterBeyondBounds(const QByteArray& bytes, const QString& what) {
  // The limits are built once, on the first call.
  static const platform::rtf::RtfMeasure kMost{kMostLetterBytes, kMostLetterParagraphs, kMostLetterFields,
                                                kMostLetterRun};
  // beyond names each measure over its limit, or gives "" when all are within.
  const QString over = platform::rtf::beyond(platform::rtf::measureRtf(bytes), kMost);
  if (over.isEmpty()) return {};
  return QStringLiteral("%1 holds more than a letter may: %2.").arg(what, over);
}

QString importFilter() {
  // Each pattern is listed in lower and upper case, so either spelling matches wherever the
  // chooser compares case-sensitively.
  return QStringLiteral(
      "Letters (*.rtf *.RTF *.docx *.DOCX *.doc *.DOC *.odt *.ODT *.fodt *.FODT *.html *.HTML *.htm *.HTM *.txt *.TXT);;"
      "RTF files (*.rtf *.RTF);;Word documents (*.docx *.DOCX *.doc *.DOC);;"
      "OpenDocument texts (*.odt *.ODT *.fodt *.FODT);;Web pages (*.html *.HTML *.htm *.HTM);;"
      "TXT files (*.txt *.TXT);;all files (*.*) (*)");
}

}  // namespace letters
