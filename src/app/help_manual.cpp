/*
 * Opens the help collection once per run from a private temporary copy and serves its pages,
 * titles and full-text search. instance creates the manual on the first call. open copies the two
 * files and starts a full engine, plus a separate core used only for searching. The copy is
 * deleted when the engine, which the application owns, is destroyed. search blocks in a local
 * event loop and indexes once before the first query.
 */
#include "help_manual.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QHelpSearchResult>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace app {

namespace {
constexpr const char* kCollection = "quillvane.qhc";
constexpr const char* kDocumentation = "quillvane.qch";

bool hasCollection(const QString& folder) {
  return QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(kCollection)) &&
         QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(kDocumentation));
}
}  // namespace

QString helpCollectionFolder() {
  const QString env = qEnvironmentVariable("QUILLVANE_HELP");
  // A set variable wins even when that folder lacks the files; the build folder is the last resort
  // and is not checked.
  if (!env.isEmpty()) return env;
  const QString exe = QCoreApplication::applicationDirPath();
  for (const QString& folder : {exe + QStringLiteral("/help"), exe + QStringLiteral("/../share/quillvane/help")})
    if (hasCollection(folder)) return QDir::cleanPath(folder);
  return QStringLiteral(QV_HELP_DIR);
}

HelpManual* HelpManual::instance() {
  static HelpManual* manual = nullptr;
  static bool tried = false;
  // Without an application nothing is tried, so a later call can still open the manual. After one
  // attempt, success or failure is final.
  if (!tried && qApp) {
    tried = true;
    manual = new HelpManual;
    if (!manual->open()) {
      delete manual->engine_;
      delete manual;
      manual = nullptr;
    }
  }
  // engine_ is a guarded pointer that goes null when the application destroys the engine, and then
  // this returns null.
  return manual && manual->engine_ ? manual : nullptr;
}

bool HelpManual::open() {
  const QString from = helpCollectionFolder();
  if (!hasCollection(from)) return false;
  // A private copy for this run: the engine keeps its search index beside the
  // collection, and two copies of the program must not share one.
  QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quillvane-help-XXXXXX"));
  // Until autoremove is turned off, an early return deletes the temporary folder along with dir.
  if (!dir.isValid()) return false;
  for (const char* name : {kCollection, kDocumentation})
    if (!QFile::copy(from + QLatin1Char('/') + QLatin1String(name), dir.filePath(QLatin1String(name))))
      return false;
  dir.setAutoRemove(false);
  folder_ = dir.path();
  // The engine goes with the application, and the copy with the engine.
  engine_ = new QHelpEngine(folder_ + QLatin1Char('/') + QLatin1String(kCollection), qApp);
  // From here on, a failed step leaves the engine to instance, whose delete triggers this removal.
  QObject::connect(engine_, &QObject::destroyed, [folder = folder_] { QDir(folder).removeRecursively(); });
  engine_->setUsesFilterEngine(true);  // no filters: every page of the manual
  if (!engine_->setupData()) return false;
  const QStringList spaces = engine_->registeredDocumentations();
  if (spaces.isEmpty()) return false;
  // Only the first registered namespace is used for page URLs.
  namespace_ = spaces.first();
  searchCore_ = new QHelpEngineCore(engine_->collectionFile(), engine_);
  searchCore_->setUsesFilterEngine(true);
  if (!searchCore_->setupData()) return false;
  search_ = new QHelpSearchEngine(searchCore_, engine_);
  return true;
}

QUrl HelpManual::urlOf(const QString& topic) const {
  return QUrl(QStringLiteral("qthelp://") + namespace_ + QStringLiteral("/doc/") + topic);
}

QByteArray HelpManual::data(const QUrl& url) const { return engine_->fileData(url); }

QString HelpManual::titleOf(const QUrl& url) const {
  QUrl page = url;
  // The anchor is dropped because the file is read whole. The lazy match with dot-all takes the
  // first title, even across lines.
  page.setFragment(QString());
  const QString html = QString::fromUtf8(data(page));
  static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                        QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = title.match(html);
  return m.hasMatch() ? m.captured(1).simplified() : QString();
}

QList<QUrl> HelpManual::files() const {
  return engine_->files(namespace_, QString());
}

void HelpManual::waitForIndex() {
  if (indexed_) return;
  QHelpSearchEngine* search = search_;
  QEventLoop loop;
  QObject::connect(search, &QHelpSearchEngine::indexingFinished, &loop, &QEventLoop::quit);
  // Either the signal or 30 seconds ends the wait. indexed_ is set even after a timeout, so only
  // the first search ever waits for indexing.
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  search->reindexDocumentation();
  loop.exec();
  indexed_ = true;
}

QList<HelpHit> HelpManual::search(const QString& query) {
  waitForIndex();
  QHelpSearchEngine* search = search_;
  QEventLoop loop;
  QObject::connect(search, &QHelpSearchEngine::searchingFinished, &loop, &QEventLoop::quit);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  search->search(query);
  loop.exec();
  QList<HelpHit> hits;
  for (const QHelpSearchResult& r : search->searchResults(0, search->searchResultCount()))
    hits.append({r.url(), r.title()});
  return hits;
}

}  // namespace app
