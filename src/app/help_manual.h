// The manual as the program reads it: the help collection the build makes
// (quillvane.qhc and quillvane.qch), found beside the program or where the
// build left it, opened from a private copy (the help engine writes its
// search index beside the collection, and the installed one may be
// read-only), with its pages, titles and full-text search.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QHelpEngine>
#include <QHelpEngineCore>
#include <QHelpSearchEngine>

namespace app {

struct HelpHit {
  QUrl url;
  QString title;
};

class HelpManual {
 public:
  // The program's one manual, opened at the first call; null when the
  // collection cannot be found or read. It lives as long as the application
  // (its private copy is removed with it).
  static HelpManual* instance();

  QHelpEngine* engine() const { return engine_; }
  // "qthelp://.../doc/TOPIC" for a page name with an optional "#anchor".
  QUrl urlOf(const QString& topic) const;
  QByteArray data(const QUrl& url) const;
  // The page's <title>, without the program's name before it.
  QString titleOf(const QUrl& url) const;
  // Every page and picture file of the manual.
  QList<QUrl> files() const;
  // The pages whose text holds the words of `query`, best first; waits for
  // the index the first time.
  QList<HelpHit> search(const QString& query);

 private:
  HelpManual() = default;
  bool open();
  void waitForIndex();
  QPointer<QHelpEngine> engine_;
  // The search reads the collection through an engine of its own: beside the
  // full engine's contents and index, which load as it starts, it finds nothing.
  QHelpEngineCore* searchCore_ = nullptr;
  QHelpSearchEngine* search_ = nullptr;
  QString namespace_;
  QString folder_;
  bool indexed_ = false;
};

// The folder the collection is read from: $QUILLVANE_HELP, else "help"
// beside the program or in its share folder, else where the build puts it.
QString helpCollectionFolder();

}  // namespace app
