#include "output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <strings.h>
#include <utility>

#include "files_read.h"
#include "output_folder.h"
#include "file_owner.h"
#include "path_parts.h"
#include "platform/command_line.h"
#include "xbase/file.h"

namespace data {

namespace {

std::string realPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return {};
  std::string out = resolved;
  std::free(resolved);
  return out;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool sameId(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The temporary files being written now, so that a command interrupted
// (Ctrl+C, a kill that can be caught) leaves none behind it: the handler
// removes them and ends the process as the signal would have.
constexpr int kMostPending = 8;
char pendingNames[kMostPending][PATH_MAX];
volatile sig_atomic_t pendingUsed[kMostPending];

void removePendingAndDie(int signal) {
  for (int i = 0; i < kMostPending; ++i)
    if (pendingUsed[i]) ::unlink(pendingNames[i]);
  // A folder of ours goes once the files in it are gone.
  for (int i = 0; i < kMostPending; ++i)
    if (pendingUsed[i]) ::rmdir(pendingNames[i]);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Catches the signals that end a command where nobody else does (a window's
// own handlers stay).
void catchInterrupts() {
  static const bool once = [] {
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction now {};
      if (::sigaction(s, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
      struct sigaction mine {};
      mine.sa_handler = removePendingAndDie;
      sigemptyset(&mine.sa_mask);
      ::sigaction(s, &mine, nullptr);
    }
    return true;
  }();
  (void)once;
}

int addPending(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  catchInterrupts();
  for (int i = 0; i < kMostPending; ++i) {
    if (pendingUsed[i]) continue;
    std::memcpy(pendingNames[i], path.c_str(), path.size() + 1);
    pendingUsed[i] = 1;
    return i;
  }
  return -1;
}

void dropPending(int slot) {
  if (slot >= 0) pendingUsed[slot] = 0;
}

bool sameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The descriptor `path` names when it is one of this process's own
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N) and really leads
// to what that descriptor has open; -1 otherwise.
int descriptorNamed(const std::string& path) {
  static const std::pair<const char*, int> standard[] = {{"/dev/stdin", 0}, {"/dev/stdout", 1}, {"/dev/stderr", 2}};
  int fd = -1;
  for (const auto& [name, n] : standard)
    if (path == name) fd = n;
  const std::string pid = std::to_string(::getpid());
  for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                   std::string("/proc/thread-self/fd/"), "/proc/" + pid + "/fd/"}) {
    if (fd >= 0 || path.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string number = path.substr(prefix.size());
    char* end = nullptr;
    const long n = std::strtol(number.c_str(), &end, 10);
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos && *end == 0 && n < INT_MAX)
      fd = int(n);
  }
  struct stat named {}, open {};
  if (fd < 0 || ::stat(path.c_str(), &named) != 0 || ::fstat(fd, &open) != 0 || !sameId(named, open)) return -1;
  return fd;
}

}  // namespace

mode_t outputFileMode(const std::string& target) {
  // Another user's mode is that user's choice for that user's file: a copy
  // of ours made readable or writable to all by it would leak or be open to
  // change.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) return st.st_mode & 07777;
  return newFileMode();
}

InterruptsHeld::InterruptsHeld() {
  sigset_t held;
  ::sigemptyset(&held);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&held, s);
  ::pthread_sigmask(SIG_BLOCK, &held, &before_);
}

InterruptsHeld::~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

PendingFile::PendingFile(const std::string& path) : slot_(addPending(path)) {}

void PendingFile::done() {
  dropPending(slot_);
  slot_ = -1;
}

std::vector<std::string> tableFileSpellings(const std::string& path) {
  std::vector<std::string> names{path};
  const std::string name = nameOf(path);
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return names;
  const std::string extension = name.substr(dot);
  bool table = false;
  for (const char* e : {".dbf", ".cdx", ".fpt", ".dbt"}) table = table || sameNoCase(extension, e);
  if (!table) return names;
  const std::string folder = folderOf(path);
  DIR* entries = ::opendir(folder.c_str());
  if (!entries) return names;
  while (const dirent* e = ::readdir(entries))
    if (e->d_name != name && sameNoCase(e->d_name, name)) names.push_back(joined(folder, e->d_name));
  ::closedir(entries);
  return names;
}

namespace {

// A running window holds its home folder with a shared lock: the settings
// file itself is replaced whole on every save, so a lock on it would not last.
int homeHold = -1;

}  // namespace

void holdSettingsWhileRunning(const std::string& home) {
  if (homeHold >= 0) ::close(homeHold);
  homeHold = -1;
  if (home.empty()) return;
  homeHold = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (homeHold >= 0 && ::flock(homeHold, LOCK_SH | LOCK_NB) != 0) {
    ::close(homeHold);
    homeHold = -1;
  }
}

bool homeOfRunningCopy(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}


std::string resolvedOutputPath(const std::string& path) {
  if (path.empty()) return path;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    // A pipe named through /proc leads to no name; it is written as given.
    const std::string real = realPath(path);
    return real.empty() ? path : real;
  }
  // Nothing at the end: follow a dangling link by hand to the name it makes.
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat ls {};
    if (::lstat(at.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode)) break;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n <= 0) break;
    link.resize(std::size_t(n));
    at = link[0] == '/' ? link : joined(folderOf(at), link);
  }
  const std::string folder = realPath(folderOf(at));
  return folder.empty() ? path : joined(folder, nameOf(at));
}

namespace {




}  // namespace

std::string placedByAnother(const std::string& path) {
  if (path.empty()) return {};
  // Walked part by part as the kernel would, each link read and its owner
  // asked: a folder link early in the path leads the rest of it as surely
  // as a link at its end does.
  std::string done;
  if (path[0] != '/') {
    char* here = ::getcwd(nullptr, 0);
    if (!here) return {};
    done = here;
    std::free(here);
    if (done == "/") done.clear();
  }
  std::vector<std::string> rest;
  pushParts(path, rest);
  int links = 0;
  while (!rest.empty()) {
    const std::string part = rest.back();
    rest.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      done = done.substr(0, std::min(done.size(), done.find_last_of('/')));
      continue;
    }
    const std::string at = done + "/" + part;
    struct stat ls {};
    if (::lstat(at.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode)) {
      done = at;
      continue;
    }
    if (!ownOrRoot(ls.st_uid))
      return std::string(rest.empty() ? "" : "reached through ") + "a link another user (" + userName(ls.st_uid) +
             ") placed: " + at;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n <= 0 || ++links > 40) return {};
    link.resize(std::size_t(n));
    if (link[0] == '/') done.clear();
    pushParts(link, rest);
  }
  // A pipe in a folder everyone may write to that another user made: what
  // is written goes to whoever reads it.
  struct stat st {}, fs {};
  const std::string final = done.empty() ? "/" : done;
  if (::lstat(final.c_str(), &st) == 0 && S_ISFIFO(st.st_mode) && !ownOrRoot(st.st_uid) &&
      ::stat(folderOf(final).c_str(), &fs) == 0 && (fs.st_mode & S_IWOTH))
    return "a pipe another user (" + userName(st.st_uid) + ") placed in the shared folder " + folderOf(final);
  return {};
}

std::string heldHere(const std::string& path) {
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return {};
  DIR* fds = ::opendir("/proc/self/fd");
  if (!fds) return {};
  bool held = false;
  while (const dirent* e = ::readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    // The standard streams are where the user sends output, not what the program reads.
    if (end == e->d_name || *end || fd <= 2 || fd == ::dirfd(fds)) continue;
    struct stat st {};
    if (::fstat(int(fd), &st) == 0 && S_ISREG(st.st_mode) && sameId(st, target)) {
      held = true;
      break;
    }
  }
  ::closedir(fds);
  return held ? "a file this program has open" : std::string();
}

std::string heldElsewhere(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (!held) {
    ::flock(fd, LOCK_UN);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    held = ::fcntl(fd, F_OFD_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
  }
  ::close(fd);
  return held ? "a file in use by another program or user" : std::string();
}

std::function<void()> afterOutputResolved;
const char* const kTemporaryPrefix = ".quillvane-out-";

OutputFile::~OutputFile() { discard(); }

bool OutputFile::fail(const std::string& why) {
  if (error_.empty()) error_ = why;
  return false;
}

void OutputFile::failed(const std::string& why) {
  writeFailed_ = true;
  fail("cannot write " + given_ + ": " + why);
}

bool OutputFile::open(const std::string& path, const FilesRead& reads) {
  discard();
  given_ = path;
  refused_ = writeFailed_ = inPlace_ = false;
  error_.clear();
  buffer_.clear();
  target_ = resolvedOutputPath(path);
  if (afterOutputResolved) afterOutputResolved();
  if (const std::string clash = reads.outputClash(path); !clash.empty()) {
    refused_ = true;
    return fail(outputRefusal(path, clash));
  }
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return fail("cannot write " + path + ": it is a folder");
  const int given = descriptorNamed(path);
  if (given == 1) platform::standardOutputTaken();
  if (given >= 0 && S_ISREG(st.st_mode)) {
    // The shell's own open file: written where it stands, as it was opened.
    const int access = ::fcntl(given, F_GETFL) & O_ACCMODE;
    if (access != O_WRONLY && access != O_RDWR) return fail("cannot write " + path + ": it is not open for writing");
    inPlace_ = true;
    fd_ = ::fcntl(given, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) return fail("cannot write " + path + ": " + std::strerror(errno));
    return true;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // A pipe or a device: there is nothing to keep, and nothing to rename over.
    // A pipe is opened without waiting for a reader, which might never come;
    // once open, writes wait for the reader as a pipe's writer should.
    inPlace_ = true;
    const bool pipe = S_ISFIFO(st.st_mode);
    fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (pipe ? O_NONBLOCK : 0));
    if (fd_ < 0 && pipe && errno == ENXIO) {
      refused_ = true;
      return fail("Cannot write " + path + ": nobody is reading the pipe. Start what reads it first; nothing was written.");
    }
    if (fd_ < 0) return fail("cannot write " + path + ": " + std::strerror(errno));
    if (pipe) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
  }
  if (exists && ::access(target_.c_str(), W_OK) != 0)
    return fail("cannot write " + path + ": " + std::strerror(errno));
  // From here on the folder is held by a descriptor: a folder or link on
  // the path swapped after the checks above is not followed, and one swapped
  // before the walk is found by it.
  if (!folder_.open(path)) {
    refused_ = folder_.refused();
    return fail(folder_.error());
  }
  if (folder_.target() != target_) {
    refused_ = true;
    return fail("Cannot write " + path + ": the folders on its way changed while it was being checked. Nothing was written.");
  }
  folder_.sweepLeftovers(kTemporaryPrefix);
  {
    const InterruptsHeld held;
    fd_ = folder_.createTemporary(kTemporaryPrefix, "", temporary_);
    if (fd_ >= 0) pending_ = addPending(folder_.through(temporary_));
  }
  if (fd_ < 0) {
    temporary_.clear();
    return fail("cannot write " + path + ": " + std::strerror(errno));
  }
  ::fchmod(fd_, folder_.outputMode());
  return true;
}

bool OutputFile::flushBuffer() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      buffer_.clear();
      failed(n < 0 ? std::strerror(errno) : "nothing could be written");
      return false;
    }
    done += std::size_t(n);
  }
  buffer_.clear();
  return true;
}

bool OutputFile::write(const void* data, std::size_t size) {
  if (fd_ < 0 || writeFailed_) return false;
  buffer_.append(static_cast<const char*>(data), size);
  return buffer_.size() < (1u << 16) || flushBuffer();
}

bool OutputFile::commit() {
  if (fd_ < 0) return fail("cannot write " + given_);
  bool ok = !writeFailed_ && flushBuffer();
  if (ok && !inPlace_ && ::fsync(fd_) != 0) {
    failed(std::strerror(errno));
    ok = false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && ok) {
    failed(std::strerror(errno));
    ok = false;
  }
  if (!ok) {
    discard();
    return false;
  }
  if (inPlace_) return true;
  if (::renameat(folder_.fd(), temporary_.c_str(), folder_.fd(), folder_.name().c_str()) != 0) {
    failed(std::strerror(errno));
    discard();
    return false;
  }
  dropPending(pending_);
  pending_ = -1;
  temporary_.clear();
  folder_.sync();
  return true;
}

void OutputFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  if (!temporary_.empty() && folder_.isOpen()) ::unlinkat(folder_.fd(), temporary_.c_str(), 0);
  dropPending(pending_);
  pending_ = -1;
  temporary_.clear();
}

}  // namespace data
