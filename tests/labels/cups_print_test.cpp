// A label sheet printed on a real CUPS queue: the test starts its own cupsd
// (private configuration, a loopback port), adds a cups-pdf queue, prints
// through the Print Labels run and the ordinary printer path, and reads the
// PDF the queue wrote: the page size, and every label where the headless
// PDF of the same run puts it, within 0.02 inch. It skips only where cupsd
// cannot start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <optional>
#include <pwd.h>
#include <unistd.h>

#include "label_home.h"
#include "design/panel_kinds.h"
#include "design/data_set_records.h"
#include "labels/label_printer.h"
#include "labels/label_run.h"
#include "labels/label_stock.h"
#include "platform/modal.h"
#include "print/printers.h"

namespace {

// Starts a private CUPS server, points this process's CUPS client calls at it through CUPS_SERVER,
// adds a cups-pdf queue, and prints a seven-record sheet with the Print Labels run. Modal handlers
// take the place of its dialogs. PrivateCups owns the cupsd process for the whole test and reports
// any failure to start through problem, which the test turns into a skip. inkCorners rasterises
// page 1 of a PDF and finds where each label position's ink begins. Running it on the headless
// reference and on the queue's output lets the two be compared slot by slot.
constexpr const char* kQueue = "QVLABELS";

// Port 0 lets the system choose an unused port. It is released when server is destroyed on return,
// so cupsd can bind it.
int freePort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

// ASSERT_TRUE here returns only from this helper, not from the calling test.
void write(const QString& path, const QString& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toUtf8());
}

// The folder cups-pdf writes the current user's files to ("Out" of its
// configuration, ${HOME} being the user's home).
QString cupsPdfFolder() {
  // This default applies when the configuration is unreadable or has no Out line. When there are
  // several Out lines, the last one wins.
  QString out = QStringLiteral("${HOME}/PDF");
  QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
  if (conf.open(QIODevice::ReadOnly))
    for (const QString& line : QString::fromUtf8(conf.readAll()).split('\n'))
      if (line.startsWith(QStringLiteral("Out "))) out = line.mid(4).trimmed();
  const passwd* pw = getpwuid(getuid());
  // Without a passwd entry, the home falls back to Qt's home path and ${USER} becomes empty.
  out.replace(QStringLiteral("${HOME}"), pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath());
  out.replace(QStringLiteral("${USER}"), pw ? QString::fromLocal8Bit(pw->pw_name) : QString());
  return out;
}

class PrivateCups {
 public:
  PrivateCups() {
    // Every early return leaves problem set and server empty.
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd"))) {
      problem = "cupsd is not installed";
      return;
    }
    root = dir.file("cups");
    // These are the directories cups-files.conf names below: spool, cache, state, log and temp.
    for (const char* sub : {"spool", "cache", "state", "log", "tmp"}) std::filesystem::create_directories(root + "/" + sub);
    // The filters run as the "lp" user and write their temporary files here.
    namespace fs = std::filesystem;
    // Group and others get read and search access to both levels of directory so that the lp user
    // can reach the tmp folder. tmp itself is world-writable with the sticky bit, like /tmp.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root + "/tmp", fs::perms::all | fs::perms::sticky_bit);
    port = freePort();
    const QString r = QString::fromStdString(root);
    // cupsd listens only on the loopback port, with no web interface or browsing, and every
    // location and operation allowed.
    write(r + "/cupsd.conf", QStringLiteral("Listen 127.0.0.1:%1\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                            "</Policy>\n").arg(port));
    write(r + "/cups-files.conf",
          QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\nTempDir %1/tmp\n"
                         "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                         "Printcap %1/printcap\n").arg(r));
    // -f keeps cupsd in the foreground so that QProcess tracks it and can stop it. -c and -s name
    // the two private configuration files.
    cupsd.start(QStringLiteral("/usr/sbin/cupsd"), {"-f", "-c", r + "/cupsd.conf", "-s", r + "/cups-files.conf"});
    if (!cupsd.waitForStarted(5000)) {
      problem = "cupsd cannot start";
      return;
    }
    QElapsedTimer clock;
    clock.start();
    // The loop polls for up to 15 s. A completed TCP connection means cupsd is accepting, and an
    // exited process ends the wait at once.
    while (clock.elapsed() < 15000) {
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, quint16(port));
      if (probe.waitForConnected(200)) break;
      if (cupsd.state() == QProcess::NotRunning) break;
      QThread::msleep(100);
    }
    // Only a dead process counts as a failure. The log is appended to the message to show why.
    if (cupsd.state() == QProcess::NotRunning) {
      problem = "cupsd cannot start: " + cupsd.readAllStandardError().toStdString() +
                qvtest::readFile(root + "/log/error_log");
      return;
    }
    server = QStringLiteral("127.0.0.1:%1").arg(port);
  }
  // terminate asks cupsd to stop, and kill follows if it is still running after 5 s.
  ~PrivateCups() {
    if (cupsd.state() != QProcess::NotRunning) {
      cupsd.terminate();
      if (!cupsd.waitForFinished(5000)) cupsd.kill();
      cupsd.waitForFinished(2000);
    }
  }

  qvtest::TempDir dir;
  std::string root, problem;
  int port = 0;
  QString server;
  QProcess cupsd;
};

// The top-left corner of the ink in each Avery 5160 position of page 1,
// inches; none for an empty position. Ink, not text: the queue's PDF keeps
// the glyphs as drawings, whose words cannot be read back.
std::vector<std::optional<QPointF>> inkCorners(const QString& pdf, const QString& scratch) {
  // At 200 dpi a pixel is 0.005 in, so the test's 0.02 in tolerance is four pixels.
  constexpr int kDpi = 200;
  QProcess p;
  // With -gray and -singlefile, pdftoppm writes page 1 alone to scratch plus ".pgm", which is read
  // back below.
  p.start("pdftoppm", {"-r", QString::number(kDpi), "-gray", "-f", "1", "-l", "1", "-singlefile", pdf, scratch});
  p.waitForFinished(60000);
  const QImage page(scratch + ".pgm");
  // A default LabelStock supplies the slot grid; the header comment calls it Avery 5160.
  const labels::LabelStock stock;
  std::vector<std::optional<QPointF>> corners;
  for (int r = 0; r < stock.nbrDown; ++r)
    for (int c = 0; c < stock.nbrAcross; ++c) {
      const auto o = labels::labelOrigin(stock, c, r);
      const int x0 = int(o.x * kDpi), y0 = int(o.y * kDpi);
      // The search box is clipped to the page image in case a slot runs past the rendered page.
      const int x1 = std::min(page.width(), int((o.x + stock.lblWidth) * kDpi));
      const int y1 = std::min(page.height(), int((o.y + stock.lblHeight) * kDpi));
      // left and top start at the box's far edges. If no pixel darker than mid-grey is found, left
      // stays at x1 and the position is reported empty.
      int left = x1, top = y1;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          if (qGray(page.pixel(x, y)) < 128) {
            left = std::min(left, x);
            top = std::min(top, y);
          }
      corners.push_back(left < x1 ? std::optional<QPointF>(QPointF(double(left) / kDpi, double(top) / kDpi))
                                  : std::nullopt);
    }
  return corners;
}

}  // namespace

TEST(CupsPrint, ALabelSheetComesOutOfACupsPdfQueueWhereTheLabelsBelong) {
  PrivateCups cups;
  // A missing or failed cupsd skips the test instead of failing it.
  if (!cups.problem.empty()) GTEST_SKIP() << cups.problem;
  QProcess lpadmin;
  // -E enables the queue and lets it accept jobs. The device is the cups-pdf backend, and the PPD
  // has no options.
  lpadmin.start("lpadmin", {"-h", cups.server, "-p", kQueue, "-E", "-v", "cups-pdf:/", "-P",
                            "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd"});
  ASSERT_TRUE(lpadmin.waitForFinished(20000));
  ASSERT_EQ(lpadmin.exitCode(), 0) << lpadmin.readAllStandardError().toStdString();
  // The CUPS client library reads CUPS_SERVER, so printerNames and the print run below talk to the
  // private server.
  qputenv("CUPS_SERVER", cups.server.toUtf8());
  ASSERT_TRUE(print::printerNames().contains(kQueue)) << "the queue is not offered";

  labeltest::LabelHome home;
  ASSERT_EQ(home.labels({"--new", "Address"}).exitCode, 0);
  std::vector<labeltest::Address> records;
  for (int i = 1; i <= 7; ++i) records.push_back(labeltest::numbered(i));
  const std::string file = home.addressFile(records);
  const QString reference = QString::fromStdString(home.dir.file("reference.pdf"));
  // The headless run of the same layout and records produces the reference PDF whose label
  // positions the queue's output must match.
  auto headless = home.labels({"--file", QString::fromStdString(file), "--layout", "Address", "--pdf", reference});
  ASSERT_EQ(headless.exitCode, 0) << headless.error;

  // The run as the Print Labels window makes it, on the queue.
  xbase::Environment env;
  data::DataSet addresses(env);
  bool indexValid = false;
  ASSERT_TRUE(data::openAddressFile(addresses, file, indexValid));
  // Deleted records are excluded, so all seven records are printed.
  addresses.cursor().setQuery("NOT ISDEL");
  addresses.first();
  std::vector<bool> mask;
  bool presortDone = false;
  labels::LabelJobRequest request;
  // The request holds pointers to addresses, presortDone and mask, so these locals must outlive
  // runLabelJob.
  request.addresses = &addresses;
  request.layoutFile = home.sysdata("BIN00001.L");
  request.records = labels::RecordChoice::All;
  request.presortDone = &presortDone;
  request.mask = &mask;
  print::setCurrentPrinter(kQueue);
  const QString folder = cupsPdfFolder();
  QSet<QString> before;  // the user's own files there are left alone
  for (const QFileInfo& f : QDir(folder).entryInfoList({"*.pdf"}, QDir::Files)) before.insert(f.absoluteFilePath());
  // Accepting this dialog keeps the run going with no user.
  platform::setModalHandler("labels::TSelectSpecificLabels", [](QDialog&) { return int(QDialog::Accepted); });
  QString ended;
  // The status window is shown, and events are pumped until the run has an outcome and has
  // stopped. The final status text is then kept for the check below.
  platform::setModalHandler("labels::TLabelPrinter", [&](QDialog& d) {
    auto& status = static_cast<labels::TLabelPrinter&>(d);
    status.show();
    while (status.outcome() == print::RunStatusWindow::Outcome::NotRun || status.running())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ended = status.StatusLabel->text();
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(labels::runLabelJob(request));
  platform::clearModalHandlers();
  EXPECT_EQ(ended, "\nLabel Print Completed!");

  QString printed;
  QElapsedTimer clock;
  clock.start();
  // The loop waits up to 60 s for a non-empty PDF that was not there before the run, then pauses
  // 500 ms so that the backend can finish writing it.
  while (printed.isEmpty() && clock.elapsed() < 60000) {
    for (const QFileInfo& f : QDir(folder).entryInfoList({"*.pdf"}, QDir::Files))
      if (!before.contains(f.absoluteFilePath()) && f.size() > 0) {
        QThread::msleep(500);  // let the backend finish the file
        printed = f.absoluteFilePath();
      }
    QThread::msleep(200);
  }
  ASSERT_FALSE(printed.isEmpty()) << "the queue wrote no PDF to " << folder.toStdString() << "\n"
                                  << qvtest::readFile(cups.root + "/log/error_log");
  const auto info = labeltest::pdfInfo(printed);
  EXPECT_EQ(info.pages, 1);
  // The page must be US Letter, in inches.
  EXPECT_NEAR(info.width, 8.5, 0.02);
  EXPECT_NEAR(info.height, 11, 0.02);
  // Distinct scratch names keep the two rasterised pages from overwriting each other.
  const auto want = inkCorners(reference, QString::fromStdString(home.dir.file("reference")));
  const auto got = inkCorners(printed, QString::fromStdString(home.dir.file("printed")));
  ASSERT_EQ(got.size(), want.size());
  int labelsSeen = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    // Both PDFs must have ink in the same positions before their corners are compared.
    ASSERT_EQ(bool(got[i]), bool(want[i])) << "position " << i;
    if (!want[i]) continue;
    ++labelsSeen;
    EXPECT_NEAR(got[i]->x(), want[i]->x(), 0.02) << "position " << i;
    EXPECT_NEAR(got[i]->y(), want[i]->y(), 0.02) << "position " << i;
  }
  // Seven records must fill exactly seven positions.
  EXPECT_EQ(labelsSeen, 7);
  QFile::remove(printed);
}
