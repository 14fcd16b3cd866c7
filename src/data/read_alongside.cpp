#include "read_alongside.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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
// them changed while it was copied, or could not be copied.
bool copyAsTheyStand(const std::vector<std::string>& files, const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<Stamp> before;
  for (const std::string& f : files) before.push_back(stampOf(f));
  for (const std::string& f : files) {
    std::error_code ec;
    fs::copy_file(f, fs::path(folder) / fs::path(f).filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
  }
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!(stampOf(files[i]) == before[i])) return false;
  return true;
}

constexpr const char* kCopyPrefix = "quillvane-read-";

// Copies whose process is gone (killed before it could remove its copy):
// each folder is named with the process that made it.
void sweepCopiesOfTheGone(const std::filesystem::path& temp) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kCopyPrefix, 0) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + std::char_traits<char>::length(kCopyPrefix), &end, 10);
    if (pid <= 0 || end == nullptr || *end != '-') continue;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }
}

}  // namespace

ReadAlongside::~ReadAlongside() {
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

bool ReadAlongside::open(DataSet& dataSet, const std::string& path) {
  if (dataSet.openTableFile(path, xbase::OpenMode::SharedReadOnly)) return true;
  if (!dataSet.openFailedInUse()) return false;
  if (folder_.empty()) {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return false;
    sweepCopiesOfTheGone(temp);
    std::string pattern = (temp / (kCopyPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return false;
    folder_ = pattern;
  }
  const std::vector<std::string> files = filesOf(path);
  // The holder may be writing a record now: a copy taken across a write is taken again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!copyAsTheyStand(files, folder_)) continue;
    const std::string copy = (std::filesystem::path(folder_) / std::filesystem::path(path).filename()).string();
    if (dataSet.openTableFile(copy, xbase::OpenMode::SharedReadOnly)) return true;
  }
  return false;
}

}  // namespace data
