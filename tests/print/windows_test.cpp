// The run status window and the print preview window, driven headless; the
// printer list with the built-in "PDF file" printer; and the single-instance
// guard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QScreen>

#include "scroll_thumbs_check.h"
#include "data/data_set.h"
#include "data/output_file.h"
#include "platform/home.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "platform/single_instance.h"
#include "print/destination.h"
#include "print/preview_form.h"
#include "print/printers.h"
#include "print/run_status_window.h"

using namespace print;

namespace {

QElapsedTimer started() {
  QElapsedTimer t;
  t.start();
  return t;
}

PageStream pages(int count) {
  PageStream stream;
  PrintJob job;
  job.onPrint = [&](Canvas& c) {
    for (int i = 1; i <= count; ++i) {
      c.textAt(1, 1, QString("Page %1").arg(i));
      if (i < count) c.newPage();
    }
  };
  job.runToStream(stream);
  return stream;
}

// Shows a window and lets events run until `done` says so (or a time limit).
template <typename Done>
void runUntil(QWidget& w, Done done) {
  w.show();
  for (int i = 0; i < 2000 && !done(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

TEST(PreviewForm, CaptionPagesAndZoom) {
  PageStream stream = pages(7);
  TPreviewForm form;
  form.setStream(&stream);
  form.setZoomMode(75);
  form.show();
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(form.zoom(), 75);
  form.goToPage(2);
  EXPECT_EQ(form.windowTitle(), "Preview Page 3 of 7 ( 75% )");
  EXPECT_TRUE(form.NextPageButton->isVisible());
  form.NextPageButton->click();
  EXPECT_EQ(form.currentPage(), 3);
  form.LastPageButton->click();
  form.NextPageButton->click();  // stays on the last
  EXPECT_EQ(form.currentPage(), 6);
  form.FirstPageButton->click();
  form.PriorPageButton->click();
  EXPECT_EQ(form.currentPage(), 0);
  form.Zoom100Button->click();
  EXPECT_EQ(form.windowTitle(), "Preview Page 1 of 7 ( 100% )");
  EXPECT_EQ(form.PageImage->pixmap().width(), qRound(8.5 * 96));

  // A click on the page zooms in with the left button, out with any other.
  QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.PageImage, &left);
  EXPECT_GT(form.zoom(), 100);
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(form.PageImage, &right);
  EXPECT_DOUBLE_EQ(form.zoom(), 100);

  // Arrow keys move the vertical scroll bar within its range.
  QScrollBar* bar = form.ScrollBox->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&form, &down);
  EXPECT_EQ(bar->value(), bar->singleStep());
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(&form, &up);
  QApplication::sendEvent(&form, &up);
  EXPECT_EQ(bar->value(), 0);

  form.WholePageButton->click();
  EXPECT_NEAR(form.zoom(), form.wholePageZoom(), 0.01);
  EXPECT_LT(form.wholePageZoom(), form.pageWidthZoom());
}

// The print preview (labels, envelopes, reports) shows its white page with
// thumbs that stand out (scroll_thumbs_check.h).
TEST(PreviewForm, ScrollThumbsShowWhereThePageIs) {
  PageStream stream = pages(1);
  TPreviewForm form;
  form.setStream(&stream);
  form.setZoomMode(200);  // the page larger than the view both ways
  form.show();
  QApplication::processEvents();
  qvtest::expectThumbsShowWhereThePaperIs(*form.ScrollBox, form.PageImage);
}

TEST(PreviewForm, OnePageHidesThePageButtonsAndModesSetTheZoom) {
  PageStream stream = pages(1);
  TPreviewForm whole;
  whole.setStream(&stream);
  whole.show();
  QApplication::processEvents();
  EXPECT_FALSE(whole.NextPageButton->isVisible());
  EXPECT_FALSE(whole.FirstPageButton->isVisible());
  EXPECT_NEAR(whole.zoom(), whole.wholePageZoom(), 0.01);
  TPreviewForm width;
  width.setStream(&stream);
  width.setZoomMode(TPreviewForm::kPageWidth);
  int restored = 0, saved = 0;
  width.restorePlacement = [&](QWidget&) { ++restored; };
  width.savePlacement = [&](QWidget&) { ++saved; };
  width.show();
  QApplication::processEvents();
  EXPECT_NEAR(width.zoom(), width.pageWidthZoom(), 0.01);
  width.close();
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(saved, 1);
}

TEST(RunStatusWindow, CompletesCancelsAndStops) {
  auto job = [](int pages, std::function<void(int)> atPage) {
    auto j = std::make_shared<PrintJob>();
    j->onPrint = [j, pages, atPage](Canvas& c) {
      for (int i = 1; i <= pages && !j->aborted(); ++i) {
        c.textAt(1, 1, QString::number(i));
        if (atPage) atPage(i);
        if (i < pages) c.newPage();
      }
    };
    return j;
  };
  PageStream stream;
  auto toStream = [&](PrintJob& j) { return j.runToStream(stream); };

  {
    auto j = job(3, {});
    RunStatusWindow w;
    w.setJob(j.get(), toStream, RunStatusWindow::Mode::Printing);
    w.setEndTexts("Done!", "Cancelled", "Stopped");
    EXPECT_EQ(w.CancelButton->text(), "Cancel");
    runUntil(w, [&] { return w.outcome() != RunStatusWindow::Outcome::NotRun; });
    EXPECT_EQ(w.outcome(), RunStatusWindow::Outcome::Completed);
    EXPECT_EQ(w.StatusLabel->text(), "Done!");
    EXPECT_EQ(w.CancelButton->text(), "Ok");
    w.CancelButton->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
  }
  {
    RunStatusWindow w;
    int asked = 0;
    w.confirmCancel = [&] { return ++asked == 2; };  // No the first time, Yes the second
    auto j = job(50, [&](int page) {
      if (page == 2 || page == 3) w.CancelButton->click();
    });
    w.setJob(j.get(), toStream, RunStatusWindow::Mode::Printing);
    w.setEndTexts("Done!", "Cancelled", "Stopped");
    runUntil(w, [&] { return w.outcome() != RunStatusWindow::Outcome::NotRun; });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(w.outcome(), RunStatusWindow::Outcome::Cancelled);
    EXPECT_EQ(w.StatusLabel->text(), "Cancelled");
  }
  {
    stream.clear();
    RunStatusWindow w;
    auto j = job(50, [&](int page) {
      if (page == 2) w.CancelButton->click();
    });
    w.setJob(j.get(), toStream, RunStatusWindow::Mode::Previewing);
    w.setEndTexts("Done!", "Cancelled", "Stopped");
    EXPECT_EQ(w.CancelButton->text(), "Stop");
    runUntil(w, [&] { return w.outcome() != RunStatusWindow::Outcome::NotRun; });
    EXPECT_EQ(w.outcome(), RunStatusWindow::Outcome::Stopped);
    EXPECT_EQ(stream.pageCount(), 2);  // a preview stopped after two pages shows two pages
  }
}

TEST(RunStatusWindow, SaysOnceWhatCouldNotBePrinted) {
  PrintJob job;
  job.onPrint = [](Canvas& c) {
    for (int piece = 0; piece < 3; ++piece) {
      c.notice("Barcode not printed: no code.");
      if (piece == 1) c.notice("Picture missing: the file it names is not there any more, nor in the layout's folder.");
    }
  };
  PageStream stream;
  RunStatusWindow w;
  w.setJob(&job, [&](PrintJob& j) { return j.runToStream(stream); }, RunStatusWindow::Mode::Printing);
  w.setEndTexts("Done!", "Cancelled", "Stopped");
  runUntil(w, [&] { return w.outcome() != RunStatusWindow::Outcome::NotRun; });
  EXPECT_EQ(w.outcome(), RunStatusWindow::Outcome::Completed);
  EXPECT_EQ(w.StatusLabel->text(), "Done!");
  EXPECT_EQ(w.NoticeLabel->text(), "Barcode not printed: no code.\nPicture missing: the file it names is not there "
                                   "any more, nor in the layout's folder.");
  EXPECT_GE(w.NoticeLabel->width(), w.NoticeLabel->sizeHint().width()) << "each line shown whole";
  EXPECT_GE(w.NoticeLabel->height(), w.NoticeLabel->sizeHint().height());
  EXPECT_EQ(job.notices(), (QStringList{"Barcode not printed: no code.",
                                        "Picture missing: the file it names is not there any more, nor in the "
                                        "layout's folder."}));
}

TEST(Printers, ThePdfPrinterIsAlwaysThereAndPaperCodesMap) {
  EXPECT_TRUE(printerNames().contains(kPdfPrinter));
  EXPECT_EQ(printerNames().last(), kPdfPrinter);
  EXPECT_TRUE(printerInstalled());
  EXPECT_FALSE(defaultPrinter().isEmpty());
  setCurrentPrinter("No such printer");
  EXPECT_EQ(currentPrinter(), defaultPrinter());
  setCurrentPrinter(kPdfPrinter);
  EXPECT_EQ(currentPrinter(), kPdfPrinter);
  EXPECT_EQ(pageSizeForCode(1)->id(), QPageSize::Letter);
  EXPECT_EQ(pageSizeForCode(9)->id(), QPageSize::A4);
  EXPECT_EQ(pageSizeForCode(11)->id(), QPageSize::A5);
  EXPECT_EQ(pageSizeForCode(20)->id(), QPageSize::Envelope10);
  EXPECT_EQ(pageSizeForCode(27)->id(), QPageSize::EnvelopeDL);
  EXPECT_FALSE(pageSizeForCode(99).has_value());
  for (int code = 19; code <= 38; ++code) {
    if (auto size = pageSizeForCode(code)) {
      EXPECT_EQ(codeForPageSize(*size), code);
    }
  }
  EXPECT_EQ(codeForPageSize(QPageSize(QSizeF(3, 4), QPageSize::Inch)), 0);
  EXPECT_TRUE(paperNames(kPdfPrinter).contains("Letter / ANSI A"));
  EXPECT_TRUE(paperNames(kPdfPrinter).contains("A4"));
  EXPECT_EQ(paperSources(kPdfPrinter), QStringList{"Only One"});
}

TEST(Printers, ThePdfPrinterAsksForAFileUnlessGivenOne) {
  QTemporaryDir dir;
  QTemporaryDir settingsHome;  // where the chosen folder is kept
  platform::setHomeFolder(settingsHome.path().toStdString() + "/");
  PrintJob job;
  job.onPrint = [](Canvas& c) { c.textAt(1, 1, "PDF printer"); };
  setCurrentPrinter(kPdfPrinter);
  setPdfOutputFile(QString());
  const QString chosen = dir.filePath("chosen.pdf");
  int asked = 0;
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    ++asked;
    static_cast<QFileDialog&>(d).selectFile(chosen);
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(runOnCurrentPrinter(job));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(QFile::exists(chosen));
  platform::setModalHandler("QFileDialog", [&](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_FALSE(runOnCurrentPrinter(job));  // the user chose no file
  platform::clearModalHandlers();
  const QString given = dir.filePath("given.pdf");
  setPdfOutputFile(given);
  EXPECT_TRUE(runOnCurrentPrinter(job));
  EXPECT_TRUE(QFile::exists(given));
  setPdfOutputFile(QString());
  platform::setHomeFolder("");
}

// A PDF over a file another copy of the program holds (its window's address
// file), or over a file of ours by a descriptor name (/proc/self/fd/N), is
// refused and the file stays as it was; a PDF over an earlier file of the
// name is written whole under another name and put in its place.
TEST(Printers, APdfNeverGoesOverAFileHeldHereOrElsewhere) {
  QTemporaryDir dir;
  const std::string table = dir.filePath("held.dbf").toStdString();
  xbase::Table::create(table, {{"NAME", 'C', 10}, {"NOTES", 'M', 10}});
  auto bytesOf = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray dbf = bytesOf(dir.filePath("held.dbf")), fpt = bytesOf(dir.filePath("held.fpt"));
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  PrintJob job;
  job.onPrint = [](Canvas& c) { c.textAt(1, 1, "PDF printer"); };
  setCurrentPrinter(kPdfPrinter);
  setPdfOutputFile(QString());
  {
    // Another process holds the table and its memo file as a window does.
    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import fcntl, sys\n"
                                 "held = [open(p, 'rb') for p in sys.argv[1:]]\n"
                                 "for f in held: fcntl.flock(f, fcntl.LOCK_EX)\n"
                                 "print('held', flush=True)\n"
                                 "sys.stdin.read()\n"),
                  dir.filePath("held.dbf"), dir.filePath("held.fpt")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_FALSE(data::heldElsewhere(table).empty());
    for (const char* name : {"held.dbf", "held.fpt"}) {
      prompts.clear();
      EXPECT_FALSE(runOnCurrentPrinter(job, nullptr, dir.filePath(QString::fromLatin1(name)))) << name;
      EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Cannot write " + dir.filePath(QString::fromLatin1(name)).toStdString() +
                                                           ": it is a file in use by another program or user. "
                                                           "Choose another file; nothing was written."}))
          << name;
    }
    holder.closeWriteChannel();
    holder.waitForFinished();
  }
  EXPECT_EQ(bytesOf(dir.filePath("held.dbf")), dbf);
  EXPECT_EQ(bytesOf(dir.filePath("held.fpt")), fpt);
  // Open here, under a descriptor's name.
  xbase::Environment env;
  data::DataSet open(env);
  ASSERT_TRUE(open.openTableFile(table));
  for (int fd = 3; fd < 64; ++fd) {
    const QString name = QStringLiteral("/proc/self/fd/%1").arg(fd);
    if (QFileInfo(name).canonicalFilePath() != QFileInfo(dir.filePath("held.dbf")).canonicalFilePath()) continue;
    EXPECT_FALSE(job.runToPdf(name));
    EXPECT_FALSE(job.runToPdf(QStringLiteral("/dev/fd/%1").arg(fd)));
  }
  open.close();
  EXPECT_EQ(bytesOf(dir.filePath("held.dbf")), dbf);
  // An earlier file of the name is replaced only by a whole PDF, keeping its permissions.
  const QString earlier = dir.filePath("earlier.pdf");
  {
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  EXPECT_TRUE(job.runToPdf(earlier));
  EXPECT_TRUE(bytesOf(earlier).startsWith("%PDF"));
  EXPECT_EQ(QFile(earlier).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
  EXPECT_EQ(QDir(dir.path()).entryList(QStringList{QStringLiteral(".quillvane-out-*")}, QDir::Hidden | QDir::Files),
            QStringList());
}

// "Print to PDF file" never writes over a file the program has open: the
// address file or its memo file chosen there is refused with a message and
// the user chooses again; a file given beforehand ends the print.
TEST(Printers, ThePdfPrinterRefusesAFileTheProgramHasOpen) {
  QTemporaryDir dir;
  QTemporaryDir settingsHome;  // where the chosen folder is kept
  platform::setHomeFolder(settingsHome.path().toStdString() + "/");
  const std::string table = dir.filePath("messy.dbf").toStdString();
  xbase::Table::create(table, {{"NAME", 'C', 10}, {"NOTES", 'M', 10}});
  ASSERT_TRUE(QFile::exists(dir.filePath("messy.fpt")));
  auto bytesOf = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray dbf = bytesOf(dir.filePath("messy.dbf")), fpt = bytesOf(dir.filePath("messy.fpt"));
  xbase::Environment env;
  data::DataSet open(env);
  ASSERT_TRUE(open.openTableFile(table));
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  PrintJob job;
  job.onPrint = [](Canvas& c) { c.textAt(1, 1, "PDF printer"); };
  setCurrentPrinter(kPdfPrinter);
  setPdfOutputFile(QString());
  const QString fine = dir.filePath("fine.pdf");
  const QStringList tries = {dir.filePath("messy.dbf"), dir.filePath("MESSY.FPT"), fine};
  int asked = 0;
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    ++asked;
    auto& dialog = static_cast<QFileDialog&>(d);
    // The dialog itself keeps a refused file from being taken: it stays
    // open for the next try.
    for (const QString& file : tries) {
      dialog.selectFile(file);
      d.accept();  // as the dialog's Save button does
      if (d.result() == QDialog::Accepted) break;
    }
    return d.result();
  });
  EXPECT_TRUE(runOnCurrentPrinter(job));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(QFile::exists(fine));
  EXPECT_EQ(prompts.texts(),
            (std::vector<std::string>{"Cannot write " + table + ": it is the open file " + table +
                                          ". Choose another file; nothing was written.",
                                      "Cannot write " + dir.filePath("MESSY.FPT").toStdString() +
                                          ": it is the memo file of the open file " + table +
                                          ". Choose another file; nothing was written."}));
  // A window's own answer taken without the dialog's accept: asked again.
  asked = 0;
  prompts.clear();
  QFile::remove(fine);
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    static_cast<QFileDialog&>(d).selectFile(tries.at(asked++));
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(runOnCurrentPrinter(job));
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(prompts.texts().size(), 2u);
  platform::clearModalHandlers();
  // Given beforehand (or in the print dialog): refused, nothing printed.
  prompts.clear();
  EXPECT_FALSE(runOnCurrentPrinter(job, nullptr, dir.filePath("messy.dbf")));
  EXPECT_EQ(prompts.texts().size(), 1u);
  EXPECT_EQ(bytesOf(dir.filePath("messy.dbf")), dbf);
  EXPECT_EQ(bytesOf(dir.filePath("messy.fpt")), fpt);
  // Once closed, the file is the user's to overwrite.
  open.close();
  EXPECT_TRUE(runOnCurrentPrinter(job, nullptr, dir.filePath("messy.dbf")));
  platform::setHomeFolder("");
}

// Nor over a layout file (a report's, a label layout's) in the system folder,
// whether chosen in "Print to PDF file" or given beforehand, nor into that
// folder under a name not yet used, directly or through a link.
TEST(Printers, ThePdfPrinterRefusesALayoutFile) {
  QTemporaryDir home, elsewhere;
  platform::setHomeFolder(home.path().toStdString());
  ASSERT_TRUE(QDir().mkpath(home.filePath("SYSDATA")));
  const QString report = home.filePath("SYSDATA/BIN00001.R"), label = home.filePath("SYSDATA/BIN00002.L");
  for (const QString& path : {report, label}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("layout");
  }
  const QString link = elsewhere.filePath("link.pdf");
  ASSERT_TRUE(QFile::link(label, link));
  platform::ScriptedPrompts prompts;
  platform::ScopedPrompts scope(prompts);
  PrintJob job;
  job.onPrint = [](Canvas& c) { c.textAt(1, 1, "PDF printer"); };
  setCurrentPrinter(kPdfPrinter);
  setPdfOutputFile(QString());
  const QString fine = elsewhere.filePath("fine.pdf");
  const QStringList tries = {report, link, home.filePath("SYSDATA/new.pdf"), fine};
  int asked = 0;
  platform::setModalHandler("QFileDialog", [&](QDialog& d) {
    static_cast<QFileDialog&>(d).selectFile(tries.at(asked++));
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(runOnCurrentPrinter(job));
  EXPECT_EQ(asked, 4);
  EXPECT_TRUE(QFile::exists(fine));
  EXPECT_FALSE(QFile::exists(home.filePath("SYSDATA/new.pdf")));
  ASSERT_EQ(prompts.texts().size(), 3u);
  EXPECT_EQ(prompts.texts().front(), "Cannot write " + report.toStdString() + ": it is a file of the system folder " +
                                         home.filePath("SYSDATA/").toStdString() +
                                         ". Choose another file; nothing was written.");
  platform::clearModalHandlers();
  prompts.clear();
  EXPECT_FALSE(runOnCurrentPrinter(job, nullptr, report));
  EXPECT_EQ(prompts.texts().size(), 1u);
  for (const QString& path : {report, label}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("layout")) << path.toStdString();
  }
  platform::setHomeFolder("");
}

TEST(SingleInstance, ASecondStartAsksTheFirstToComeForwardAndOpenItsFile) {
  // A file name is handed over as the bytes it is: not valid text, blanks,
  // a line break inside.
  const QString odd = QFile::decodeName(QByteArray("/tmp/M\xfcller list\nold.DBF"));
  const std::vector<QString> files = {QString(), QStringLiteral("/home/a/DATA/add0002.DBF"), odd};
  for (const QString& file : files) {
    const QString name = QStringLiteral("quillvane-test-%1").arg(QCoreApplication::applicationPid());
    platform::SingleInstance first(name);
    int raised = 0;
    std::vector<QString> opened;
    first.onRaise = [&] { ++raised; };
    first.onOpen = [&](const QString& f) {
      EXPECT_EQ(raised, 1) << "raised before it opens";
      opened.push_back(f);
    };
    EXPECT_FALSE(first.anotherIsRunning());
    platform::SingleInstance second(name);
    EXPECT_TRUE(second.anotherIsRunning(file));
    for (int i = 0; i < 100 && raised == 0; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(raised, 1) << file.toStdString();
    EXPECT_EQ(opened, file.isEmpty() ? std::vector<QString>{} : std::vector<QString>{file}) << file.toStdString();
    EXPECT_EQ(platform::SingleInstance::openedFile(platform::SingleInstance::request(file).chopped(1)), file);
  }
}

namespace {

// A user id of nobody on this machine, for the "other user" below.
constexpr uid_t kOtherUser = 54321;

mode_t modeOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st.st_mode & 07777;
}

// A process of another user listening on `path` and answering every
// connection as a copy of the program would. Needs root (setuid).
class OtherUsersServer {
 public:
  explicit OtherUsersServer(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", QFile::encodeName(path).constData());
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only system calls from here on: the child of a threaded process.
      ::close(ready[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(1);
      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 4) != 0)
        ::_exit(1);
      if (::write(ready[1], "r", 1) != 1) ::_exit(1);
      for (;;) {
        const int c = ::accept(s, nullptr, nullptr);
        if (c < 0) ::_exit(0);
        if (::write(c, "ok", 2) != 2) ::_exit(1);
        ::close(c);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    listening_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~OtherUsersServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool listening() const { return listening_; }

 private:
  pid_t pid_ = -1;
  bool listening_ = false;
};

}  // namespace

// Another user's process on the socket's name is not a copy of the program:
// it is not believed, and this copy says it runs unguarded.
TEST(SingleInstance, AnotherUsersServerIsNotBelieved) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second user's process needs root (setuid); not run as " << ::geteuid();
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("theirs"));
  ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
  ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  const QString name = folder + QStringLiteral("/Quillvane-0-0123456789abcdef");
  OtherUsersServer server(name);
  ASSERT_TRUE(server.listening());
  platform::SingleInstance guard(name);
  EXPECT_FALSE(guard.anotherIsRunning());
  EXPECT_EQ(guard.problem(), QStringLiteral("another user's program answers on ") + name);
}

// When it cannot listen, it says so instead of running silently unguarded.
TEST(SingleInstance, AFailedListenIsReported) {
  QTemporaryDir dir;
  platform::SingleInstance guard(dir.filePath(QStringLiteral("no such folder/Quillvane-1")));
  EXPECT_FALSE(guard.anotherIsRunning());
  EXPECT_FALSE(guard.problem().isEmpty());
  platform::SingleInstance none{QString()};
  EXPECT_FALSE(none.anotherIsRunning());
  EXPECT_FALSE(none.problem().isEmpty());
}

// A start removes the sockets killed copies left beside its own (nobody
// listens on them); a running copy's socket, another file of such a name,
// and sockets of other names stay.
TEST(SingleInstance, SocketsKilledCopiesLeftAreSweptAtStart) {
  QTemporaryDir dir;
  const QString ours = dir.filePath(QStringLiteral("Quillvane-%1-").arg(::getuid()));
  const auto leftBehind = [](const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", QFile::encodeName(path).constData());
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(s, 1), 0);
    ::close(s);  // as a kill leaves it: the socket file with nobody behind it
  };
  const auto there = [](const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
  };
  platform::SingleInstance running(ours + QStringLiteral("1111222233334444"));
  ASSERT_FALSE(running.anotherIsRunning());
  const QString dead = ours + QStringLiteral("aaaabbbbccccdddd"), notOurs = dir.filePath(QStringLiteral("other.sock")),
                plain = ours + QStringLiteral("plainfile");
  leftBehind(dead);
  leftBehind(notOurs);
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_TRUE(there(dead));
  platform::SingleInstance start(ours + QStringLiteral("5555666677778888"));
  EXPECT_FALSE(start.anotherIsRunning());
  EXPECT_FALSE(there(dead));
  EXPECT_TRUE(there(ours + QStringLiteral("1111222233334444")));
  EXPECT_TRUE(there(notOurs));
  EXPECT_TRUE(there(plain));
}

// The socket's folder: the runtime folder when it is private to the user;
// else "Quillvane-<uid>" in the shared temporary folder, made 0700; else one
// in the user's home. Links and other users' folders never count.
TEST(SingleInstance, TheSocketFolderIsTheUsersAlone) {
  QTemporaryDir dir;
  const QString shared = dir.filePath(QStringLiteral("tmp")), home = dir.filePath(QStringLiteral("home")),
                runtime = dir.filePath(QStringLiteral("run"));
  ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  ASSERT_EQ(::mkdir(QFile::encodeName(home).constData(), 0700), 0);
  ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
  const QString mine = shared + QStringLiteral("/Quillvane-%1").arg(::getuid());
  const QString inHome = home + QStringLiteral("/.cache/Quillvane");
  using platform::SingleInstance;

  EXPECT_EQ(SingleInstance::socketFolder(runtime, shared, home), runtime);
  ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
  EXPECT_EQ(SingleInstance::socketFolder(runtime, shared, home), mine);  // a runtime folder others may enter
  EXPECT_EQ(modeOf(mine), 0700u);
  ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0777), 0);
  EXPECT_EQ(SingleInstance::socketFolder({}, shared, home), mine);  // the user's own, tightened
  EXPECT_EQ(modeOf(mine), 0700u);

  // A link in its place, even to a folder of the user's: refused.
  ASSERT_EQ(::rmdir(QFile::encodeName(mine).constData()), 0);
  ASSERT_EQ(::symlink(QFile::encodeName(runtime).constData(), QFile::encodeName(mine).constData()), 0);
  QString problem;
  EXPECT_EQ(SingleInstance::socketFolder({}, shared, home, &problem), inHome);
  EXPECT_EQ(modeOf(inHome), 0700u);
  EXPECT_EQ(SingleInstance::socketFolder({}, shared, {}, &problem), QString());
  EXPECT_EQ(problem, mine + QStringLiteral(" is not a folder (or is a link)"));

  // Another user's folder of that name: refused.
  if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root (chown); not run as " << ::geteuid();
  ASSERT_EQ(::unlink(QFile::encodeName(mine).constData()), 0);
  ASSERT_EQ(::mkdir(QFile::encodeName(mine).constData(), 0700), 0);
  ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(SingleInstance::socketFolder({}, shared, home, &problem), inHome);
  EXPECT_EQ(SingleInstance::socketFolder({}, shared, {}, &problem), QString());
  EXPECT_EQ(problem, mine + QStringLiteral(" belongs to another user"));
}

// A notice longer than the screen is wide wraps: the window stays on the
// screen and is as tall as the wrapped lines, so every word shows.
TEST(RunStatusWindow, ShowsALongNoticeWhole) {
  QString longNotice = QStringLiteral("Code 128 barcode not printed for 2 records (the first is record 5):");
  for (int i = 0; i < 12; ++i) longNotice += QStringLiteral(" the code is too long for the barcode's box");
  PrintJob job;
  job.onPrint = [&](Canvas& c) {
    c.notice("Barcode not printed: no code.");
    c.notice(longNotice);
  };
  PageStream stream;
  RunStatusWindow w;
  w.setJob(&job, [&](PrintJob& j) { return j.runToStream(stream); }, RunStatusWindow::Mode::Printing);
  w.setEndTexts("Done!", "Cancelled", "Stopped");
  runUntil(w, [&] { return w.outcome() != RunStatusWindow::Outcome::NotRun; });
  QApplication::processEvents();
  ASSERT_EQ(w.NoticeLabel->text(), "Barcode not printed: no code.\n" + longNotice);
  const QRect screen = (w.screen() ? w.screen() : QGuiApplication::primaryScreen())->availableGeometry();
  EXPECT_LE(w.width(), screen.width()) << "on the screen";
  EXPECT_TRUE(w.NoticeLabel->wordWrap());
  EXPECT_GE(w.NoticeLabel->height(), w.NoticeLabel->heightForWidth(w.NoticeLabel->width())) << "every wrapped line";
  EXPECT_LE(w.NoticeLabel->geometry().right(), w.contentsRect().right());
}

// A notice holding a word longer than the screen is wide (a record's code
// that no symbol could carry) still wraps: the window keeps within the
// screen's free area and the word is broken where it must be, nothing lost.
TEST(RunStatusWindow, StaysOnTheScreenWithAWordLongerThanItIsWide) {
  const QString code = QStringLiteral("ASSET-2026-000123-BOISE-IDAHO-WAREHOUSE-7-").repeated(8);
  const QString longNotice = QStringLiteral("Code 128 barcode not printed for 3 records (the first is record 5 "
                                            "(Featherstonehaugh)): the code ") +
                             code + QStringLiteral(" is too long for the barcode's box.");
  PrintJob job;
  job.onPrint = [&](Canvas& c) { c.notice(longNotice); };
  PageStream stream;
  RunStatusWindow w;
  w.setJob(&job, [&](PrintJob& j) { return j.runToStream(stream); }, RunStatusWindow::Mode::Printing);
  w.setEndTexts("Done!", "Cancelled", "Stopped");
  runUntil(w, [&] { return w.outcome() != RunStatusWindow::Outcome::NotRun; });
  QApplication::processEvents();
  const QRect screen = (w.screen() ? w.screen() : QGuiApplication::primaryScreen())->availableGeometry();
  EXPECT_LE(w.frameGeometry().width(), screen.width()) << "no wider than the screen";
  EXPECT_TRUE(screen.contains(w.frameGeometry())) << "on the screen";
  EXPECT_TRUE(w.NoticeLabel->wordWrap());
  EXPECT_LE(w.NoticeLabel->geometry().right(), w.contentsRect().right());
  EXPECT_GE(w.NoticeLabel->height(), w.NoticeLabel->heightForWidth(w.NoticeLabel->width())) << "every wrapped line";
  QString shown = w.NoticeLabel->text();
  shown.remove(QChar(0x200B));
  EXPECT_EQ(shown, longNotice) << "every character shows";
}

// The preview shows its pages first; what could not be printed is said over them.
TEST(PreviewForm, SaysItsNoticesOnceThePagesShow) {
  struct Watching : platform::ScriptedPrompts {
    QWidget* preview = nullptr;
    bool previewShown = false;
    void info(const std::string& text) override {
      previewShown = preview && preview->isVisible();
      ScriptedPrompts::info(text);
    }
  } prompts;
  platform::ScopedPrompts scope(prompts);
  PageStream stream = pages(2);
  TPreviewForm form;
  prompts.preview = &form;
  form.setStream(&stream);
  form.setNotices({"Barcode not printed: no code.", "Record 3 does not fit its label."});
  QApplication::processEvents();
  EXPECT_TRUE(prompts.texts().empty()) << "nothing before the window shows";
  form.show();
  for (QElapsedTimer t = started(); prompts.texts().empty() && t.elapsed() < 5000;) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Barcode not printed: no code.\nRecord 3 does not fit its label."});
  EXPECT_TRUE(prompts.previewShown);
  form.close();
}
