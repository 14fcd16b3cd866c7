// The single-instance guard: the first instance of the program listens on a
// local socket of the given name (the program names it for the user and the
// home folder); a second start finds it, asks it to raise its window (and
// to open the file the second start was given), and ends.
//
// Only the user's own copies count: the socket lives in a folder of the
// user's alone (socketFolder), an answer is believed only from a process of
// the same user, and a request to raise is taken only from one.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

namespace platform {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(const QString& name, QObject* parent = nullptr);

  // True when another instance of this user answered (and was asked to raise
  // its window, and to open `file` when one is given); this instance should
  // end then. Otherwise this one becomes the first, unless problem() says
  // why it could not; sockets of this user's copies beside its own that
  // nobody listens on any more (killed copies) are removed then.
  bool anotherIsRunning(const QString& file = {});
  // Why this instance does not keep a second start away (it could not
  // listen, or someone else answered on its name); "" when it does.
  const QString& problem() const { return problem_; }
  // What to do when a later start asks this instance to come to the front.
  std::function<void()> onRaise;
  // What to do with the file a later start was given (after onRaise).
  std::function<void(const QString& file)> onOpen;

  // The request a start sends, and the file a request asks to open ("" for none).
  static QByteArray request(const QString& file);
  static QString openedFile(const QByteArray& request);

  // The folder for the socket: `runtimeFolder` ($XDG_RUNTIME_DIR) when it is
  // the user's own; else `sharedTemp` + "/Quillvane-<uid>", else
  // `userHome` + "/.cache/Quillvane", each created with mode 0700 when
  // missing. A folder counts when lstat shows a folder (not a link) of the
  // user that nobody else may enter; one of the user's own with looser
  // permissions is tightened. "" with `problem` set when none will do.
  static QString socketFolder(const QString& runtimeFolder, const QString& sharedTemp, const QString& userHome,
                              QString* problem = nullptr);

 private:
  QString name_;
  QString problem_;
  QLocalServer server_;
};

}  // namespace platform
