// Helpers shared by the engine's tests: a scratch folder per test and the
// paths of the fixture files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qvtest {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Files from other programs live outside the project, in ../shared/fixtures
// beside the repository; tests that read them skip where it is absent.
inline std::string fixture(const std::string& relative) { return std::string(QV_FIXTURES) + "/" + relative; }
inline bool haveFixtures() { return std::filesystem::is_directory(QV_FIXTURES); }

}  // namespace qvtest

#define QV_SKIP_WITHOUT_FIXTURES()                                                              \
  do {                                                                                          \
    if (!qvtest::haveFixtures()) GTEST_SKIP() << "shared fixtures not found at " QV_FIXTURES;  \
  } while (0)

namespace qvtest {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace qvtest
