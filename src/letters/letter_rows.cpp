#include "letter_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include "data/data_set.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"

namespace letters {

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

QString erasemePath() {
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quillvane-XXXXXX"));
  return (folder.isValid() ? folder.path() : QDir::tempPath()) + QStringLiteral("/eraseme.rtf");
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

void LoadRichText(data::DataSet& letterTable, QTextDocument& doc) {
  const std::string memo = letterTable.text("RTF");
  const QByteArray bytes(memo.data(), qsizetype(memo.size()));
  const QString path = erasemePath();
  // The file is only a passage: when it cannot be written or read back the
  // letter loads from the memo itself rather than not at all.
  const bool passed = writeAll(path, bytes) && readAll(path) == bytes;
  doc.clear();
  if (passed) platform::rtf::loadFile(path, doc);
  else platform::rtf::readRtf(bytes, doc);
  QFile::remove(path);
}

void SaveRichText(data::DataSet& letterTable, const QTextDocument& doc) {
  const QString path = erasemePath();
  const QByteArray rtf = platform::rtf::writeRtf(doc);
  writeAll(path, rtf);
  const QByteArray written = readAll(path);
  // A file that could not be written whole must not empty the letter.
  const std::string memo = memoTextOf(written == rtf ? written : rtf);
  writeAll(path, QByteArray(memo.data(), qsizetype(memo.size())));
  QFile::remove(path);
  letterTable.setText("RTF", memo);
}

std::string cloneDescription(const std::string& description) {
  std::string d = description;
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return ("Clone of " + d).substr(0, kDescriptionWidth);
}

}  // namespace letters
