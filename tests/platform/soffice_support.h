// LibreOffice as the yardstick of the rich-text tests: converting files with
// `soffice --headless`, and reading back page counts and sizes of PDFs with
// pdfinfo. Tests skip with a message when soffice is missing.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace qvtest {

inline QString sofficePath() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

// Converts every file into `outDir` with the given filter ("txt:Text (encoded):UTF8", "pdf").
// One LibreOffice process for all files; its own profile so that it never meets another.
inline bool sofficeConvert(const QStringList& files, const QString& format, const QString& outDir) {
  static QTemporaryDir profile;
  QStringList args{QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                   QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir};
  args += files;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(sofficePath(), args);
  if (!p.waitForFinished(600000)) return false;
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline QString pdfinfo(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString& pdf) {
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdfinfo(pdf));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Size in points of the first page.
inline QSizeF pdfPageSize(const QString& pdf) {
  const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(pdfinfo(pdf));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

inline QString pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a text: runs of letters and digits.
inline QStringList wordsOf(const QString& text) {
  QStringList words;
  static const QRegularExpression re(QStringLiteral("[\\p{L}\\p{N}]+"));
  for (auto it = re.globalMatch(text); it.hasNext();) words << it.next().captured(0);
  return words;
}

// A word of a PDF page and where it stands, in points from the page's top-left corner.
struct PdfWord {
  int page = 0;  // from 1
  QString text;
  double x = 0, top = 0, bottom = 0;
};

// Every word of the PDF with its page and box.
inline std::vector<PdfWord> pdfWords(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  p.waitForFinished(600000);
  std::vector<PdfWord> words;
  static const QRegularExpression re(
      QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
  int page = 0;
  for (auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      ++page;
      continue;
    }
    words.push_back({page, m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()});
  }
  return words;
}

}  // namespace qvtest
