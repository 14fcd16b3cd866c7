#include "letter_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include "data/data_set.h"
#include "data/system_files.h"
#include "letter_import.h"
#include "platform/ansi_text.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"

namespace letters {

namespace {

// "The letter "Hello"", as refusals name the current row's letter.
QString describedLetter(data::DataSet& letterTable) {
  std::string description = letterTable.text("DESCRIPT");
  while (!description.empty() && description.back() == ' ') description.pop_back();
  return QStringLiteral("The letter \"%1\"").arg(platform::fromFileText(description));
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty()) return false;
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

QString erasemePath() {
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quillvane-XXXXXX"));
  // Never a name in the shared temporary folder itself, where anyone may
  // have placed a link at it: without a folder of ours there is no passage.
  return folder.isValid() ? folder.path() + QStringLiteral("/eraseme.rtf") : QString();
}

std::string memoTextOf(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  // Lines as a text reader sees them: CR LF, LF or CR ends one; a last line
  // without an end is a line too.
  std::vector<std::string> lines;
  std::string line;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  if (lines.empty()) return {};
  if (bytes.size() % 4 == 0) lines.back() += ' ';
  std::string out;
  out.reserve(std::size_t(bytes.size()) + lines.size() + 1);
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

QString LoadRichText(data::DataSet& letterTable, QTextDocument& doc, QString* leftOut) {
  if (leftOut) leftOut->clear();
  const std::string memo = letterTable.text("RTF");
  const QByteArray bytes(memo.data(), qsizetype(memo.size()));
  doc.clear();
  if (QString over = letterBeyondBounds(bytes, describedLetter(letterTable)); !over.isEmpty()) return over;
  const QString path = erasemePath();
  // The file is only a passage: when it cannot be written or read back the
  // letter loads from the memo itself rather than not at all.
  const bool passed = writeAll(path, bytes) && readAll(path) == bytes;
  doc.clear();
  QString warning;
  if (passed) platform::rtf::loadFile(path, doc, &warning);
  else warning = platform::rtf::readRtf(bytes, doc).warning;
  QFile::remove(path);
  if (leftOut) *leftOut = warning;
  return {};
}

QString unreadableLetter(data::DataSet& letterTable) {
  if (!letterTable.unreadable("RTF")) return {};
  std::string description = letterTable.text("DESCRIPT");
  while (!description.empty() && description.back() == ' ') description.pop_back();
  return QStringLiteral("The letter \"%1\" cannot be read from its memo file; nothing was printed.")
      .arg(platform::fromFileText(description));
}

QString SaveRichText(data::DataSet& letterTable, const QTextDocument& doc) {
  const QString path = erasemePath();
  const QByteArray rtf = platform::rtf::writeRtf(doc);
  // Counted as it is stored, which is what a print counts: a letter that
  // could never be printed is not stored.
  if (QString over = letterBeyondBounds(rtf, describedLetter(letterTable)); !over.isEmpty()) return over;
  writeAll(path, rtf);
  const QByteArray written = readAll(path);
  // A file that could not be written whole must not empty the letter.
  const std::string memo = memoTextOf(written == rtf ? written : rtf);
  writeAll(path, QByteArray(memo.data(), qsizetype(memo.size())));
  QFile::remove(path);
  letterTable.setText("RTF", memo);
  return {};
}

std::string cloneDescription(const std::string& description) {
  std::string d = description;
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return ("Clone of " + d).substr(0, kDescriptionWidth);
}

std::string freeDescription(data::DataSet& letterTable, const std::string& wanted, uint32_t except) {
  std::string base = wanted.substr(0, kDescriptionWidth);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (!data::describedByAnother(letterTable, base, except)) return base;
  for (int n = 2;; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    const std::string d = base.substr(0, kDescriptionWidth - suffix.size()) + suffix;
    if (!data::describedByAnother(letterTable, d, except)) return d;
  }
}

}  // namespace letters
