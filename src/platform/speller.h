// The spell-check engine: Hunspell with a main dictionary (an .aff/.dic
// pair) and a user dictionary that is a plain word list, one word a line in
// UTF-8. Words added are appended to the list at once, so they are known
// after a restart.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

namespace platform {

class Speller {
 public:
  Speller();
  ~Speller();

  // Opens the main dictionary from "<base>.aff" and "<base>.dic"; false when missing.
  bool openMain(const QString& base);
  // Opens the user word list, creating it empty when missing; returns a
  // handle (0) or -1 when it can be neither read nor created.
  int openUser(const QString& path);
  bool isOpen() const { return bool(hunspell_); }
  bool known(const QString& word) const;
  QStringList suggestions(const QString& word, int max) const;
  // Adds a word to the user dictionary of `handle`; false when it could not be kept.
  bool addWord(int handle, const QString& word);
  void close();

  // Where the main dictionary is: Debian's English one.
  static QString defaultMainDictionary();

 private:
  std::unique_ptr<Hunspell> hunspell_;
  QString userPath_;
};

}  // namespace platform
