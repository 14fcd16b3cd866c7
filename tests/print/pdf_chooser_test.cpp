// "Print to PDF file", the chooser every kind of output asks with: the name
// it proposes from a layout or report, the folder it starts in (the last
// PDF's, kept in the settings), and Return taking the name as typed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "data/settings.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "print/destination.h"
#include "print/pdf_chooser.h"
#include "print/printers.h"
#include "platform/prompts.h"

namespace {

using print::proposedPdfName;

// A home of its own, so the settings the chooser keeps go there.
struct ScratchHome {
  QTemporaryDir dir;
  ScratchHome() { platform::setHomeFolder(dir.path().toStdString() + "/"); }
  ~ScratchHome() {
    platform::setHomeFolder("");
    platform::clearModalHandlers();
  }
};

TEST(PdfChooser, ProposesANameFromTheLayoutSafeForAFile) {
  const struct {
    const char* description;
    const char* kind;
    const char* name;
  } cases[] = {
      {"Avery 5160", "labels", "Avery 5160 labels.pdf"},
      {"Party list", "labels", "Party list labels.pdf"},
      {"Avery 5160 Address Label", "labels", "Avery 5160 Address Label.pdf"},  // names its kind already
      {"Welcome letter", "letters", "Welcome letter.pdf"},
      {"Report 1", "report", "Report 1.pdf"},
      {"Phone list", "report", "Phone list report.pdf"},
      {"Office", "envelopes", "Office envelopes.pdf"},
      {"Clone of :Party list", "labels", "Clone of Party list labels.pdf"},
      {"Q1/Q2 mailing: \"VIP\" <new>?", "labels", "Q1 Q2 mailing VIP new labels.pdf"},
      {"a\\b*c|d", "report", "a b c d report.pdf"},
      {"..hidden", "letters", "hidden letters.pdf"},
      {"  two   spaces  ", "envelopes", "two spaces envelopes.pdf"},
      {"", "labels", "labels.pdf"},
      {"///", "report", "report.pdf"},
      {"Café Müller", "letters", "Café Müller letters.pdf"},
      {"{untitled}", "letters", "untitled letters.pdf"},  // a new letter's placeholder
      {"{Holiday} list", "labels", "Holiday list labels.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(proposedPdfName(QString::fromUtf8(c.description), QString::fromUtf8(c.kind)), QString::fromUtf8(c.name))
        << c.description;
  // A description longer than a file name may be is cut, the extension kept.
  const QString longName = proposedPdfName(QString(300, QChar(0xe9)), QStringLiteral("labels"));
  EXPECT_TRUE(longName.endsWith(QStringLiteral(" labels.pdf")) || longName.endsWith(QStringLiteral(".pdf")));
  EXPECT_LE(QFile::encodeName(longName).size(), 255);
}

// The chooser starts in the account's home, then in the folder of the last
// PDF chosen (kept across runs in the settings), proposing the run's name,
// with no completion list on its fields.
TEST(PdfChooser, StartsInTheFolderOfTheLastPdfWithTheProposedName) {
  ScratchHome home;
  QTemporaryDir out;
  EXPECT_EQ(print::lastPdfFolder(), QDir::homePath());
  print::setCurrentPrinter(print::kPdfPrinter);
  print::setPdfOutputFile(QString());
  print::PrintJob job;
  job.onPrint = [](print::Canvas&) {};
  const QString first = QDir(out.path()).filePath("sheets/first.pdf");
  ASSERT_TRUE(QDir().mkpath(QDir(out.path()).filePath("sheets")));
  QString folder, proposed, title;
  bool completion = true;
  auto look = [&](QDialog& d) {
    auto& chooser = static_cast<QFileDialog&>(d);
    title = chooser.windowTitle();
    folder = chooser.directory().absolutePath();
    proposed = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    completion = false;
    for (QLineEdit* edit : chooser.findChildren<QLineEdit*>()) completion = completion || edit->completer();
  };
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    look(d);
    static_cast<QFileDialog&>(d).selectFile(first);
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(print::runOnCurrentPrinter(job, nullptr, QString(), QStringLiteral("Avery 5160 labels.pdf")));
  EXPECT_EQ(title, "Print to PDF file");
  EXPECT_EQ(folder, QDir(QDir::homePath()).absolutePath());
  EXPECT_EQ(proposed, "Avery 5160 labels.pdf");
  EXPECT_FALSE(completion);
  EXPECT_TRUE(QFile::exists(first));
  EXPECT_EQ(data::Settings().readString("Print", "LastPdfFolder", ""),
            QFile::encodeName(QFileInfo(first).absolutePath()).toStdString());

  // The next PDF, of another kind, starts there.
  QString chosen;
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    look(d);
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(print::chooseWhereToPrint(nullptr, chosen, QStringLiteral("Welcome letter.pdf")));
  EXPECT_EQ(folder, QFileInfo(first).absolutePath());
  EXPECT_EQ(proposed, "Welcome letter.pdf");
  // A folder that has gone since: the home again.
  ASSERT_TRUE(QFile::remove(first));
  ASSERT_TRUE(QDir(QFileInfo(first).absolutePath()).removeRecursively());
  EXPECT_EQ(print::lastPdfFolder(), QDir::homePath());
}

// Return in the name field takes the name as typed, even when it is the start
// of a file of the folder (a completion list would offer that file).
TEST(PdfChooser, ReturnTakesTheNameAsTyped) {
  ScratchHome home;
  QTemporaryDir out;
  QFile existing(QDir(out.path()).filePath("first.pdf"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  print::rememberPdfFolder(existing.fileName());
  print::PdfFileDialog chooser(nullptr, QStringLiteral("Report 1.pdf"));
  chooser.show();
  QLineEdit* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setFocus();
  name->selectAll();
  QTest::qWait(300);  // the folder's files are read
  QTest::keyClicks(name, QStringLiteral("fir"));
  QTest::qWait(300);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : name, Qt::Key_Return);
  EXPECT_EQ(chooser.result(), QDialog::Accepted);
  ASSERT_FALSE(chooser.selectedFiles().isEmpty());
  EXPECT_EQ(chooser.selectedFiles().first(), QDir(out.path()).filePath("fir.pdf"));
}


// The chooser refuses what every output refuses: here the program's own
// files in the home, and a name reached through a link another user placed.
TEST(PdfChooser, RefusesTheProgramsOwnFilesAndOtherUsersLinks) {
  ScratchHome home;
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  const QString undo = QDir(home.dir.path()).filePath(QStringLiteral("_UNDO.DBF"));
  EXPECT_TRUE(print::refusedAsPdfFile(undo));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_NE(prompts.shown()[0].text.find("it is the undo store"), std::string::npos) << prompts.shown()[0].text;
  EXPECT_TRUE(print::refusedAsPdfFile(QDir(home.dir.path()).filePath(QStringLiteral("presort.psl"))));
  EXPECT_FALSE(print::refusedAsPdfFile(QDir(home.dir.path()).filePath(QStringLiteral("labels.pdf"))));
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  QTemporaryDir elsewhere;
  const QString link = QDir(elsewhere.path()).filePath(QStringLiteral("dl2"));
  ASSERT_TRUE(QFile::link(home.dir.path(), link));
  ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
  prompts.clear();
  EXPECT_TRUE(print::refusedAsPdfFile(link + QStringLiteral("/win.pdf")));
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_NE(prompts.shown()[0].text.find("a link another user (nobody) placed: " + link.toStdString()), std::string::npos)
      << prompts.shown()[0].text;
}

}  // namespace
