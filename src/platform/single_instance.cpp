#include "single_instance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// Whether the process at the other end of a connected local socket is this user's.
// A file name is at most PATH_MAX bytes; a request longer than this is no request of ours.
constexpr qsizetype kLongestRequest = 8192;

bool sameUser(qintptr descriptor) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == ::getuid();
}

// `folder` as a folder of this user's alone, made when missing; "" with the
// reason in `why` when it is not one and cannot be made one.
bool privateFolder(const QString& folder, QString& why) {
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
    why = folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) {
    why = folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    why = folder + QStringLiteral(" is not a folder (or is a link)");
    return false;
  }
  if (st.st_uid != ::getuid()) {
    why = folder + QStringLiteral(" belongs to another user");
    return false;
  }
  if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) {
    why = folder + QStringLiteral(" may be used by other users");
    return false;
  }
  return true;
}

// Removes the sockets of this user's copies in the folder of `name` that no
// process listens on any more (a copy killed before it could remove its
// own): only names of ours, only sockets, only the user's own.
void sweepStaleSockets(const QString& name) {
  const QByteArray folder = QFile::encodeName(QFileInfo(name).path());
  const QByteArray prefix = "Quillvane-" + QByteArray::number(::getuid()) + '-';
  DIR* entries = ::opendir(folder.constData());
  if (!entries) return;
  while (const dirent* e = ::readdir(entries)) {
    if (std::strncmp(e->d_name, prefix.constData(), std::size_t(prefix.size())) != 0) continue;
    const QByteArray path = folder + '/' + e->d_name;
    struct stat st {};
    sockaddr_un address{};
    if (::lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid() ||
        std::size_t(path.size()) >= sizeof address.sun_path)
      continue;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // Not blocking: a copy too busy to take the call is still there.
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) continue;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED)
      ::unlink(path.constData());
    ::close(s);
  }
  ::closedir(entries);
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (!sameUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      // The request ends with a zero byte: "raise", or "open" with a file.
      auto request = std::make_shared<QByteArray>();
      connect(socket, &QLocalSocket::readyRead, this, [this, socket, request] {
        request->append(socket->readAll());
        const qsizetype end = request->indexOf('\0');
        if (end < 0) {
          if (request->size() > kLongestRequest) socket->abort();
          return;
        }
        const QString file = openedFile(request->left(end));
        socket->write("ok");
        socket->flush();
        // Answered first, acted on afterwards: what opening the file shows
        // (a message box and its event loop) does not run inside this
        // socket's own handler, which may go away meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, file] {
              if (onRaise) onRaise();
              if (!file.isEmpty() && onOpen) onOpen(file);
            },
            Qt::QueuedConnection);
      });
    }
  });
}

QByteArray SingleInstance::request(const QString& file) {
  return (file.isEmpty() ? QByteArray("raise") : QByteArray("open\n") + QFile::encodeName(file)) + '\0';
}

QString SingleInstance::openedFile(const QByteArray& request) {
  return request.startsWith("open\n") ? QFile::decodeName(request.mid(5)) : QString();
}

bool SingleInstance::anotherIsRunning(const QString& file) {
  problem_.clear();
  if (name_.isEmpty()) {
    problem_ = QStringLiteral("there is no folder of this user's own for its socket");
    return false;
  }
  {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (socket.waitForConnected(500)) {
      if (sameUser(socket.socketDescriptor())) {
        socket.write(request(file));
        socket.flush();
        socket.waitForReadyRead(1000);
        return true;
      }
      // Someone else answers on this user's name: not a copy of ours, and not
      // to be taken down either; this copy runs, and says it is unguarded.
      socket.abort();
      problem_ = QStringLiteral("another user's program answers on %1").arg(name_);
      return false;
    }
  }
  // Nobody answered: a socket left by a crashed run is taken over, and those
  // of crashed runs on other homes go.
  sweepStaleSockets(name_);
  QLocalServer::removeServer(name_);
  if (!server_.listen(name_)) problem_ = name_ + QStringLiteral(": ") + server_.errorString();
  return false;
}

QString SingleInstance::socketFolder(const QString& runtimeFolder, const QString& sharedTemp, const QString& userHome,
                                     QString* problem) {
  QStringList reasons;
  QString why;
  // The runtime folder is made by the session, never by us.
  if (!runtimeFolder.isEmpty()) {
    struct stat st {};
    if (::lstat(QFile::encodeName(runtimeFolder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && (st.st_mode & 077) == 0)
      return runtimeFolder;
    reasons << runtimeFolder + QStringLiteral(" is not a private folder of this user");
  }
  if (!sharedTemp.isEmpty()) {
    const QString folder = sharedTemp + QStringLiteral("/Quillvane-%1").arg(::getuid());
    if (privateFolder(folder, why)) return folder;
    reasons << why;
  }
  if (!userHome.isEmpty()) {
    const QString cache = userHome + QStringLiteral("/.cache");
    ::mkdir(QFile::encodeName(cache).constData(), 0700);
    const QString folder = cache + QStringLiteral("/Quillvane");
    if (privateFolder(folder, why)) return folder;
    reasons << why;
  }
  if (problem) *problem = reasons.join(QStringLiteral("; "));
  return {};
}

}  // namespace platform
