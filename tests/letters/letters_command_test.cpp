// `quillvane letters`: an RTF file imported as a letter (a plain-text file
// too), the letter merged for the records into one PDF or one PDF a record,
// copies, one record, a run beside an instance holding the letter table, and
// the refusals with their messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "../labels/label_home.h"
#include "data/system_files.h"
#include "letters/letter_rows.h"
#include "letters/letters_command.h"
#include "platform/rtf/page_painter.h"

using namespace letters;

namespace {

class LettersCommand : public ::testing::Test {
 protected:
  CommandOutcome run(const std::vector<std::string>& args) { return lettersCommand(args); }
  std::string file(const std::string& name, const QByteArray& bytes) {
    const std::string path = home.dir.file(name);
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // The text of every page of a PDF.
  std::vector<std::string> pages(const std::string& pdf) {
    std::vector<std::string> out;
    const QString p = QString::fromStdString(pdf);
    const int n = labeltest::pdfInfo(p).pages;
    for (int i = 1; i <= n; ++i) {
      QString text;
      for (const auto& w : labeltest::pageWords(p, i)) text += w.text + ' ';
      out.push_back(text.trimmed().toStdString());
    }
    return out;
  }
  labeltest::LabelHome home;
};

const QByteArray kTwoPages =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\paperw11906\\paperh16838\\f0\\fs24 "
    "Dear [First] [Last],\\par Your number is [Street].\\page Second page for [Full Name]\\par}";

}  // namespace

TEST_F(LettersCommand, TwoPageLetterForFiveRecordsGivesTenPages) {
  std::vector<labeltest::Address> recs;
  for (int i = 1; i <= 5; ++i) recs.push_back(labeltest::numbered(i));
  labeltest::Address gone = labeltest::numbered(6);
  gone.deleted = true;
  recs.push_back(gone);
  const std::string address = home.addressFile(recs);
  auto made = run({"--import-rtf", file("two.rtf", kTwoPages), "--description", "Two pages"});
  ASSERT_EQ(made.exitCode, 0) << made.error;
  EXPECT_EQ(made.output, "letters: imported " + home.dir.file("two.rtf") + " as \"Two pages\" (2 pages)\n");

  const std::string pdf = home.dir.file("out.pdf");
  auto printed = run({"--file", address, "--letter", "two pages", "--pdf", pdf});
  ASSERT_EQ(printed.exitCode, 0) << printed.error;
  EXPECT_EQ(printed.output, "letters: 5 letters, 10 pages -> " + pdf + "\n");
  const auto info = labeltest::pdfInfo(QString::fromStdString(pdf));
  EXPECT_EQ(info.pages, 10);
  EXPECT_NEAR(info.width, 11906 / 1440.0, 0.01);
  EXPECT_NEAR(info.height, 16838 / 1440.0, 0.01);
  const auto text = pages(pdf);
  ASSERT_EQ(text.size(), 10u);
  for (int r = 0; r < 5; ++r) {
    const QString name = QString::asprintf("Rec%02d", r + 1);
    EXPECT_EQ(text[size_t(2 * r)], QString("Dear Ann %1, Your number is %2 Main St.").arg(name).arg(r + 1).toStdString());
    EXPECT_EQ(text[size_t(2 * r + 1)], QString("Second page for Ann %1").arg(name).toStdString());
  }

  // one record, three copies: each copy whole, from a new page
  printed = run({"--file", address, "--letter", "Two pages", "--pdf", pdf, "--current", "3", "--copies", "3"});
  ASSERT_EQ(printed.exitCode, 0) << printed.error;
  EXPECT_EQ(printed.output, "letters: 1 letter, 6 pages -> " + pdf + "\n");
  const auto copies = pages(pdf);
  ASSERT_EQ(copies.size(), 6u);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(copies[size_t(2 * c)], "Dear Ann Rec03, Your number is 3 Main St.");

  // a record marked deleted is not printed as the current one, as the
  // window's "Start from current record" would not start on it
  QFile::remove(QString::fromStdString(pdf));
  printed = run({"--file", address, "--letter", "Two pages", "--pdf", pdf, "--current", "6"});
  EXPECT_EQ(printed.exitCode, 2);
  EXPECT_EQ(printed.error, "quillvane letters: record 6 is marked deleted; nothing printed\n");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

// Each record's letter numbers its pages from 1, its header and footer on
// every page, the header's merge token merged.
TEST_F(LettersCommand, HeadersAndPageNumbersOfEachLetter) {
  const std::string address =
      home.addressFile({labeltest::numbered(1), labeltest::numbered(2), labeltest::numbered(3)});
  const QByteArray rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\paperw12240\\paperh15840\\f0\\fs24 "
      "{\\header \\pard Head [Last]\\par}"
      "{\\footer \\pard Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of "
      "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}"
      "Dear [First] [Last],\\page Second page\\par}";
  ASSERT_EQ(run({"--import-rtf", file("head.rtf", rtf), "--description", "Headed"}).exitCode, 0);
  const std::string pdf = home.dir.file("headed.pdf");
  auto printed = run({"--file", address, "--letter", "Headed", "--pdf", pdf});
  ASSERT_EQ(printed.exitCode, 0) << printed.error;
  ASSERT_EQ(labeltest::pdfInfo(QString::fromStdString(pdf)).pages, 6);
  for (int page = 1; page <= 6; ++page) {
    SCOPED_TRACE(page);
    const auto words = labeltest::pageWords(QString::fromStdString(pdf), page);
    QString top, bottom;
    for (const auto& w : words) {
      if (w.bottom < 1.0) top += w.text + ' ';      // in the top margin
      if (w.y > 10.0) bottom += w.text + ' ';       // in the bottom margin
    }
    EXPECT_EQ(top.trimmed(), QString::asprintf("Head Rec%02d", (page + 1) / 2));
    EXPECT_EQ(bottom.trimmed(), QStringLiteral("Page %1 of 2").arg(2 - page % 2));
  }
}

TEST_F(LettersCommand, OnePdfPerRecordNamedFromAField) {
  std::vector<labeltest::Address> recs = {labeltest::numbered(1), labeltest::numbered(2), labeltest::numbered(3)};
  recs[1].lname = "Rec01";          // a clash: numbered
  recs[2].lname = "A/B: \"C\"?";    // characters a file name cannot hold
  const std::string address = home.addressFile(recs);
  ASSERT_EQ(run({"--import-rtf", file("two.rtf", kTwoPages), "--description", "Two pages"}).exitCode, 0);
  const std::string dir = home.dir.file("out");
  auto printed = run({"--file", address, "--letter", "Two pages", "--pdf-dir", dir, "--name-field", "LNAME"});
  ASSERT_EQ(printed.exitCode, 0) << printed.error;
  EXPECT_EQ(printed.output, "letters: 3 letters, 6 pages in 3 files -> " + dir + "\n");
  QStringList names = QDir(QString::fromStdString(dir)).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(names, QStringList({"A_B_ _C__.pdf", "Rec01-2.pdf", "Rec01.pdf"}));
  EXPECT_EQ(pages(dir + "/Rec01-2.pdf").front(), "Dear Ann Rec01, Your number is 2 Main St.");
  EXPECT_EQ(labeltest::pdfInfo(QString::fromStdString(dir + "/A_B_ _C__.pdf")).pages, 2);
  EXPECT_EQ(fileNameFrom("   "), "letter");
  EXPECT_EQ(fileNameFrom(" ..x.. "), "x");
}

// A run of one PDF a record that meets a name it may not write (here a
// link to the address file) stops there, and says what it wrote before.
TEST_F(LettersCommand, APerRecordRunStoppedByARefusalSaysWhatItWrote) {
  const std::string address = home.addressFile({labeltest::numbered(1), labeltest::numbered(2), labeltest::numbered(3)});
  ASSERT_EQ(run({"--import-rtf", file("two.rtf", kTwoPages), "--description", "Two pages"}).exitCode, 0);
  const std::string dir = home.dir.file("out");
  QDir().mkpath(QString::fromStdString(dir));
  const std::string third = dir + "/" + labeltest::numbered(3).lname + ".pdf";
  ASSERT_TRUE(QFile::link(QString::fromStdString(address), QString::fromStdString(third)));
  const auto printed = run({"--file", address, "--letter", "Two pages", "--pdf-dir", dir, "--name-field", "LNAME"});
  EXPECT_EQ(printed.exitCode, 2);
  EXPECT_EQ(printed.error.rfind("quillvane letters: Cannot write " + third + ": it is the address file", 0), 0u)
      << printed.error;
  EXPECT_NE(printed.error.find(". The run stopped there; 2 files written before it stay in " + dir + "."),
            std::string::npos)
      << printed.error;
  EXPECT_EQ(printed.error.find("nothing was written"), std::string::npos) << printed.error;
  EXPECT_EQ(QDir(QString::fromStdString(dir)).entryList(QDir::Files, QDir::Name).size(), 3);
}

// A letter whose text lies past the end of LETTER.FPT (the file cut short)
// is refused: a blank letter for every record is no success.
TEST_F(LettersCommand, ALetterPastTheEndOfItsMemoFileIsRefused) {
  const std::string address = home.addressFile({labeltest::numbered(1)});
  ASSERT_EQ(run({"--import-rtf", file("two.rtf", kTwoPages), "--description", "Two pages"}).exitCode, 0);
  std::string memo = home.sysdata("LETTER.FPT");
  if (!QFileInfo::exists(QString::fromStdString(memo))) memo = home.sysdata("letter.fpt");
  ASSERT_EQ(::truncate(memo.c_str(), 512), 0);
  const std::string pdf = home.dir.file("cut.pdf");
  const auto printed = run({"--file", address, "--letter", "Two pages", "--pdf", pdf});
  EXPECT_EQ(printed.exitCode, 2);
  EXPECT_NE(printed.error.find("quillvane letters: The letter \"Two pages\" cannot be read from its memo file; "
                               "nothing was printed."),
            std::string::npos)
      << printed.error;
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf)));
}

TEST_F(LettersCommand, PlainTextImportsAsALetter) {
  const std::string address = home.addressFile({labeltest::numbered(1)});
  auto made = run({"--import-rtf", file("note.txt", "Hello [First],\nsee you.\n"), "--description", "Note"});
  ASSERT_EQ(made.exitCode, 0) << made.error;
  EXPECT_EQ(made.error, "quillvane letters: " + home.dir.file("note.txt") + " is not RTF; it was imported as plain text\n");
  const std::string pdf = home.dir.file("note.pdf");
  ASSERT_EQ(run({"--file", address, "--letter", "Note", "--pdf", pdf}).exitCode, 0);
  EXPECT_EQ(pages(pdf), std::vector<std::string>{"Hello Ann, see you."});
}

TEST_F(LettersCommand, ReadOnlyRunBesideAnInstanceHoldingTheFiles) {
  const std::string address = home.addressFile({labeltest::numbered(1), labeltest::numbered(2)});
  ASSERT_EQ(run({"--import-rtf", file("two.rtf", kTwoPages), "--description", "Two pages"}).exitCode, 0);
  // Another instance: the address file and the letter table open for writing.
  auto addresses = xbase::Table::open(home.data("ADD0001.DBF"), xbase::OpenMode::Exclusive);
  auto letterTable = xbase::Table::open(home.sysdata("LETTER.DBF"), xbase::OpenMode::Exclusive);
  const std::string pdf = home.dir.file("held.pdf");
  const auto out = run({"--file", address, "--letter", "Two pages", "--pdf", pdf});
  ASSERT_EQ(out.exitCode, 0) << out.error;
  EXPECT_EQ(pages(pdf).size(), 4u);
}

TEST_F(LettersCommand, Refusals) {
  const std::string address = home.addressFile({labeltest::numbered(1)});
  const std::string rtf = file("two.rtf", kTwoPages);
  ASSERT_EQ(run({"--import-rtf", rtf, "--description", "Two pages"}).exitCode, 0);
  const std::string pdf = home.dir.file("x.pdf");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--import-rtf", rtf, "--description", "two PAGES"}, "a letter \"two PAGES\" already exists"},
      {{"--import-rtf", rtf}, "--description is needed"},
      {{"--import-rtf", rtf, "--description", "  "}, "the letter needs a description"},
      {{"--import-rtf", home.dir.file("none.rtf"), "--description", "X"}, "cannot read " + home.dir.file("none.rtf")},
      {{"--import-rtf", rtf, "--description", "X", "--pdf", pdf}, "--pdf does not go with --import-rtf"},
      {{"--file", address, "--letter", "Nope", "--pdf", pdf}, "no letter \"Nope\""},
      {{"--file", address, "--pdf", pdf}, "--letter is needed"},
      {{"--file", address, "--letter", "Two pages"}, "give either --pdf or --pdf-dir"},
      {{"--file", address, "--letter", "Two pages", "--pdf", pdf, "--pdf-dir", "d"}, "give either --pdf or --pdf-dir"},
      {{"--file", address, "--letter", "Two pages", "--pdf-dir", "d"}, "--pdf-dir and --name-field go together"},
      {{"--file", address, "--letter", "Two pages", "--pdf-dir", "d", "--name-field", "NOPE"},
       "no field NOPE in " + address},
      {{"--file", address, "--letter", "Two pages", "--pdf", pdf, "--copies", "0"}, ""},
      {{"--file", address, "--letter", "Two pages", "--pdf", pdf, "--current", "9"},
       "record 9 is not in " + address},
      {{"--file", home.dir.file("none.dbf"), "--letter", "Two pages", "--pdf", pdf},
       "File " + home.dir.file("none.dbf") + " not found"},
      // a full disk (a device that takes nothing)
      {{"--file", address, "--letter", "Two pages", "--pdf", "/dev/full"}, "cannot write /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    const auto out = run(c.args);
    EXPECT_EQ(out.exitCode, 2) << c.error;
    if (!c.error.empty()) {
      EXPECT_EQ(out.error.substr(0, out.error.find('\n')), "quillvane letters: " + c.error);
    }
  }
}

// A letter may come from someone else, as a file or in a shared LETTER.DBF:
// one beyond what a letter may hold (endless paragraphs or fields, a "word"
// of megabytes) is refused at import and when a stored one is to print,
// before any of it is read, so that a print never stalls on it.
TEST_F(LettersCommand, LettersBeyondWhatALetterMayHoldAreRefused) {
  const std::string address = home.addressFile({labeltest::numbered(1), labeltest::numbered(2)});
  const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}";
  const struct {
    const char* name;
    QByteArray bytes;
    const char* says;
  } cases[] = {
      {"pars.rtf", head + QByteArray("\\par").repeated(200000) + "}", "200,000 paragraphs (at most 10,000)"},
      {"fields.rtf", head + QByteArray("{\\field{\\*\\fldinst MERGEFIELD LNAME}{\\fldrslt x }}").repeated(100000) + "}",
       "100,000 fields (at most 2,000)"},
      {"tokens.rtf", head + QByteArray("[Last] ").repeated(100000) + "}", "100,000 fields (at most 2,000)"},
      {"word.rtf", head + QByteArray(1000000, 'A') + "}", "1,000,000 characters without a space or a break"},
      {"word.txt", QByteArray(1000000, 'A'), "1,000,000 characters without a space or a break"},
      {"huge.rtf", head + QByteArray("Hello world. ").repeated(3000000) + "}", "bytes (at most 33,554,432)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file(c.name, c.bytes);
    const auto out = run({"--import-rtf", path, "--description", c.name});
    EXPECT_EQ(out.exitCode, 2);
    EXPECT_NE(out.error.find(path + " holds more than a letter may: "), std::string::npos) << out.error;
    EXPECT_NE(out.error.find(c.says), std::string::npos) << out.error;
  }
  // Within what a letter may hold as read, beyond it as stored (a page break
  // is a paragraph of its own there): refused at the import, with the
  // print's own words, rather than stored never to print.
  {
    QByteArray pages = head;
    for (int p = 1; p <= 6000; ++p) pages += "W" + QByteArray::number(p) + (p < 6000 ? "\\page " : "}");
    const auto out = run({"--import-rtf", file("pages.rtf", pages), "--description", "Pages"});
    EXPECT_EQ(out.exitCode, 2);
    EXPECT_NE(out.error.find("The letter \"Pages\" holds more than a letter may: "), std::string::npos) << out.error;
    xbase::Environment env;
    data::DataSet letters(env);
    ASSERT_TRUE(data::openLetterTable(letters));
    EXPECT_FALSE(data::findByDescription(letters, "Pages"));
  }
  // Stored in the table by someone else, the letter is refused before it prints.
  ASSERT_EQ(run({"--import-rtf", file("two.rtf", kTwoPages), "--description", "Shared"}).exitCode, 0);
  {
    xbase::Environment env;
    data::DataSet letters(env);
    ASSERT_TRUE(data::openLetterTable(letters));
    ASSERT_TRUE(data::findByDescription(letters, "Shared"));
    letters.edit();
    letters.setText("RTF", (head + QByteArray("\\par").repeated(200000) + "}").toStdString());
    ASSERT_TRUE(letters.post());
  }
  const std::string pdf = home.dir.file("shared.pdf");
  const auto printed = run({"--file", address, "--letter", "Shared", "--pdf", pdf});
  EXPECT_EQ(printed.exitCode, 2);
  EXPECT_EQ(printed.error.substr(0, printed.error.find('\n')),
            "quillvane letters: The letter \"Shared\" holds more than a letter may: 200,000 paragraphs (at most 10,000).");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}
