#include "office_conversion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <iterator>
#include <unistd.h>

namespace letters {

QString officeProgram() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

namespace {

// LibreOffice's launcher starts the program that does the work and may
// leave it running: the whole session (the launcher is its leader) is
// stopped.
void stopSession(QProcess& p, qint64 leader) {
  if (leader > 0) ::kill(-pid_t(leader), SIGKILL);
  p.kill();
  p.waitForFinished(10000);
}

volatile sig_atomic_t interruptedBy = 0;

void noteInterrupt(int signal) { interruptedBy = signal; }

// Takes Ctrl+C, SIGTERM and SIGHUP for as long as LibreOffice works: each
// ends the conversion, and with it everything LibreOffice started, instead
// of leaving it running when this process ends or waiting out its time
// limit; the handlers before are back when it ends. SIGINT is taken even
// where it was ignored (a command started in the background of a script):
// whoever sends it wants the work stopped. A SIGHUP ignored (nohup) stays
// ignored.
class InterruptWatch {
 public:
  InterruptWatch() {
    interruptedBy = 0;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      struct sigaction now {};
      if (::sigaction(kSignals[i], nullptr, &now) != 0) continue;
      if (kSignals[i] == SIGHUP && now.sa_handler == SIG_IGN) continue;
      struct sigaction mine {};
      mine.sa_handler = noteInterrupt;
      sigemptyset(&mine.sa_mask);
      if (::sigaction(kSignals[i], &mine, &before_[i]) == 0) taken_[i] = true;
    }
  }
  ~InterruptWatch() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      if (taken_[i]) ::sigaction(kSignals[i], &before_[i], nullptr);
  }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
  int signal() const { return interruptedBy; }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction before_[3] {};
  bool taken_[3] = {};
};

}  // namespace

Conversion convertToRtf(const QString& path, const QString& suffix, int timeLimitMs, const KeepGoing& keepGoing) {
  Conversion out;
  const QString program = officeProgram();
  if (program.isEmpty()) {
    out.problem = QStringLiteral("LibreOffice is not installed");
    return out;
  }
  QTemporaryDir work;  // private to this user (0700), removed with everything in it
  if (!work.isValid()) {
    out.problem = QStringLiteral("no temporary folder could be made");
    return out;
  }
  // A copy under a plain name: the original's folder gets no lock file, and
  // a name with spaces or quotes means nothing to the command line.
  const QString in = work.filePath(QStringLiteral("in"));
  const QString outDir = work.filePath(QStringLiteral("out"));
  QDir().mkpath(in);
  QDir().mkpath(outDir);
  const QString copy = in + QStringLiteral("/letter.") + suffix;
  if (!QFile::copy(path, copy)) {
    out.problem = QStringLiteral("the file could not be read");
    return out;
  }
  const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded);
  // A document someone else made may link pictures from this user's files
  // (file:/// names): its own profile tells LibreOffice to load no linked
  // picture, so none is read, converted and stored in the letter.
  {
    QDir().mkpath(work.filePath(QStringLiteral("profile/user")));
    QFile settings(work.filePath(QStringLiteral("profile/user/registrymodifications.xcu")));
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                       "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                       "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
                       "<prop oor:name=\"BlockUntrustedRefererLinks\" oor:op=\"fuse\"><value>true</value></prop>"
                       "</item>\n</oor:items>\n") < 0 ||
        !settings.flush()) {
      out.problem = QStringLiteral("no temporary folder could be made");
      return out;
    }
  }
  QProcess soffice;
  soffice.setProcessChannelMode(QProcess::MergedChannels);
  soffice.setWorkingDirectory(work.path());
  // A session of its own, so that everything it starts can be stopped together.
  soffice.setChildProcessModifier([] { ::setsid(); });
  QStringList arguments{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                        QStringLiteral("--norestore")};
  arguments << QStringLiteral("--convert-to") << QStringLiteral("rtf") << QStringLiteral("--outdir") << outDir << copy;
  InterruptWatch interrupts;
  soffice.start(program, arguments);
  if (!soffice.waitForStarted(30000)) {
    out.problem = QStringLiteral("LibreOffice could not be started");
    return out;
  }
  const qint64 leader = soffice.processId();
  QElapsedTimer clock;
  clock.start();
  bool finished = false;
  for (;;) {
    if (soffice.waitForFinished(int(std::clamp<qint64>(timeLimitMs - clock.elapsed(), 0, 100)))) {
      finished = true;
      break;
    }
    if (clock.elapsed() >= timeLimitMs) break;
    if (const int signal = interrupts.signal()) {
      stopSession(soffice, leader);
      out.interrupted = signal;
      out.problem = QStringLiteral("the conversion was interrupted");
      return out;
    }
    if (keepGoing && !keepGoing()) {
      stopSession(soffice, leader);
      out.cancelled = true;
      out.problem = QStringLiteral("the conversion was cancelled");
      return out;
    }
  }
  // An interrupt as LibreOffice finished is still the user's word.
  if (const int signal = interrupts.signal()) {
    stopSession(soffice, leader);
    out.interrupted = signal;
    out.problem = QStringLiteral("the conversion was interrupted");
    return out;
  }
  if (!finished) {
    stopSession(soffice, leader);
    out.problem = QStringLiteral("LibreOffice did not finish converting it within %1 seconds").arg(timeLimitMs / 1000);
    return out;
  }
  // What the launcher left running goes too.
  if (leader > 0) ::kill(-pid_t(leader), SIGKILL);
  QFile rtf(outDir + QStringLiteral("/letter.rtf"));
  if (soffice.exitStatus() != QProcess::NormalExit || !rtf.open(QIODevice::ReadOnly)) {
    out.problem = QStringLiteral("LibreOffice could not convert it");
    return out;
  }
  out.rtf = rtf.readAll();
  if (!out.rtf.startsWith("{\\rtf")) {
    out.problem = QStringLiteral("LibreOffice could not convert it");
    out.rtf.clear();
    return out;
  }
  out.ok = true;
  return out;
}

}  // namespace letters
