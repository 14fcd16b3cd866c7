// Letters imported from files, by `quillvane letters --import-rtf` and the
// letters window's "Import...": documents of Word and Writer (made by
// LibreOffice here) come in as the letter Writer prints, page count and
// text; without LibreOffice, and for any other file that is not text, a
// refusal that names the format and what to do, with nothing stored; a
// conversion that hangs is stopped at its time limit.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

#include "../labels/label_home.h"
#include <QImage>
#include <QTextBlock>
#include "../platform/soffice_support.h"
#include "data/system_files.h"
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
      if (d == description) return LoadRichText(t, doc);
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
  platform::clearModalHandlers();
}
