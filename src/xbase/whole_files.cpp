/*
 * Opens, reads and replaces whole files while refusing anything that is not a regular file.
 * openRegular opens with O_NONBLOCK so that a FIFO cannot stall the open, checks the opened
 * descriptor with fstat, then turns blocking back on. readWholeFile and openRegularStream both go
 * through it; readWholeFile also enforces a size cap, both before and during reading. replaceFile
 * writes to a fresh temporary file and renames it over the target only after every byte is written
 * and the file is closed.
 */
#include "whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "error.h"
#include "file.h"

namespace xbase {

namespace {

std::string notRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a pipe, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  return "is not a regular file";
}

// Opens for reading without waiting on a FIFO; -1 with errno when it cannot
// be opened, -2 with `problem` set when it is not a regular file.
int openRegular(const std::string& path, struct stat& st, std::string& problem) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A socket cannot be opened at all (ENXIO): say what it is rather than why.
    const int err = errno;
    // stat is tried only when something exists at the name, so that a socket or similar object
    // gets a description; a missing name falls through to -1.
    if (err != ENOENT && err != ENOTDIR && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      problem = notRegular(st.st_mode);
      return -2;
    }
    // stat may have overwritten errno, so the open's own error is restored for the caller.
    errno = err;
    return -1;
  }
  // The checks use fstat on the opened descriptor, so they cover the object actually opened even
  // if the name changed after open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = notRegular(st.st_mode);
    ::close(fd);
    return -2;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string sizeText(std::size_t bytes) {
  // For example, 3145728 gives "3 MiB", 2048 gives "2 KiB" and 1536 gives "1536 bytes".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
  struct stat st {};
  std::string problem;
  const int fd = openRegular(path, st, problem);
  if (fd == -1) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw Error(path, std::strerror(errno));
  }
  if (fd == -2) throw Error(path, problem);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  const auto tooBig = [&] {
    return Error(path, "is larger than " + sizeText(maxBytes) + ", more than such a file can be");
  };
  if (uint64_t(st.st_size) > maxBytes) throw tooBig();
  std::string out(std::size_t(st.st_size), '\0');
  std::size_t done = 0;
  for (;;) {
    // One byte more than the cap allows: a file that grew since fstat shows it.
    if (done == out.size()) out.resize(std::min(maxBytes + 1, std::max<std::size_t>(out.size() * 2, 4096)));
    const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(path, std::string("read failed: ") + std::strerror(errno));
    }
    if (n == 0) break;
    done += std::size_t(n);
    if (done > maxBytes) throw tooBig();
  }
  out.resize(done);
  bytes = std::move(out);
  return true;
}

std::FILE* openRegularStream(const std::string& path, std::string* problem) {
  struct stat st {};
  std::string why;
  const int fd = openRegular(path, st, why);
  // For -2, `why` already holds openRegular's description of the file.
  if (fd == -1) why = errno == ENOENT ? "file not found" : std::strerror(errno);
  if (fd < 0) {
    if (problem) *problem = why;
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    if (problem) *problem = std::strerror(errno);
    ::close(fd);
  }
  return f;
}

void replaceFile(const std::string& path, std::string_view bytes, const std::string& temporarySuffix) {
  if (path.empty()) throw Error("a file without a name cannot be written");
  const std::string temporary = path + temporarySuffix;
  const int fd = createFreshFile(temporary, 0666);
  std::size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += std::size_t(n);
  }
  // An error from close is still treated as a failed write, but only when no earlier error was
  // recorded.
  if (::close(fd) != 0 && err == 0) err = errno;
  // The rename happens only after a full write and a clean close, so on any failure the old file
  // is left untouched.
  if (err == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temporary.c_str());
    throw Error(path, std::string("could not be written: ") + std::strerror(err));
  }
}

}  // namespace xbase
