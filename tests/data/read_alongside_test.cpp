// Reading a table another process holds, from a copy: the copy goes with
// the reader, and a copy whose reader was killed is swept by the next one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "../xbase/test_support.h"
#include "data/data_set.h"
#include "data/read_alongside.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadAlongside, ACopyOfAKilledReaderIsSweptByTheNext) {
  qvtest::TempDir dir;
  const fs::path temp = dir.path() / "tmp";
  fs::create_directory(temp);
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string kept = oldTmp ? oldTmp : "";
  setenv("TMPDIR", temp.c_str(), 1);

  const std::string path = dir.file("held.dbf");
  xbase::Table::create(path, {{"NAME", 'C', 10}});
  auto holder = xbase::Table::open(path);  // held for writing: readers take a copy

  // A reader killed while it had its copy.
  const pid_t pid = fork();
  if (pid == 0) {
    xbase::Environment env;
    data::DataSet reader(env);
    auto* alongside = new data::ReadAlongside;  // never destroyed, as in a kill
    _exit(alongside->open(reader, path) && alongside->fromCopy() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), 1);
  // One of a reader still running stays.
  const fs::path live = temp / ("quillvane-read-" + std::to_string(getpid()) + "-live00");
  fs::create_directory(live);

  {
    xbase::Environment env;
    data::DataSet reader(env);
    data::ReadAlongside alongside;
    ASSERT_TRUE(alongside.open(reader, path));
    EXPECT_TRUE(alongside.fromCopy());
    EXPECT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), 2);  // its own and the live one
    reader.close();
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(temp)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{live.filename().string()});
  if (oldTmp) setenv("TMPDIR", kept.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace
