// Letters imported from files, by `quillvane letters --import-rtf` and the
// letters window's "Import...": documents of Word and Writer (made by
// LibreOffice here) come in as the letter Writer prints, page count and
// text; without LibreOffice, and for any other file that is not text, a
// refusal that names the format and what to do, with nothing stored; what
// a file is decided by its content (Unicode text, web pages, pictures
// named .rtf); the designer's Load and Insert RTF by the same rule; Word's
// merge fields made tokens; descriptions that name one letter; a
// conversion that hangs stopped at its time limit or by Cancel, with every
// process it started.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QUrl>
#include <QDir>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

#include "../labels/label_home.h"
#include <QImage>
#include <QTextBlock>
#include "../platform/soffice_support.h"
#include "data/system_files.h"
#include "letters/letter_design.h"
#include "letters/letter_import.h"
#include "letters/letter_rows.h"
#include "letters/letters_command.h"
#include "letters/office_conversion.h"
#include "letters/qv_letters.h"
#include "platform/modal.h"
#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_writer.h"

using namespace letters;

namespace {

// PATH without LibreOffice for as long as it lives.
class PathWithout {
 public:
  explicit PathWithout(const QByteArray& path) : old_(qgetenv("PATH")) { qputenv("PATH", path); }
  ~PathWithout() { qputenv("PATH", old_); }

 private:
  QByteArray old_;
};

class LetterImport : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const QByteArray& bytes) {
    const std::string path = home.dir.file(name);
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // The descriptions in LETTER.DBF.
  std::vector<std::string> stored() {
    xbase::Environment env;
    data::DataSet t(env);
    EXPECT_TRUE(data::openLetterTable(t));
    std::vector<std::string> out;
    for (bool more = t.first(); more; more = t.next()) {
      std::string d = t.text("DESCRIPT");
      while (!d.empty() && d.back() == ' ') d.pop_back();
      out.push_back(d);
    }
    return out;
  }
  // The stored letter of that description.
  void load(const std::string& description, QTextDocument& doc) {
    xbase::Environment env;
    data::DataSet t(env);
    ASSERT_TRUE(data::openLetterTable(t));
    for (bool more = t.first(); more; more = t.next()) {
      std::string d = t.text("DESCRIPT");
      while (!d.empty() && d.back() == ' ') d.pop_back();
      if (d == description) {
        LoadRichText(t, doc);
        return;
      }
    }
    FAIL() << "no letter " << description;
  }
  labeltest::LabelHome home;
};

// A letter of two and a half pages as someone writes one in Writer.
QByteArray writerLetter() {
  QByteArray rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}{\\f1 Liberation Sans;}}\\paperw12240\\paperh15840"
      "\\margl1440\\margr1440\\margt1440\\margb1440\\pard\\qc\\f1\\fs32\\b Garden Club News\\b0\\par"
      "\\pard\\ql\\f0\\fs24 [Name and Address]\\par\\par Dear [First],\\par ";
  for (int i = 1; i <= 24; ++i)
    rtf += "\\pard\\sa120\\qj Paragraph " + QByteArray::number(i) +
           ": the spring show, the seed exchange, the new allotments by the river and the autumn walk, "
           "with the dates and the people to ask about each of them this season.\\par ";
  return rtf + "\\pard Yours sincerely,\\par [Full Name]\\par}";
}

}  // namespace

// The .docx and .odt Writer saves import as the letter Writer prints from
// them: the same pages, the same words.
TEST_F(LetterImport, WordAndWriterDocumentsImportAsWriterPrintsThem) {
  if (qvtest::sofficePath().isEmpty()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  QTemporaryDir dir;
  const QString rtf = dir.filePath("club.rtf");
  {
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(writerLetter());
  }
  const QString made = dir.filePath("made"), printed = dir.filePath("printed");
  QDir().mkpath(made);
  QDir().mkpath(printed);
  ASSERT_TRUE(qvtest::sofficeConvert({rtf}, QStringLiteral("docx"), made));
  ASSERT_TRUE(qvtest::sofficeConvert({rtf}, QStringLiteral("odt"), made));
  for (const char* suffix : {"docx", "odt"}) {
    SCOPED_TRACE(suffix);
    const QString document = made + "/club." + suffix;
    ASSERT_TRUE(QFile::exists(document));
    // Writer's own print of the document.
    ASSERT_TRUE(qvtest::sofficeConvert({document}, QStringLiteral("pdf"), printed));
    QFile::rename(printed + "/club.pdf", printed + "/club-" + suffix + ".pdf");
    const QString writerPdf = printed + "/club-" + suffix + ".pdf";
    const int writerPages = qvtest::pdfPages(writerPdf);
    ASSERT_GE(writerPages, 2);

    const std::string description = std::string("Club ") + suffix;
    const auto out = lettersCommand({"--import-rtf", document.toStdString(), "--description", description});
    ASSERT_EQ(out.exitCode, 0) << out.error;
    EXPECT_EQ(out.output, "letters: imported " + document.toStdString() + " as \"" + description + "\" (" +
                              std::to_string(writerPages) + " pages)\n");
    QTextDocument letter;
    load(description, letter);
    EXPECT_EQ(platform::rtf::pageCount(letter), writerPages);
    const QString ours = dir.filePath(QString::fromLatin1(suffix) + "-ours.pdf");
    ASSERT_TRUE(platform::rtf::writePdf(letter, ours));
    EXPECT_EQ(qvtest::pdfPages(ours), writerPages);
    // The same words (pdftotext may read a centred heading and the lines
    // beside it in another order).
    QStringList mine = qvtest::wordsOf(qvtest::pdfText(ours)), writers = qvtest::wordsOf(qvtest::pdfText(writerPdf));
    mine.sort();
    writers.sort();
    EXPECT_EQ(mine, writers);
    for (const char* token : {"[Name and Address]", "[First]", "[Full Name]"})
      EXPECT_FALSE(letter.find(QString::fromLatin1(token)).isNull()) << token;
  }
}

// A document made by someone else that links a picture from this user's
// files: the conversion loads no linked picture, so the letter holds none.
TEST_F(LetterImport, APictureLinkedFromTheUsersFilesIsNotTakenIn) {
  if (qvtest::sofficePath().isEmpty()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  QImage secret(40, 40, QImage::Format_RGB32);
  secret.fill(Qt::red);
  const std::string picture = home.dir.file("secret.png");
  ASSERT_TRUE(secret.save(QString::fromStdString(picture)));
  const std::string offer = file(
      "offer.fodt",
      QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                 "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                 "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                 "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                 "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\" "
                 "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                 "<office:body><office:text><text:p>Our offer <draw:frame draw:name=\"i\" svg:width=\"1cm\" "
                 "svg:height=\"1cm\"><draw:image xlink:href=\"file://") +
          QByteArray::fromStdString(picture) +
          "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame></text:p>"
          "</office:text></office:body></office:document>\n");
  const auto out = lettersCommand({"--import-rtf", offer, "--description", "Offer"});
  ASSERT_EQ(out.exitCode, 0) << out.error;
  QTextDocument letter;
  load("Offer", letter);
  EXPECT_FALSE(letter.find(QStringLiteral("Our offer")).isNull());
  bool picturesFound = false;
  for (QTextBlock b = letter.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) picturesFound = true;
  EXPECT_FALSE(picturesFound);
}

// What cannot be a letter is refused with what it is and what to do, and
// nothing is stored: a word processor's document where LibreOffice is not
// on the PATH, an archive, a file with NUL bytes, a PDF.
TEST_F(LetterImport, FilesThatAreNotLettersAreRefused) {
  const QByteArray zipHead("PK\x03\x04\x14\x00\x06\x00", 8);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool withoutOffice;  // run with a PATH that has no soffice
    std::string refusal;
  } cases[] = {
      {"letter.docx", zipHead + "[Content_Types].xml word/document.xml", true,
       "is a Word document (.docx). Importing it needs LibreOffice Writer, which is not installed: install it "
       "(the package libreoffice-writer), or save the letter as RTF (Rich Text Format) in your word processor "
       "and import that file."},
      {"letter.odt", zipHead + "mimetypeapplication/vnd.oasis.opendocument.text", true,
       "is an OpenDocument text (.odt). Importing it needs LibreOffice Writer"},
      {"letter.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10), true,
       "is a Word 97-2003 document (.doc). Importing it needs LibreOffice Writer"},
      {"letter.fodt", "<?xml version=\"1.0\"?><office:document office:mimetype=\"application/vnd.oasis.opendocument.text\">",
       true, "is a flat OpenDocument text (.fodt). Importing it needs LibreOffice Writer"},
      // by content, whatever the name says
      {"saved-by-word.txt", zipHead + "word/document.xml", true, "is a Word document (.docx). Importing it needs"},
      {"letters.zip", zipHead + "letter1.rtf", false,
       "is a ZIP archive, not a letter: save the letter as RTF (Rich Text Format) in your word processor and "
       "import that file."},
      {"data.bin", QByteArray("Dear\0\0\x01\x02 friend", 16), false, "is a binary file, not a letter: save the letter"},
      {"scan.pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", false, "is a PDF document, not a letter: save the letter"},
      // nothing at all, whatever the name promises
      {"empty.docx", QByteArray(), false, "is empty: there is no letter in it."},
      {"empty.rtf", QByteArray(), false, "is empty: there is no letter in it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file(c.name, c.bytes);
    std::unique_ptr<PathWithout> noOffice;
    if (c.withoutOffice) noOffice = std::make_unique<PathWithout>("/nonexistent-bin");
    const auto out = lettersCommand({"--import-rtf", path, "--description", c.name});
    noOffice.reset();
    EXPECT_EQ(out.exitCode, 2);
    EXPECT_EQ(out.error.substr(0, out.error.find('\n')).substr(0, std::string("quillvane letters: ").size() + path.size() + 1 + c.refusal.size()),
              "quillvane letters: " + path + " " + c.refusal);
    EXPECT_TRUE(stored().empty()) << "something was stored";
  }
  // Text that really is text still imports, as plain text.
  const auto text = lettersCommand({"--import-rtf", file("note.txt", "Dear [First],\nthank you.\n"), "--description", "Note"});
  EXPECT_EQ(text.exitCode, 0) << text.error;
  EXPECT_EQ(stored(), std::vector<std::string>{"Note"});
}

// A LibreOffice that does not finish is stopped at the time limit, and the
// import says so.
TEST_F(LetterImport, AConversionThatHangsIsStopped) {
  QTemporaryDir bin;
  {
    QFile script(bin.filePath("soffice"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec /bin/sleep 30\n");
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  const std::string path = file("slow.docx", "PK\x03\x04 word/document.xml");
  PathWithout onlyFake(bin.path().toLocal8Bit());
  QElapsedTimer timer;
  timer.start();
  const Conversion c = convertToRtf(QString::fromStdString(path), QStringLiteral("docx"), 1000);
  EXPECT_LT(timer.elapsed(), 15000);
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.problem, "LibreOffice did not finish converting it within 1 seconds");
}

// "Import..." in the letters window: the chooser offers the formats; a
// document comes in as a new letter named for its file; a refusal is shown
// and stores nothing.
TEST_F(LetterImport, TheWindowImportsAndRefuses) {
  const std::string address = home.addressFile({labeltest::numbered(1)});
  xbase::Environment env;
  data::DataSet addresses(env);
  bool indexValid = false;
  ASSERT_TRUE(data::openAddressFile(addresses, address, indexValid));
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  EXPECT_EQ(w.ImportButton->text(), "&Import...");
  QString chosen;
  QStringList filters;
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    auto& chooser = static_cast<QFileDialog&>(d);
    filters = chooser.nameFilters();
    chooser.selectFile(chosen);
    return int(QDialog::Accepted);
  });
  // A refusal: an archive.
  chosen = QString::fromStdString(file("letters.zip", QByteArray("PK\x03\x04 letter.rtf", 15)));
  w.ImportLetterClick();
  ASSERT_FALSE(home.prompts.shown().empty());
  EXPECT_EQ(home.prompts.shown().back().kind, "error");
  EXPECT_EQ(home.prompts.shown().back().text,
            chosen.toStdString() + " is a ZIP archive, not a letter: save the letter as RTF (Rich Text Format) in "
                                   "your word processor and import that file.");
  EXPECT_TRUE(w.Letters().isEmpty());
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_TRUE(filters.first().contains("*.docx") && filters.first().contains("*.doc ") &&
              filters.first().contains("*.odt") && filters.first().contains("*.fodt") &&
              filters.first().contains("*.rtf"))
      << filters.first().toStdString();
  // A document without LibreOffice: refused, nothing stored.
  chosen = QString::fromStdString(file("Spring letter.docx", QByteArray("PK\x03\x04 word/document.xml", 23)));
  {
    PathWithout noOffice("/nonexistent-bin");
    w.ImportLetterClick();
  }
  EXPECT_NE(home.prompts.shown().back().text.find("needs LibreOffice Writer, which is not installed"), std::string::npos);
  EXPECT_TRUE(w.Letters().isEmpty());
  // RTF comes in as a letter named for its file.
  chosen = QString::fromStdString(file("Spring letter.rtf", "{\\rtf1\\ansi Dear [First],\\page page two\\par}"));
  w.ImportLetterClick();
  EXPECT_EQ(w.Letters(), QStringList{"Spring letter"});
  EXPECT_TRUE(w.ModifyButton->isEnabled());
  QTextDocument letter;
  LoadRichText(w.LetterTable(), letter);  // the window holds the table; its current row is the new letter
  EXPECT_EQ(letter.toPlainText(), "Dear [First],\npage two");
  EXPECT_EQ(platform::rtf::pageCount(letter), 2);
  // A file name with letters LETTER.DBF cannot hold: their closest forms,
  // said, and never the SUB byte.
  chosen = QString::fromStdString(file("Zaproszenie \u0141\u00f3d\u017a.rtf", "{\\rtf1\\ansi Hello\\par}"));
  w.ImportLetterClick();
  EXPECT_TRUE(w.Letters().contains("Zaproszenie L\u00f3dz")) << w.Letters().join(", ").toStdString();
  EXPECT_EQ(w.LetterTable().text("DESCRIPT").find('\x1a'), std::string::npos);
  EXPECT_NE(home.prompts.shown().back().text.find("closest"), std::string::npos) << home.prompts.shown().back().text;
  // Text the letter cannot lay out as written is told in the window as the command tells it.
  chosen = QString::fromStdString(file("Newsletter.rtf", "{\\rtf1\\ansi\\sectd\\cols2 Two columns\\par}"));
  w.ImportLetterClick();
  EXPECT_TRUE(w.Letters().contains("Newsletter"));
  EXPECT_NE(home.prompts.shown().back().text.find("Text set in 2 columns prints in one column."), std::string::npos)
      << home.prompts.shown().back().text;
  platform::clearModalHandlers();
}

namespace {

// A fake LibreOffice that never finishes and starts a helper of its own, as
// LibreOffice's launcher starts the program that does the work; the pids
// are written to `pids`.
QString hangingOffice(const QTemporaryDir& bin, const QString& pids) {
  QFile script(bin.filePath("soffice"));
  EXPECT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(("#!/bin/sh\n/bin/sleep 300 &\necho $! > '" + pids + "'\necho $$ >> '" + pids +
                "'\nexec /bin/sleep 301\n")
                   .toUtf8());
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return bin.path();
}

// True when the process is gone (or only a zombie nobody has reaped yet).
bool gone(qint64 pid) {
  for (int i = 0; i < 50; ++i) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray s = stat.readAll();
    const qsizetype close = s.lastIndexOf(')');
    if (close > 0 && s.mid(close + 2, 1) == "Z") return true;
    QThread::msleep(100);
  }
  return false;
}

std::vector<qint64> pidsIn(const QString& path) {
  std::vector<qint64> out;
  for (int i = 0; i < 50 && out.size() < 2; ++i) {
    out.clear();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
      for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) out.push_back(line.trimmed().toLongLong());
    if (out.size() < 2) QThread::msleep(100);
  }
  return out;
}

}  // namespace

// The designer's "Load RTF" and "Insert RTF" take a file by the rule of
// Import...: a document to convert or any other file that is no letter is
// refused and the letter stays as it was; text comes in as text.
TEST_F(LetterImport, TheDesignersLoadAndInsertFollowTheImportRule) {
  const std::string address = home.addressFile({labeltest::numbered(1)});
  xbase::Environment env;
  data::DataSet addresses(env);
  bool indexValid = false;
  ASSERT_TRUE(data::openAddressFile(addresses, address, indexValid));
  QString chosen;
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    static_cast<QFileDialog&>(d).selectFile(chosen);
    return int(QDialog::Accepted);
  });
  const QByteArray zipHead("PK\x03\x04\x14\x00\x06\x00", 8);
  const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  struct Case {
    const char* name;
    QByteArray bytes;
    std::string refusal;
  } cases[] = {
      {"letter.docx", zipHead + "[Content_Types].xml word/document.xml", "is a Word document (.docx). Importing it needs LibreOffice"},
      {"logo.png", png, "is a PNG picture, not a letter"},
      {"picture.rtf", png, "is a PNG picture, not a letter"},
      {"scan.pdf", "%PDF-1.4\n", "is a PDF document, not a letter"},
  };
  TLetterDesign d(addresses);
  d.show();
  d.Editor->setPlainText(QStringLiteral("Dear [First], the letter as typed."));
  for (const Case& c : cases) {
    for (QAction* action : {d.mnuLoadRTF, d.mnuInsertRTF}) {
      SCOPED_TRACE(std::string(c.name) + " " + action->text().toStdString());
      chosen = QString::fromStdString(file(c.name, c.bytes));
      const std::size_t before = home.prompts.shown().size();
      {
        PathWithout noOffice("/nonexistent-bin");
        action->trigger();
      }
      ASSERT_EQ(home.prompts.shown().size(), before + 1);
      EXPECT_EQ(home.prompts.shown().back().kind, "error");
      EXPECT_EQ(home.prompts.shown().back().text.substr(0, chosen.size() + 1 + c.refusal.size()),
                chosen.toStdString() + " " + c.refusal);
      EXPECT_EQ(d.Editor->toPlainText(), "Dear [First], the letter as typed.");
    }
  }
  // Notepad's "Unicode" text loads as its text.
  QByteArray utf16("\xFF\xFE", 2);
  for (QChar ch : QStringLiteral("Grüße, [First]!"))
    utf16 += QByteArray(reinterpret_cast<const char*>(&ch), 2);
  chosen = QString::fromStdString(file("unicode.txt", utf16));
  d.mnuLoadRTF->trigger();
  EXPECT_EQ(d.Editor->toPlainText(), "Grüße, [First]!");
  EXPECT_EQ(home.prompts.shown().back().text, chosen.toStdString() + " is not RTF; it was imported as plain text");
  // RTF is inserted where the caret is.
  chosen = QString::fromStdString(file("more.rtf", "{\\rtf1\\ansi  With thanks.}"));
  d.Editor->moveCursor(QTextCursor::End);
  d.mnuInsertRTF->trigger();
  EXPECT_EQ(d.Editor->toPlainText(), "Grüße, [First]! With thanks.");
  // A Word letter's letterhead and page number are no part of the text inserted.
  chosen = QString::fromStdString(
      file("headed.rtf", "{\\rtf1\\ansi{\\header\\pard Letterhead Ltd\\par}{\\footer\\pard Page 4\\par}\\pard Regards.\\par}"));
  home.prompts.clear();
  d.mnuInsertRTF->trigger();
  EXPECT_EQ(d.Editor->toPlainText(), "Grüße, [First]! With thanks.Regards.");
  ASSERT_EQ(home.prompts.shown().size(), 1u);
  EXPECT_EQ(home.prompts.shown().back().text,
            "The header and footer of " + chosen.toStdString() +
                " were left out: Insert RTF inserts a document's text; Load RTF takes a document whole, with its "
                "header and footer.");
  platform::clearModalHandlers();
}

// What a file is, is decided by what it holds: text with a byte-order mark
// is text, a text named .docx is text, a picture named .rtf is a picture, a
// web page is read in the character set it is in, with no LibreOffice.
TEST_F(LetterImport, FilesAreTakenForWhatTheyHold) {
  auto utf16 = [](const QString& s, bool bigEndian) {
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar ch : s) {
      const char lo = char(ch.unicode() & 0xFF), hi = char(ch.unicode() >> 8);
      out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
  };
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* text;     // the letter's text when it imports
    std::string refusal;  // else how it is refused (without LibreOffice)
  } cases[] = {
      {"notepad-unicode.txt", utf16(QStringLiteral("Dear [First],\r\nthank you. Grüße"), false),
       "Dear [First],\nthank you. Grüße", ""},
      {"big-endian.txt", utf16(QStringLiteral("Dear [Last]"), true), "Dear [Last]", ""},
      // Without the byte-order mark, as some editors save it.
      {"no-mark.txt", utf16(QStringLiteral("Dear [First],\r\nthank you. Grüße"), false).mid(2),
       "Dear [First],\nthank you. Grüße", ""},
      {"no-mark-big-endian.txt", utf16(QStringLiteral("Dear [Last], \u00e0 bient\u00f4t"), true).mid(2),
       "Dear [Last], \u00e0 bient\u00f4t", ""},
      // Numbers of two bytes are no text: their NULs fall on one side, their partners are controls.
      {"counts.txt", QByteArray("\x01\0\x02\0\x03\0\x04\0\x05\0\x06\0", 12), nullptr, "is a binary file, not a letter"},
      {"utf8-bom.txt", "\xEF\xBB\xBF" "Dear [First], café", "Dear [First], café", ""},
      {"unicode.rtf", utf16(QStringLiteral("{\\rtf1\\ansi {\\b Bold} letter\\par}"), false), "Bold letter", ""},
      {"not-really.docx", "Dear [First], a text saved under the wrong name.", "Dear [First], a text saved under the wrong name.", ""},
      {"picture.rtf", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), nullptr, "is a PNG picture, not a letter"},
      {"photo.txt", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), nullptr, "is a JPEG picture, not a letter"},
      // A web page needs no LibreOffice.
      {"page.html", "<!DOCTYPE html><html><body><p>Dear [First]</p></body></html>", "Dear [First]", ""},
      {"saved-page.txt", "  <html><body><p>Dear [First]</p></body></html>", "Dear [First]", ""},
      {"unicode-page.htm", utf16(QStringLiteral("<html><body><p>Dear [First], \u00e0 bient\u00f4t</p></body></html>"), false),
       "Dear [First], \u00e0 bient\u00f4t", ""},
      // A word processor's "Unicode" web page names its own character set.
      {"unicode-named.htm",
       utf16(QStringLiteral("<html><head><meta charset=\"utf-16\"></head><body><p>Dear [First], caf\u00e9</p></body></html>"),
             true),
       "Dear [First], caf\u00e9", ""},
      {"unicode-named-no-mark.htm",
       utf16(QStringLiteral("<html><head><meta charset=\"utf-16le\"></head><body><p>Dear [First], caf\u00e9</p></body></html>"),
             false)
           .mid(2),
       "Dear [First], caf\u00e9", ""},
      {"latin-page.html", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
                          "</head><body><p>Dear [First], caf\xE9 \x80 5</p></body></html>",
       "Dear [First], café € 5", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file(c.name, c.bytes);
    const std::string description = "Letter " + std::to_string(++n);
    PathWithout noOffice("/nonexistent-bin");
    const auto out = lettersCommand({"--import-rtf", path, "--description", description});
    if (c.text) {
      ASSERT_EQ(out.exitCode, 0) << out.error;
      EXPECT_EQ(out.error.find("converted"), std::string::npos) << out.error;
      QTextDocument letter;
      load(description, letter);
      EXPECT_EQ(letter.toPlainText(), QString::fromUtf8(c.text));
    } else {
      EXPECT_EQ(out.exitCode, 2);
      EXPECT_EQ(out.error.substr(0, std::string("quillvane letters: ").size() + path.size() + 1 + c.refusal.size()),
                "quillvane letters: " + path + " " + c.refusal);
    }
  }
}

// A web page is read by the program itself: its text and its formatting,
// and a picture carried in the page. What it names elsewhere (a style sheet,
// a picture, a background, by address or by file name) is never read: a page
// someone hands over could name this user's private files.
TEST_F(LetterImport, AWebPageIsReadWithoutOpeningWhatItNames) {
  const std::string secretCss = file("secret.css", "p { color: #ff0000; font-size: 40pt }");
  QImage secret(37, 23, QImage::Format_RGB32);
  secret.fill(Qt::red);
  const std::string secretPng = home.dir.file("secret.png");
  ASSERT_TRUE(secret.save(QString::fromStdString(secretPng)));
  QImage carried(5, 7, QImage::Format_RGB32);
  carried.fill(Qt::blue);
  QByteArray png;
  {
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    carried.save(&b, "PNG");
  }
  // A GIF of one pixel (Qt reads GIFs but writes none).
  const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
  const QByteArray svg = QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'>"
                                    "<rect width='9' height='9' fill='green'/></svg>")
                             .toBase64();
  const QByteArray secretUrl = QUrl::fromLocalFile(QString::fromStdString(secretPng)).toEncoded();
  const std::string path = file(
      "club.html",
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Club</title>"
      "<link rel=\"stylesheet\" href=\"" + QUrl::fromLocalFile(QString::fromStdString(secretCss)).toEncoded() + "\">"
      "<style>@import url(secret.css);</style></head><body background=\"secret.png\"><h1>Garden Club</h1>"
      "<p>Dear [First], <b>welcome</b> to the club. Gr\xC3\xBC\xC3\x9F" "e.</p>"
      "<p><img src=\"" + secretUrl + "\"><img src=\"secret.png\"><img src=\"data:image/png;base64," +
      png.toBase64() + "\"><img src=\"data:image/gif;base64," + gif.toBase64() +
      "\"><img src=\"data:image/svg+xml;base64," + svg + "\"></p></body></html>");
  for (const bool withOffice : {true, false}) {
    SCOPED_TRACE(withOffice ? "LibreOffice on the PATH" : "no LibreOffice");
    std::unique_ptr<PathWithout> noOffice;
    if (!withOffice) noOffice = std::make_unique<PathWithout>("/nonexistent-bin");
    const std::string description = withOffice ? "Club" : "Club without office";
    const auto out = lettersCommand({"--import-rtf", path, "--description", description});
    ASSERT_EQ(out.exitCode, 0) << out.error;
    EXPECT_NE(out.error.find("is a web page (.html); its text was read as the letter, without the "), std::string::npos)
        << out.error;
    EXPECT_NE(out.error.find("picture(s), style sheet(s) or frame(s) it names in other files"), std::string::npos)
        << out.error;
    EXPECT_NE(out.error.find(", and without the 1 picture(s) it carries in a form a letter does not hold"),
              std::string::npos)
        << out.error;
    QTextDocument letter;
    load(description, letter);
    const QTextCursor found = letter.find(QString::fromUtf8("Dear [First], welcome to the club. Grüße."));
    ASSERT_FALSE(found.isNull()) << letter.toPlainText().toStdString();
    EXPECT_TRUE(letter.find(QStringLiteral("<p>")).isNull());
    EXPECT_TRUE(letter.find(QStringLiteral("DOCTYPE")).isNull());
    QTextCursor bold = letter.find(QStringLiteral("welcome"));
    EXPECT_TRUE(bold.charFormat().fontWeight() >= QFont::Bold);
    // The heading stands larger than the text, as the page shows it.
    const QTextCursor heading = letter.find(QStringLiteral("Garden Club"));
    ASSERT_FALSE(heading.isNull());
    EXPECT_GT(heading.charFormat().fontPointSize(), found.charFormat().fontPointSize() * 1.5);
    // The style sheet's colour and size never came.
    EXPECT_NE(found.charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_LT(found.charFormat().fontPointSize(), 30);
    // The pictures the page carries (PNG and GIF), not the private one.
    std::vector<QSize> pictures;
    for (QTextBlock b = letter.begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) {
          const QImage image =
              letter.resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()))
                  .value<QImage>();
          pictures.push_back(image.size());
        }
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], QSize(5, 7));
    EXPECT_EQ(pictures[1], QSize(1, 1));
  }
}

// Word's merge fields whose names are merge tokens become the tokens, said;
// the others keep their text, with a word of what to do.
TEST_F(LetterImport, WordsMergeFieldsBecomeTokens) {
  const std::string path = file(
      "merge.rtf",
      "{\\rtf1\\ansi Dear {\\field{\\*\\fldinst { MERGEFIELD First }}{\\fldrslt {\\u171?First\\u187?}}} "
      "{\\field{\\*\\fldinst MERGEFIELD \"Last\" \\\\* MERGEFORMAT}{\\fldrslt \\u171?Last\\u187?}},\\par "
      "{\\field{\\*\\fldinst MERGEFIELD Street_2}{\\fldrslt \\u171?Street_2\\u187?}} "
      "{\\field{\\*\\fldinst MERGEFIELD Shoe_Size}{\\fldrslt \\u171?Shoe_Size\\u187?}} "
      "{\\field{\\*\\fldinst MERGEFIELD postal_code}}\\par}");
  const auto out = lettersCommand({"--import-rtf", path, "--description", "Merge"});
  ASSERT_EQ(out.exitCode, 0) << out.error;
  QTextDocument letter;
  load("Merge", letter);
  EXPECT_EQ(letter.toPlainText(), QString::fromUtf8("Dear [First] [Last],\n[Street 2] «Shoe_Size» [Postal Code]"));
  EXPECT_NE(out.error.find("Merge fields: First became [First], Last became [Last], Street_2 became [Street 2], "
                           "postal_code became [Postal Code]."),
            std::string::npos)
      << out.error;
  EXPECT_NE(out.error.find("These merge fields are not merge tokens and print as their text: Shoe_Size"), std::string::npos)
      << out.error;
}

// Two letters of one name: the window names the second "name (2)" and says
// so; the command, given the name, refuses it; `--letter` that fits two
// letters refuses naming both instead of printing either.
TEST_F(LetterImport, DescriptionsNameOneLetter) {
  const std::string address = home.addressFile({labeltest::numbered(1)});
  xbase::Environment env;
  data::DataSet addresses(env);
  bool indexValid = false;
  ASSERT_TRUE(data::openAddressFile(addresses, address, indexValid));
  {
    TqVLetters w(addresses);
    ASSERT_TRUE(w.OpenLetters());
    w.show();
    const QString chosen = QString::fromStdString(file("letter.rtf", "{\\rtf1\\ansi Dear [First],\\par}"));
    platform::setModalHandler("QFileDialog", [&](QDialog& d) {
      static_cast<QFileDialog&>(d).selectFile(chosen);
      return int(QDialog::Accepted);
    });
    w.ImportLetterClick();
    w.ImportLetterClick();
    w.ImportLetterClick();
    platform::clearModalHandlers();
    EXPECT_EQ(w.Letters(), QStringList({"letter", "letter (2)", "letter (3)"}));
    ASSERT_FALSE(home.prompts.shown().empty());
    EXPECT_EQ(home.prompts.shown().back().text,
              "A letter \"letter\" already exists: the letter was imported as \"letter (3)\".");
    // A file name longer than a description is cut, and the window says so.
    const std::string longName(60, 'A');
    const QString longFile = QString::fromStdString(file(longName + ".rtf", "{\\rtf1\\ansi Dear [First],\\par}"));
    platform::setModalHandler("QFileDialog", [&](QDialog& d) {
      static_cast<QFileDialog&>(d).selectFile(longFile);
      return int(QDialog::Accepted);
    });
    w.ImportLetterClick();
    platform::clearModalHandlers();
    EXPECT_TRUE(w.Letters().contains(QString(50, QLatin1Char('A'))));
    EXPECT_EQ(home.prompts.shown().back().text,
              "The file's name is longer than the 50 characters a description may have; the letter's description "
              "keeps the first 50.");
  }
  const auto again = lettersCommand({"--import-rtf", file("other.rtf", "{\\rtf1 Other\\par}"), "--description", "LETTER"});
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_NE(again.error.find("a letter \"LETTER\" already exists"), std::string::npos) << again.error;
  // Two rows of one description, as an older program or another copy may leave them.
  {
    xbase::Environment e2;
    data::DataSet t(e2);
    ASSERT_TRUE(data::openLetterTable(t));
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("The other one"));
    t.insert();
    t.setText("DESCRIPT", "Letter");
    ASSERT_TRUE(SaveRichText(t, doc).isEmpty());
    ASSERT_TRUE(t.post());
  }
  const std::string pdf = home.dir.file("out.pdf");
  const auto print = lettersCommand({"--file", address, "--letter", "letter", "--pdf", pdf});
  EXPECT_EQ(print.exitCode, 2);
  EXPECT_NE(print.error.find("2 letters are described \"letter\": \"letter\" and \"Letter\"") , std::string::npos)
      << print.error;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
  const auto one = lettersCommand({"--file", address, "--letter", "letter (2)", "--pdf", pdf});
  EXPECT_EQ(one.exitCode, 0) << one.error;
  // Letters beyond A to Z have their case too: "Émile" and "émile" are one name.
  {
    xbase::Environment e3;
    data::DataSet t(e3);
    ASSERT_TRUE(data::openLetterTable(t));
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Cher Émile"));
    for (const char* d : {"\xC9mile", "\xE9mile"}) {
      t.insert();
      t.setText("DESCRIPT", d);
      ASSERT_TRUE(SaveRichText(t, doc).isEmpty());
      ASSERT_TRUE(t.post());
    }
  }
  const auto accented = lettersCommand({"--file", address, "--letter", "\u00e9mile", "--pdf", pdf});
  EXPECT_EQ(accented.exitCode, 2);
  EXPECT_NE(accented.error.find("2 letters are described \"\u00e9mile\": \"\u00c9mile\" and \"\u00e9mile\""),
            std::string::npos)
      << accented.error;
  const auto capitals = lettersCommand({"--import-rtf", file("other.rtf", "{\\rtf1 Other\\par}"), "--description", "\u00c9MILE"});
  EXPECT_EQ(capitals.exitCode, 2);
  EXPECT_NE(capitals.error.find("a letter \"\u00c9MILE\" already exists"), std::string::npos) << capitals.error;
}

// Ctrl+C while LibreOffice converts for the command: the conversion stops
// at once with everything LibreOffice started, the command says it was
// interrupted (not that the time limit ran out) and ends with 2, nothing
// stored; the same when the command was started where Ctrl+C is ignored
// (in the background of a script) and SIGINT is sent to it.
TEST_F(LetterImport, AnInterruptedConversionSaysSoAndStopsAllItStarted) {
  QTemporaryDir bin;
  const QString pids = QString::fromStdString(home.dir.file("pids"));
  PathWithout onlyFake(hangingOffice(bin, pids).toLocal8Bit());
  const std::string path = file("slow.docx", "PK\x03\x04 word/document.xml");
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGINT ignored" : "SIGINT as it comes");
    QFile::remove(pids);
    struct sigaction before {}, ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, nullptr, &before);
    if (ignored) ::sigaction(SIGINT, &ignore, nullptr);
    std::atomic<bool> returned = false;
    std::thread ctrlC([&] {
      if (pidsIn(pids).size() == 2 && !returned) ::kill(::getpid(), SIGINT);
    });
    QElapsedTimer timer;
    timer.start();
    const auto out = lettersCommand({"--import-rtf", path, "--description", "Slow"});
    returned = true;
    ctrlC.join();
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_EQ(out.exitCode, 2);
    EXPECT_NE(out.error.find("The import of " + path + " was interrupted; LibreOffice was stopped and nothing was changed."),
              std::string::npos)
        << out.error;
    EXPECT_EQ(out.error.find("within"), std::string::npos) << out.error;
    const std::vector<qint64> started = pidsIn(pids);
    ASSERT_EQ(started.size(), 2u);
    for (qint64 pid : started) EXPECT_TRUE(gone(pid)) << "left running: " << pid;
    // The program's own way with the signal is back.
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, ignored ? SIG_IGN : before.sa_handler);
    if (ignored) ::sigaction(SIGINT, &before, nullptr);
  }
  xbase::Environment env;
  data::DataSet letters(env);
  ASSERT_TRUE(data::openLetterTable(letters));
  EXPECT_FALSE(data::findByDescription(letters, "Slow"));
}

// A conversion that hangs is stopped at its time limit with everything
// LibreOffice started; in the window a busy window shows while it works and
// its Cancel stops it the same way, nothing stored.
TEST_F(LetterImport, AHangingConversionIsStoppedWithAllItStarted) {
  QTemporaryDir bin;
  const QString pids = QString::fromStdString(home.dir.file("pids"));
  PathWithout onlyFake(hangingOffice(bin, pids).toLocal8Bit());
  const std::string path = file("slow.docx", "PK\x03\x04 word/document.xml");
  {
    QElapsedTimer timer;
    timer.start();
    const Conversion c = convertToRtf(QString::fromStdString(path), QStringLiteral("docx"), 1500);
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.problem, "LibreOffice did not finish converting it within 1 seconds");
    const std::vector<qint64> started = pidsIn(pids);
    ASSERT_EQ(started.size(), 2u);
    for (qint64 pid : started) EXPECT_TRUE(gone(pid)) << "left running: " << pid;
  }
  QFile::remove(pids);
  // The window: Cancel in the busy window.
  const std::string address = home.addressFile({labeltest::numbered(1)});
  xbase::Environment env;
  data::DataSet addresses(env);
  bool indexValid = false;
  ASSERT_TRUE(data::openAddressFile(addresses, address, indexValid));
  TqVLetters w(addresses);
  ASSERT_TRUE(w.OpenLetters());
  w.show();
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    static_cast<QFileDialog&>(d).selectFile(QString::fromStdString(path));
    return int(QDialog::Accepted);
  });
  bool busyShown = false;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* busy = qobject_cast<QProgressDialog*>(top); busy && busy->objectName() == "ConversionBusy" && busy->isVisible()) {
        busyShown = true;
        if (pidsIn(pids).size() == 2) busy->cancel();
      }
  });
  press.start(200);
  QElapsedTimer timer;
  timer.start();
  w.ImportLetterClick();
  press.stop();
  platform::clearModalHandlers();
  EXPECT_TRUE(busyShown);
  EXPECT_LT(timer.elapsed(), 30000);
  ASSERT_FALSE(home.prompts.shown().empty());
  EXPECT_EQ(home.prompts.shown().back().text, "The import of " + path + " was cancelled; nothing was changed.");
  EXPECT_TRUE(w.Letters().isEmpty());
  const std::vector<qint64> started = pidsIn(pids);
  ASSERT_EQ(started.size(), 2u);
  for (qint64 pid : started) EXPECT_TRUE(gone(pid)) << "left running: " << pid;
}
