// A full disk for tests that run in this process: no file may grow past a
// size (a file size limit, its signal ignored, so a write fails as on a
// full disk) until lift().
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

namespace qvtest {

class DiskFull {
 public:
  explicit DiskFull(uint64_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim{rlim_t(bytes), old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~DiskFull() { lift(); }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;
  void lift() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit old_{};
};

}  // namespace qvtest
