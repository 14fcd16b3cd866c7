#include "output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "files_read.h"
#include "xbase/file.h"

namespace data {

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

// The permissions a new file gets: read and write for all, less the umask.
mode_t newFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return mode_t(0666 & ~std::strtoul(line.c_str() + 6, nullptr, 8));
  return 0644;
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

}  // namespace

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

std::string linkPlacedByAnother(const std::string& path) {
  // A link in a folder everyone may write to (with the sticky bit, as /tmp)
  // that belongs neither to us nor to the folder's owner was put there by
  // someone else: writing through it would write where they chose.
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat ls {};
    if (::lstat(at.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode)) return {};
    const std::string folder = folderOf(at);
    struct stat fs {};
    if (::stat(folder.c_str(), &fs) == 0 && (fs.st_mode & S_ISVTX) && (fs.st_mode & S_IWOTH) &&
        ls.st_uid != ::geteuid() && ls.st_uid != fs.st_uid)
      return "a link another user placed in the shared folder " + folder;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n <= 0) return {};
    link.resize(std::size_t(n));
    at = link[0] == '/' ? link : joined(folderOf(at), link);
  }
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
  if (const std::string clash = reads.outputClash(path); !clash.empty()) {
    refused_ = true;
    return fail(outputRefusal(path, clash));
  }
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return fail("cannot write " + path + ": it is a folder");
  if (exists && !S_ISREG(st.st_mode)) {
    // A pipe or a device: there is nothing to keep, and nothing to rename over.
    inPlace_ = true;
    fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return fail("cannot write " + path + ": " + std::strerror(errno));
    return true;
  }
  if (exists && ::access(target_.c_str(), W_OK) != 0)
    return fail("cannot write " + path + ": " + std::strerror(errno));
  std::string pattern = joined(folderOf(target_), ".quillvane-out-XXXXXX");
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return fail("cannot write " + path + ": " + std::strerror(errno));
  temporary_ = pattern;
  pending_ = addPending(temporary_);
  ::fchmod(fd_, exists ? (st.st_mode & 07777) : newFileMode());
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
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    failed(std::strerror(errno));
    discard();
    return false;
  }
  dropPending(pending_);
  pending_ = -1;
  temporary_.clear();
  xbase::syncFolderOf(target_);
  return true;
}

void OutputFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  dropPending(pending_);
  pending_ = -1;
  temporary_.clear();
}

}  // namespace data
