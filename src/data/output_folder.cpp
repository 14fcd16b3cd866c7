/*
 * Walks an output's path one name at a time from a descriptor on "/" or ".", opening each entry
 * with O_PATH|O_NOFOLLOW so that its type and owner are read from the entry that is then followed.
 * A link's target is pushed onto the stack of names still to walk, and a link owned by another
 * user is refused. open() leaves a descriptor on the folder and the last name, and every other
 * member works relative to that descriptor, so open() must succeed before they are used. Temporary
 * files and folders are flock-ed while open, which lets sweepLeftovers tell a killed run's
 * leftovers from a live run's.
 */
#include "output_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

#include "files_read.h"
#include "file_owner.h"
#include "path_parts.h"

namespace data {

// Reads the Umask line of /proc/self/status as octal, which leaves the process's mask as it is,
// whereas umask() must set a mask to learn it. For example "Umask: 0022" gives 0666 & ~022 = 0644;
// when no such line is found, 0644 is used.
mode_t newFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return mode_t(0666 & ~std::strtoul(line.c_str() + 6, nullptr, 8));
  return 0644;
}

namespace {




// Each of the six bytes picks one of the 62 characters by modulo, so byte 65 gives index 3, 'D'.
std::string randomPart() {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
    // No entropy call: the clock and the process still make a name nobody planned for.
    const unsigned long seed = (unsigned long)::getpid() * 2654435761ul ^ (unsigned long)std::time(nullptr);
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = (unsigned char)(seed >> (i * 5));
  }
  std::string out;
  for (unsigned char b : bytes) out.push_back(letters[b % (sizeof letters - 1)]);
  return out;
}

std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

OutputFolder::~OutputFolder() { close(); }

// Sets fd_ back to -1, so a second call or the destructor closes nothing twice.
void OutputFolder::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Every failure goes through fail(), which closes fd_, so a false return always leaves isOpen()
// false.
bool OutputFolder::open(const std::string& path) {
  close();
  name_.clear();
  error_.clear();
  refused_ = false;
  auto fail = [&](const std::string& why) {
    close();
    error_ = "cannot write " + path + ": " + why;
    return false;
  };
  if (path.empty()) return fail("no name");
  int at = ::open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) return fail(std::strerror(errno));
  fd_ = at;
  // The path walked so far as written, for naming a link in a refusal.
  std::string walked = path[0] == '/' ? "" : ".";
  std::vector<std::string> rest;
  pushParts(path, rest);
  // pushParts drops empty parts, so "a//b" walks "a" then "b", while a trailing slash or a bare
  // "/" names a folder.
  if (rest.empty() || path.back() == '/') return fail("it is a folder");
  int links = 0;
  while (!rest.empty()) {
    const std::string part = rest.back();
    rest.pop_back();
    const bool last = rest.empty();
    // ".." is opened as a real entry, so it leads to the parent of the folder actually reached,
    // not of the text walked so far.
    if (part == "." || part == "..") {
      if (last) return fail("it is a folder");
      if (part == ".") continue;
    }
    // This name on the path, as a link not followed: what it is and who owns it is
    // asked of the very entry that is then followed.
    const int next = ::openat(fd_, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    // Only a missing last name is accepted, as the name of a new file in the held folder; a
    // missing folder on the way fails with ENOENT.
    if (next < 0) {
      if (last && errno == ENOENT) {
        name_ = part;
        return true;
      }
      return fail(std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(next, &st) != 0) {
      const int err = errno;
      ::close(next);
      return fail(std::strerror(err));
    }
    if (S_ISLNK(st.st_mode)) {
      if (!ownOrRoot(st.st_uid)) {
        ::close(next);
        refused_ = true;
        close();
        error_ = outputRefusal(path, std::string(last ? "" : "reached through ") + "a link another user (" +
                                         userName(st.st_uid) + ") placed: " + walked + "/" + part);
        return false;
      }
      // An empty name with readlinkat on an O_PATH descriptor reads the link itself, with no
      // second lookup by name; the cap of 40 links fails with ELOOP.
      std::string link(PATH_MAX, '\0');
      const ssize_t n = ::readlinkat(next, "", link.data(), link.size());
      ::close(next);
      if (n <= 0 || ++links > 40) return fail(std::strerror(n < 0 ? errno : ELOOP));
      link.resize(std::size_t(n));
      // An absolute target restarts from the root. A relative one goes on from the folder holding
      // the link, so "a/l" -> "../b/c" walks "..", "b", "c" from "a".
      if (link[0] == '/') {
        walked.clear();
        const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (root < 0) return fail(std::strerror(errno));
        close();
        fd_ = root;
      }
      // A link that ends in a slash names a folder.
      if (last && link.back() == '/') return fail("it is a folder");
      // The target's parts go on top of the stack, so they are walked before the names that
      // followed the link.
      pushParts(link, rest);
      continue;
    }
    if (last) {
      ::close(next);
      if (S_ISDIR(st.st_mode)) return fail("it is a folder");
      name_ = part;
      return true;
    }
    if (!S_ISDIR(st.st_mode)) {
      ::close(next);
      return fail(std::strerror(ENOTDIR));
    }
    close();
    fd_ = next;
    // Only the text for messages changes here: "/a/b" with ".." becomes "/a".
    if (part == "..") walked = walked.substr(0, walked.find_last_of('/') == std::string::npos ? 0 : walked.find_last_of('/'));
    else walked += "/" + part;
  }
  // Reached when the names run out without a last name, for example when a final link's target is
  // "/".
  return fail("it is a folder");
}

// The folder's current path is read back through /proc/self/fd. When that cannot be read, only the
// name is returned; "/" is special-cased so the result is not "//name".
std::string OutputFolder::target() const {
  if (fd_ < 0) return {};
  std::string folder(PATH_MAX, '\0');
  const ssize_t n = ::readlink(descriptorPath(fd_).c_str(), folder.data(), folder.size());
  if (n <= 0) return name_;
  folder.resize(std::size_t(n));
  return folder == "/" ? "/" + name_ : folder + "/" + name_;
}

std::string OutputFolder::through(const std::string& name) const { return descriptorPath(fd_) + "/" + name; }

// The O_PATH descriptor cannot be fsync-ed, so the folder is reopened read-only; any failure is
// ignored.
void OutputFolder::sync() const {
  const int folder = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

// Only a regular file owned by the effective user keeps its bits, special bits included. A link,
// another user's file or a missing name gets newFileMode().
mode_t OutputFolder::outputModeOf(const std::string& name) const {
  struct stat st {};
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
    return st.st_mode & 07777;
  return newFileMode();
}

// Up to 100 names are tried while the error is EEXIST; any other error returns -1 at once.
int OutputFolder::createTemporary(const std::string& prefix, const std::string& suffix, std::string& made) const {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = prefix + randomPart() + suffix;
    const int fd = ::openat(fd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX | LOCK_NB);
      made = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// After mkdirat, the entry is reopened with O_NOFOLLOW and checked to be this user's, with no
// group or other bits, and lockable. Any mismatch is reported as EEXIST.
int OutputFolder::createPrivateFolder(const std::string& prefix, std::string& made) const {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = prefix + randomPart();
    if (::mkdirat(fd_, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Swapped between the two calls by whoever may write in the folder.
      const int err = fd < 0 ? errno : EEXIST;
      if (fd >= 0) ::close(fd);
      errno = err;
      return -1;
    }
    made = name;
    return fd;
  }
  errno = EEXIST;
  return -1;
}

namespace {

// Whether no process holds the file or folder open at `fd` locked.
bool unheld(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

}  // namespace

// Names are listed first and acted on afterwards. Entries that belong to another user, or were
// changed less than 3 seconds ago, are skipped.
void OutputFolder::sweepLeftovers(const std::string& prefix) const {
  const int listed = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* entries = ::fdopendir(listed);
  if (!entries) {
    ::close(listed);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(entries))
    if (std::string(e->d_name).rfind(prefix, 0) == 0) names.push_back(e->d_name);
  ::closedir(entries);
  const std::time_t now = std::time(nullptr);
  for (const std::string& name : names) {
    struct stat st {};
    // Made a moment ago, it may be another run's that is yet to lock it.
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid() ||
        now - st.st_mtime < 3)
      continue;
    if (S_ISREG(st.st_mode)) {
      const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      // Removed only when this run gets the lock, which any open run's lock prevents; closing then
      // releases it.
      if (unheld(fd)) ::unlinkat(fd_, name.c_str(), 0);
      ::close(fd);
    } else if (S_ISDIR(st.st_mode)) {
      const int folder = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (folder < 0) continue;
      if (unheld(folder)) {
        // Only the files a run of ours makes in it: a table and its memo.
        if (DIR* inside = ::fdopendir(::dup(folder))) {
          std::vector<std::string> files;
          while (const dirent* e = ::readdir(inside))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") files.push_back(e->d_name);
          ::closedir(inside);
          // Flag 0 removes only non-folders; a folder inside stays, and then the folder's own
          // removal below fails.
          for (const std::string& f : files) ::unlinkat(folder, f.c_str(), 0);
        }
        ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR);
      }
      ::close(folder);
    }
  }
}

}  // namespace data
