/*
 * Wraps one Hunspell object that openMain builds from an .aff/.dic pair and that openUser feeds
 * with the words of a user list. known and suggestions ask it, and addWord both teaches it a word
 * and appends that word to the list file. Order matters: openMain closes first, which also forgets
 * the user list, so openUser has to come after it, and its words reach Hunspell only when a main
 * dictionary is already loaded.
 */
#include "speller.h"

#include <hunspell/hunspell.hxx>

#include <QFile>
#include <QFileInfo>

namespace platform {

Speller::Speller() = default;
Speller::~Speller() = default;

QString Speller::defaultMainDictionary() {
  for (const char* base : {"/usr/share/hunspell/en_US", "/usr/share/myspell/en_US"})
    if (QFileInfo::exists(QString::fromLatin1(base) + ".dic")) return QString::fromLatin1(base);
  return QStringLiteral("/usr/share/hunspell/en_US");
}

bool Speller::openMain(const QString& base) {
  close();
  const QString aff = base + ".aff", dic = base + ".dic";
  if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic)) return false;
  hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
  return true;
}

int Speller::openUser(const QString& path) {
  QFile f(path);
  // Append creates a missing file without emptying an existing one; seek(0) then moves back so
  // that readAll sees the whole list.
  if (!f.open(QIODevice::ReadWrite | QIODevice::Append)) return -1;
  f.seek(0);
  const QList<QByteArray> words = f.readAll().split('\n');
  if (hunspell_)
    for (QByteArray w : words) {
      w = w.trimmed();
      if (!w.isEmpty()) hunspell_->add(w.toStdString());
    }
  userPath_ = path;
  return 0;
}

bool Speller::known(const QString& word) const {
  // With no dictionary open, every word counts as known, so nothing gets marked.
  return !hunspell_ || hunspell_->spell(word.toUtf8().toStdString());
}

QStringList Speller::suggestions(const QString& word, int max) const {
  QStringList out;
  if (!hunspell_) return out;
  for (const std::string& s : hunspell_->suggest(word.toUtf8().toStdString())) {
    if (out.size() >= max) break;
    out << QString::fromUtf8(s.c_str());
  }
  return out;
}

bool Speller::addWord(int handle, const QString& word) {
  if (handle < 0 || userPath_.isEmpty() || word.trimmed().isEmpty()) return false;
  if (hunspell_) hunspell_->add(word.toUtf8().toStdString());
  QFile f(userPath_);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  return f.write(word.trimmed().toUtf8() + '\n') > 0;
}

void Speller::close() {
  hunspell_.reset();
  userPath_.clear();
}

}  // namespace platform
