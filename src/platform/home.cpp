/*
 * Resolves the program's folders, clock and tick count, each with a test hook. homeFolder tries,
 * in order, the setHomeFolder override, an environment variable, the executable's folder when it
 * holds SYSDATA, and a folder under the user's home; the DATA and SYSDATA paths are built from it.
 * now and tickCount likewise defer to stored functions when set, and setNow also steers the table
 * engine's idea of today.
 */
#include "home.h"
#include "program_folder.h"

#include <chrono>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "xbase/date.h"
#include "xbase/file.h"

namespace platform {

namespace {

std::string& homeOverride() {
  static std::string h;
  return h;
}

std::function<DateTime()>& clockOverride() {
  static std::function<DateTime()> f;
  return f;
}

// An empty string becomes "/", which is why setHomeFolder keeps an empty folder as it is instead
// of passing it here.
std::string withSlash(std::string s) {
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}

}  // namespace

std::string executableFolder() {
  std::error_code ec;
  // The /proc link exists on Linux; on failure the result is empty and homeFolder skips this step.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : withSlash(exe.parent_path().string());
}

std::string homeFolder() {
  if (!homeOverride().empty()) return homeOverride();
  if (const char* env = std::getenv("QUILLVANE_HOME"); env && *env) return withSlash(env);
  std::string exe = executableFolder();
  if (!exe.empty() && std::filesystem::is_directory(exe + "SYSDATA")) return exe;
  std::string user = userHomeFolder();
  if (user.empty()) {
    // No home anywhere: the folder the program was started in, which is at
    // least the user's choice, rather than a folder every user can write.
    std::error_code ec;
    user = std::filesystem::current_path(ec).string();
  }
  return withSlash(user + "/.local/share/Quillvane");
}

std::string userHomeFolder() {
  if (const char* env = std::getenv("HOME"); env && *env) return env;
  // getpwuid_r needs caller-supplied storage for the entry's strings; any failure, including a
  // buffer too small, gives an empty result.
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir)
    return found->pw_dir;
  return {};
}

bool makeHomeFolder() {
  std::string folder = homeFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The missing folders from the top down, each 0700 (less nothing: the
  // umask can only take permissions away, and these have none to spare).
  std::vector<std::string> missing;
  struct stat st {};
  // Climbs toward the root, collecting each path that stat cannot find until one exists: for
  // "/a/b/c" with only "/a" present it collects "/a/b/c", then "/a/b".
  for (std::string f = folder; !f.empty() && ::stat(f.c_str(), &st) != 0;) {
    missing.push_back(f);
    const auto slash = f.find_last_of('/');
    f = slash == std::string::npos || slash == 0 ? std::string() : f.substr(0, slash);
  }
  // Creates them from the top down; EEXIST is tolerated, so a folder made meanwhile by another
  // process does not fail the call.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
  // The final stat also fails when the path exists but is not a folder.
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void setHomeFolder(const std::string& folder) { homeOverride() = folder.empty() ? folder : withSlash(folder); }

std::string dataFolder() { return homeFolder() + "DATA/"; }
std::string sysdataFolder() { return homeFolder() + "SYSDATA/"; }

std::string pathNoCase(const std::string& folder, const std::string& name) {
  std::string wanted = withSlash(folder) + name;
  std::string found = xbase::findFileNoCase(wanted);
  return found.empty() ? wanted : found;
}

std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

DateTime now() {
  if (clockOverride()) return clockOverride()();
  // localtime_r is the reentrant form; tm_year counts from 1900 and tm_mon from zero, hence the
  // offsets.
  std::time_t t = std::time(nullptr);
  std::tm local {};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void setNow(std::function<DateTime()> clock) {
  clockOverride() = std::move(clock);
  if (clockOverride()) {
    // The lambda calls now(), so the engine follows the overriding clock; clearing the clock also
    // clears the engine's function.
    xbase::setTodayFunction([] {
      DateTime d = now();
      return xbase::CalendarDate{d.year, d.month, d.day};
    });
  } else {
    xbase::setTodayFunction({});
  }
}

namespace {
std::function<int64_t()>& tickOverride() {
  static std::function<int64_t()> f;
  return f;
}
}  // namespace

int64_t tickCount() {
  if (tickOverride()) return tickOverride()();
  using namespace std::chrono;
  // A steady clock never runs backward when the wall clock is changed; only differences between
  // two values mean anything.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void setTickCount(std::function<int64_t()> ticks) { tickOverride() = std::move(ticks); }

}  // namespace platform
