// Real RTF files written by word processors and other programs (their origin
// in MANIFEST.tsv beside them): every word LibreOffice reads from a file we
// read too, no control word reaches the text, and the pages come to about as
// many as LibreOffice prints. Files that are not RTF load as plain text.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/rtf/page_painter.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/running_text.h"
#include "platform/rtf/rtf_writer.h"
#include "soffice_support.h"

using namespace platform::rtf;

namespace {

const QString kFolder = QStringLiteral(QV_FIXTURES "/realworld-rtf");

struct Entry {
  QString file, group;
};

std::vector<Entry> manifest() {
  std::vector<Entry> out;
  QFile f(kFolder + "/MANIFEST.tsv");
  if (!f.open(QIODevice::ReadOnly)) return out;
  bool header = true;
  while (!f.atEnd()) {
    const QStringList cols = QString::fromUtf8(f.readLine()).split('\t');
    if (header) {
      header = false;
      continue;
    }
    if (cols.size() > 2) out.push_back({cols[0], cols[1]});
  }
  return out;
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(RtfRealWorld, EveryFileLoadsWithoutControlWordsShown) {
  const auto entries = manifest();
  if (entries.empty()) GTEST_SKIP() << "no real RTF files in " << kFolder.toStdString();
  static const QRegularExpression controlWord(QStringLiteral("\\\\[a-z]{2,}-?\\d*"));
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.file.toStdString());
    const QByteArray bytes = bytesOf(kFolder + "/" + e.file);
    QTextDocument doc;
    const ReadResult r = readRtf(bytes, doc);
    const QString text = doc.toPlainText();
    if (e.group == "document") {
      EXPECT_TRUE(r.wasRtf);
      EXPECT_FALSE(text.trimmed().isEmpty());
      // Two files show backslashes as their text on purpose: the PHP
      // library's shows RTF source, pandoc's shows TeX.
      if (!e.file.startsWith("phprtflite") && !e.file.startsWith("pandoc")) {
        const auto m = controlWord.match(text);
        EXPECT_FALSE(m.hasMatch()) << m.captured(0).toStdString();
        EXPECT_FALSE(text.contains("fonttbl"));
        EXPECT_FALSE(text.contains("colortbl"));
      }
    }
    EXPECT_GE(pageCount(doc), 1);
  }
}

TEST(RtfRealWorld, FilesThatAreNotRtf) {
  if (manifest().empty()) GTEST_SKIP() << "no real RTF files in " << kFolder.toStdString();
  struct Case {
    const char* file;
    bool wasRtf;
    bool warns;
    const char* contains;
  } cases[] = {
      {"notrtf-plain-letter.rtf", false, false, ""},
      {"notrtf-foobar.rtf", false, false, "foobar"},
      {"empty.rtf", false, false, ""},
      {"truncated.rtf", true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QByteArray bytes = bytesOf(kFolder + "/" + c.file);
    QTextDocument doc;
    const ReadResult r = readRtf(bytes, doc);
    EXPECT_EQ(r.wasRtf, c.wasRtf);
    EXPECT_EQ(!r.warning.isEmpty(), c.warns);
    EXPECT_TRUE(doc.toPlainText().contains(QString::fromUtf8(c.contains)));
    if (!c.wasRtf) {
      EXPECT_EQ(doc.toPlainText().trimmed(), QString::fromUtf8(bytes).trimmed().replace("\r\n", "\n"));
    }
  }
}

TEST(RtfRealWorld, HeadersFootersAndFootnotesKeepTheirText) {
  if (manifest().empty()) GTEST_SKIP() << "no real RTF files in " << kFolder.toStdString();
  struct Case {
    const char* file;
    const char* header;  // text of the header of every page, not in the body
    const char* footer;  // text of the footer of every page, not in the body
    int notes;           // footnotes, numbered, after the body
    const char* note;    // one of them
    bool headerWordsInBody;  // the body has the header's words too
  } cases[] = {
      {"abiword-genealogy.rtf", "Rhinau", nullptr, 62, "1 \u00e9pouse Joseph Walter", true},
      {"abiword-corner-cases.rtf", "make sure we don't open a section in a header!",
       "make sure we don't open a section in a footer!", -1, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QTextDocument doc;
    readRtf(bytesOf(kFolder + "/" + c.file), doc);
    const QString text = doc.toPlainText();
    const qsizetype rule = text.indexOf(QStringLiteral("\n__________\n"));
    auto runningHas = [&](RunningKind kind, const char* words) {
      const QTextDocument* d = runningText(doc, kind, RunningPages::All);
      return d && d->toPlainText().contains(QString::fromUtf8(words));
    };
    if (c.header) {
      EXPECT_TRUE(runningHas(RunningKind::Header, c.header));
      if (!c.headerWordsInBody) {
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.header)));
      }
    }
    if (c.footer) {
      EXPECT_TRUE(runningHas(RunningKind::Footer, c.footer));
      EXPECT_FALSE(text.contains(QString::fromUtf8(c.footer)));
    }
    if (c.notes > 0) {
      ASSERT_GE(rule, 0);
      const QStringList notes = text.mid(rule + 12).split('\n', Qt::SkipEmptyParts);
      EXPECT_EQ(notes.size(), c.notes);
      EXPECT_EQ(notes.value(0), QString::fromUtf8(c.note));
      EXPECT_TRUE(notes.value(c.notes - 1).startsWith(QString::number(c.notes) + ' '));
    }
  }
}

// Notes written as "{\\*\\footnote ...}" (a destination a reader may ignore)
// are kept like Word's, numbered after the body under the rule.
TEST(RtfRealWorld, StarredFootnotesKeepTheirText) {
  if (manifest().empty()) GTEST_SKIP() << "no real RTF files in " << kFolder.toStdString();
  QTextDocument doc;
  readRtf(bytesOf(kFolder + "/pandoc-writer-suite.rtf"), doc);
  const QString text = doc.toPlainText();
  const qsizetype rule = text.lastIndexOf(QStringLiteral("\n__________\n"));
  ASSERT_GE(rule, 0);
  const QString notes = text.mid(rule);
  for (const char* note : {"1 Here is the footnote.", "2 Here\u2019s the long note.",
                           "Subsequent blocks are indented", "5 In list."})
    EXPECT_TRUE(notes.contains(QString::fromUtf8(note))) << note;
  EXPECT_FALSE(text.left(rule).contains(QStringLiteral("Here is the footnote.")));
}

// Word's \\caps and \\scaps: the words print in capitals, as LibreOffice
// prints them, and stay so through our own RTF.
TEST(RtfRealWorld, CapsAndSmallCapsPrintInCapitals) {
  const QString path = kFolder + "/word-formatting-hidden.rtf";
  if (!QFile::exists(path)) GTEST_SKIP() << "no real RTF files in " << kFolder.toStdString();
  QTextDocument read;
  readRtf(bytesOf(path), read);
  QTextDocument again;
  readRtf(writeRtf(read), again);
  struct Case {
    const char* text;
    bool small;
    const char* printed;
  } cases[] = {
      {"formatting", false, "FORMATTING"},
      {"Small Caps", true, "SMALL CAPS"},
  };
  QTemporaryDir out;
  const QString pdf = out.filePath("caps.pdf");
  ASSERT_TRUE(writePdf(again, pdf));
  const QString printed = qvtest::pdfText(pdf).simplified();
  for (QTextDocument* doc : {&read, &again}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      const QTextCursor found = doc->find(QString::fromLatin1(c.text), 0, QTextDocument::FindCaseSensitively);
      ASSERT_FALSE(found.isNull());
      QTextCursor at(doc);
      at.setPosition(found.selectionStart() + 1);
      EXPECT_EQ(at.charFormat().fontCapitalization(), QFont::AllUppercase);
      EXPECT_EQ(at.charFormat().boolProperty(kSmallCapsProperty), c.small);
      if (doc == &again && !printed.isEmpty()) {
        EXPECT_TRUE(printed.contains(QString::fromLatin1(c.printed))) << printed.toStdString();
      }
    }
  }
}

TEST(RtfRealWorld, WordsAndPagesAsLibreOfficeReadsThem) {
  const auto entries = manifest();
  if (entries.empty()) GTEST_SKIP() << "no real RTF files in " << kFolder.toStdString();
  if (qvtest::sofficePath().isEmpty()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  QTemporaryDir out;
  QStringList files;
  for (const Entry& e : entries)
    if (e.group == "document") files << kFolder + "/" + e.file;
  ASSERT_TRUE(qvtest::sofficeConvert(files, QStringLiteral("txt:Text (encoded):UTF8"), out.path()));
  ASSERT_TRUE(qvtest::sofficeConvert(files, QStringLiteral("pdf"), out.path()));
  for (const QString& path : files) {
    const QString base = QFileInfo(path).completeBaseName();
    SCOPED_TRACE(base.toStdString());
    QTextDocument doc;
    readRtf(bytesOf(path), doc);
    QFile txt(out.filePath(base + ".txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QStringList ours = qvtest::wordsOf(doc.toPlainText());
    const QSet<QString> have(ours.begin(), ours.end());
    // LibreOffice's text holds hidden text, which it does not print, and
    // leaves out headers and footers, which it prints: the words that count
    // are those of its text that it prints.
    const QStringList printed = qvtest::wordsOf(qvtest::pdfText(out.filePath(base + ".pdf")));
    const QSet<QString> onPaper(printed.begin(), printed.end());
    // Words LibreOffice makes up rather than reads: a time field without a
    // result (today's date), and numbers it gives lists from their list
    // definitions where the file carries no list text.
    const QDate today = QDate::currentDate();
    const QMap<QString, QStringList> computed = {
        {"abiword-corner-cases",
         {QLocale::c().toString(today, QStringLiteral("MMM")), QString::number(today.day()),
          today.toString(QStringLiteral("yy"))}},
        {"abiword-vexi-reference", {"4"}},
    };
    const QString flat = doc.toPlainText();
    QStringList missing;
    for (const QString& w : qvtest::wordsOf(QString::fromUtf8(txt.readAll()))) {
      if (!onPaper.contains(w) || have.contains(w) || missing.contains(w)) continue;
      if (computed.value(base).contains(w)) continue;
      if (flat.contains(w)) continue;  // LibreOffice broke a word of ours in two
      missing << w;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.mid(0, 20).join(' ').toStdString();
    const int theirs = qvtest::pdfPages(out.filePath(base + ".pdf"));
    const int mine = pageCount(doc);
    // Headers, footers and pictures take no room here and tables are laid
    // out as tabbed lines: about as many pages, fewer where a tall header
    // pushes LibreOffice's text down.
    EXPECT_LE(std::abs(mine - theirs), std::max(2, theirs / 2)) << "ours " << mine << ", LibreOffice " << theirs;
  }
}

// Every file with a header or a footer prints it on each of its pages, page
// numbers counted, where the file's setup says (the first page's own where
// it has a title page).
TEST(RtfRealWorld, HeadersAndFootersPrintOnEveryPage) {
  const auto entries = manifest();
  if (entries.empty()) GTEST_SKIP() << "no real RTF files in " << kFolder.toStdString();
  QTemporaryDir out;
  int withRunning = 0;
  for (const Entry& e : entries) {
    if (e.group != "document") continue;
    QTextDocument doc;
    readRtf(bytesOf(kFolder + "/" + e.file), doc);
    if (!hasRunningText(doc)) continue;
    SCOPED_TRACE(e.file.toStdString());
    ++withRunning;
    const QString pdf = out.filePath(e.file + ".pdf");
    ASSERT_TRUE(writePdf(doc, pdf));
    const int pages = pageCount(doc);
    const QStringList text = qvtest::pdfText(pdf).split(QChar('\f'));
    ASSERT_GE(text.size(), pages);
    for (int p = 1; p <= pages; ++p) {
      const QStringList onPage = qvtest::wordsOf(text[p - 1]);
      for (RunningKind kind : {RunningKind::Header, RunningKind::Footer}) {
        const QTextDocument* running = runningTextFor(doc, kind, p);
        if (!running) continue;
        for (const QString& w : qvtest::wordsOf(withPageNumbers(*running, p, pages)->toPlainText()))
          EXPECT_TRUE(onPage.contains(w)) << "page " << p << ": " << w.toStdString();
      }
    }
  }
  EXPECT_GE(withRunning, 8);
}
