#include "office_conversion.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace letters {

QString officeProgram() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

Conversion convertToRtf(const QString& path, const QString& suffix, int timeLimitMs) {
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
  soffice.start(program, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                          QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("rtf"),
                          QStringLiteral("--outdir"), outDir, copy});
  if (!soffice.waitForStarted(30000)) {
    out.problem = QStringLiteral("LibreOffice could not be started");
    return out;
  }
  if (!soffice.waitForFinished(timeLimitMs)) {
    soffice.kill();
    soffice.waitForFinished(10000);
    out.problem = QStringLiteral("LibreOffice did not finish converting it within %1 seconds").arg(timeLimitMs / 1000);
    return out;
  }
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
