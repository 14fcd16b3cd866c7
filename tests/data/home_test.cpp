// The home folder: the user's own even without $HOME (never a folder every
// user can write, such as /tmp), and made for its user alone.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "data/delivered_data.h"
#include "data_test_support.h"

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

mode_t modeOf(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

}  // namespace

TEST(Home, WithoutHomeTheUsersOwnFolderIsUsed) {
  const passwd* user = ::getpwuid(::getuid());
  if (!user || !user->pw_dir || !*user->pw_dir) GTEST_SKIP() << "this user has no entry in the password database";
  const std::string expected = std::string(user->pw_dir) + "/.local/share/Quillvane/";
  ScopedVariable home("HOME", nullptr), quillvane("QUILLVANE_HOME", nullptr);
  platform::setHomeFolder("");
  EXPECT_EQ(platform::homeFolder(), expected);
  EXPECT_EQ(platform::userHomeFolder(), user->pw_dir);
  ScopedVariable empty("HOME", "");
  EXPECT_EQ(platform::homeFolder(), expected);
}

TEST(Home, AMissingHomeIsMadeForItsUserAlone) {
  qvtest::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::filesystem::path home = dir.path() / "share" / "Quillvane";
  ScopedVariable variable("QUILLVANE_HOME", home.c_str());
  platform::setHomeFolder("");
  const mode_t before = ::umask(022);
  EXPECT_EQ(data::prepareHome(), (std::vector<std::string>{"LBLTPL.DBF", "CSZ.DBF", "P28STATE.DBF", "P28SUFFX.DBF", "P28UNITS.DBF", "P28DIRS.DBF"}));
  ::umask(before);
  EXPECT_EQ(modeOf(dir.path() / "share"), 0700u);
  EXPECT_EQ(modeOf(home), 0700u);
  EXPECT_EQ(modeOf(dir.path()), 0755u);  // what was there stays as it was
  EXPECT_TRUE(std::filesystem::is_directory(home / "DATA"));
  EXPECT_TRUE(std::filesystem::is_directory(home / "SYSDATA"));
  // One that exists is the user's choice: left alone.
  ::chmod(home.c_str(), 0750);
  EXPECT_TRUE(platform::makeHomeFolder());
  EXPECT_EQ(modeOf(home), 0750u);
}

// The delivered tables are found from the program's own folder, installed or
// in the build folder, wherever that folder was moved to.
TEST(Home, TheDeliveredTablesAreFoundBesideTheProgram) {
  qvtest::TempDir dir;
  const std::filesystem::path root = dir.path();
  struct Case {
    std::string program;     // the program's folder, under root
    std::string tables;      // where LBLTPL.DBF lies, under root ("" for nowhere)
    std::string found;       // what is found, under root ("" for nothing)
  };
  const std::vector<Case> cases = {
      {"usr/bin", "usr/share/quillvane/SYSDATA", "usr/share/quillvane/SYSDATA/"},
      {"opt/q/bin", "opt/q/share/quillvane/SYSDATA", "opt/q/share/quillvane/SYSDATA/"},
      {"build/src/app", "build/SYSDATA", "build/SYSDATA/"},
      {"usr/local/bin", "", ""},
      {"usr/lib/bin", "usr/lib/bin/SYSDATA", ""},  // the program's own folder is the old home's place, not this
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(root / "t");
    std::filesystem::create_directories(root / "t" / c.program);
    if (!c.tables.empty()) {
      std::filesystem::create_directories(root / "t" / c.tables);
      std::ofstream(root / "t" / c.tables / "LBLTPL.DBF") << "x";
    }
    const std::string found = data::deliveredFolderBeside((root / "t" / c.program).string() + "/");
    EXPECT_EQ(found, c.found.empty() ? std::string() : (root / "t" / c.found).string()) << c.program;
  }
  EXPECT_EQ(data::deliveredFolderBeside(""), "");
}
