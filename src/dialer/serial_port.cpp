/*
 * Maps a port index 0..3 to a device through its settings key, falling back to /dev/ttyS<n>, and
 * lists the serial nodes under /dev. SerialPort holds one descriptor, opened write-only and
 * exclusively. It writes until every byte is out, and close releases the exclusive mode, the lock
 * and the descriptor.
 */
#include "serial_port.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "data/settings.h"

namespace dialer {

namespace {

std::string portKey(int port) { return "COM" + std::to_string(port + 1); }

}  // namespace

std::string portDevice(const data::Settings& settings, int port) {
  // Out-of-range ports clamp: port 5 reads the key "COM4" and defaults to /dev/ttyS3.
  port = std::clamp(port, 0, 3);
  const std::string device = settings.readString(kDialingSection, portKey(port), "");
  return device.empty() ? "/dev/ttyS" + std::to_string(port) : device;
}

bool setPortDevice(data::Settings& settings, int port, const std::string& device) {
  return settings.writeString(kDialingSection, portKey(std::clamp(port, 0, 3)), device);
}

std::vector<std::string> serialDevices() {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code, an unreadable /dev gives an empty list instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
    const std::string name = entry.path().filename().string();
    for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM"})
      if (name.rfind(prefix, 0) == 0 && name.size() > std::char_traits<char>::length(prefix)) out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool SerialPort::open(const std::string& device) {
  // Opening again first releases any device already held.
  close();
  // Without O_NONBLOCK a port waiting for carrier would hang the window.
  const int fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // The device must be a terminal, take the flock and accept TIOCEXCL; the first failure closes
  // the descriptor and reports false.
  if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return false;
  }
  // Writes wait for the device again; the line settings stay as they are.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  return true;
}

bool SerialPort::write(const std::string& bytes) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  // Partial writes continue from where they stopped; an interrupted write is retried, while a zero
  // or other failed write gives false.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

void SerialPort::close() {
  if (fd_ < 0) return;
  // The exclusive mode belongs to the terminal, not to this descriptor.
  ::ioctl(fd_, TIOCNXCL);
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  // With -1, a second close does nothing and write returns false.
  fd_ = -1;
}

}  // namespace dialer
