#include "read_alongside.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <system_error>
#include <vector>

#include "data_set.h"
#include "xbase/file.h"

namespace data {

namespace {

struct Stamp {
  bool present = false;
  off_t size = 0;
  struct timespec modified {};
  bool operator==(const Stamp& o) const {
    return present == o.present && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

Stamp stampOf(const std::string& path) {
  struct stat st {};
  Stamp s;
  if (::stat(path.c_str(), &st) != 0) return s;
  s.present = true;
  s.size = st.st_size;
  s.modified = st.st_mtim;
  return s;
}

// The table's files: the table, then what of its index and memo files exists.
std::vector<std::string> filesOf(const std::string& table) {
  std::vector<std::string> files{table};
  for (const char* ext : {".cdx", ".fpt", ".dbt"}) {
    const std::string companion = xbase::companionPath(table, ext);
    if (xbase::fileExists(companion)) files.push_back(companion);
  }
  return files;
}

// Copies the files into `folder` under their own names; false when one of
// them changed while it was copied, or could not be copied (`failure` set).
bool copyAsTheyStand(const std::vector<std::string>& files, const std::string& folder, std::error_code& failure) {
  namespace fs = std::filesystem;
  std::vector<Stamp> before;
  for (const std::string& f : files) before.push_back(stampOf(f));
  for (const std::string& f : files) {
    fs::copy_file(f, fs::path(folder) / fs::path(f).filename(), fs::copy_options::overwrite_existing, failure);
    if (failure) return false;
  }
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!(stampOf(files[i]) == before[i])) return false;
  return true;
}

constexpr char kCopyPrefix[] = "quillvane-read-";

// When the process `pid` started (in clock ticks since boot); "" when it is gone.
std::string startOf(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return {};
  // The name in parentheses may hold spaces; the fields count from its end.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::string field;
  std::size_t at = close + 2;
  for (int n = 3; n <= 22; ++n) {
    const auto end = line.find(' ', at);
    field = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return field;
}

std::string temporaryFolder() {
  std::error_code ec;
  const std::string folder = std::filesystem::temp_directory_path(ec).string();
  return ec ? std::string("/tmp") : folder;
}

}  // namespace

void sweepCopiesLeftBehind(const std::string& given) {
  const std::string folder = given.empty() ? temporaryFolder() : given;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> gone;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.rfind(kCopyPrefix, 0) != 0) continue;
    // quillvane-read-PID-START-XXXXXX: the run's process and when it started,
    // so that a number taken again by another process does not keep it.
    const std::string rest = name.substr(sizeof kCopyPrefix - 1);
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (end == rest.c_str() || *end != '-') continue;
    const char* startText = end + 1;
    const char* startEnd = std::strchr(startText, '-');
    if (!startEnd) continue;
    const std::string start(startText, startEnd);
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (startOf(pid) == start) continue;  // still running
    gone.push_back(path);
  }
  ::closedir(dir);
  for (const std::string& path : gone) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
}

ReadAlongside::~ReadAlongside() {
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

bool ReadAlongside::open(DataSet& dataSet, const std::string& path) {
  if (dataSet.openTableFile(path, xbase::OpenMode::SharedReadOnly)) return true;
  copyProblem_.clear();
  if (!dataSet.openFailedInUse()) return false;
  const std::string temporary = temporaryFolder();
  const std::string name = std::filesystem::path(path).filename().string();
  auto noCopy = [&](int error) {
    copyProblem_ = (error == ENOSPC || error == EDQUOT ? "there is no room for a copy of " + name + " in "
                                                       : "no copy of " + name + " could be made in ") +
                   temporary + " (" + std::strerror(error) + ")";
    return false;
  };
  if (folder_.empty()) {
    sweepCopiesLeftBehind(temporary);
    const long pid = ::getpid();
    std::string pattern = temporary + "/" + kCopyPrefix + std::to_string(pid) + "-" + startOf(pid) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return noCopy(errno);
    folder_ = pattern;
  }
  const std::vector<std::string> files = filesOf(path);
  // The holder may be writing a record now: a copy taken across a write is taken again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::error_code failure;
    if (!copyAsTheyStand(files, folder_, failure)) {
      if (failure) return noCopy(failure.value());
      continue;
    }
    const std::string copy = (std::filesystem::path(folder_) / std::filesystem::path(path).filename()).string();
    if (dataSet.openTableFile(copy, xbase::OpenMode::SharedReadOnly)) return true;
  }
  return false;
}

}  // namespace data
