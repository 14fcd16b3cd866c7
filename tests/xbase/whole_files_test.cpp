// Files someone else may have made: only regular files are read, files read
// whole are capped before a byte is read, and no temporary file is written
// through a link (or into a file) planted at its name.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "test_support.h"
#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/index_set.h"
#include "xbase/table.h"
#include "xbase/whole_files.h"

using namespace xbase;
namespace fs = std::filesystem;

namespace {

// A file whose contents show whether anything wrote into it.
std::string victim(const qvtest::TempDir& dir, const std::string& name) {
  const std::string path = dir.file(name);
  qvtest::writeFile(path, "the victim's own data");
  return path;
}

bool untouched(const std::string& path) { return qvtest::readFile(path) == "the victim's own data"; }

struct NotAFile {
  std::string what;
  std::string path;
  std::string says;  // in the message
};

// A folder, a FIFO nobody writes to, a device that never ends, a socket.
std::vector<NotAFile> notFiles(const qvtest::TempDir& dir) {
  fs::create_directory(dir.file("folder"));
  EXPECT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.file("socket");
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(s);
  return {{"folder", dir.file("folder"), "is a folder"},
          {"FIFO", dir.file("fifo"), "is a pipe"},
          {"device", "/dev/zero", "is a device"},
          {"socket", socketPath, "is a socket"}};
}

}  // namespace

TEST(OutsideFiles, OnlyRegularFilesAreRead) {
  qvtest::TempDir dir;
  for (const NotAFile& c : notFiles(dir)) {
    std::string bytes;
    try {
      readWholeFile(c.path, 1 << 20, bytes);
      ADD_FAILURE() << c.what << " was read";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.path + ": " + c.says), std::string::npos) << e.what();
    }
    std::string problem;
    std::FILE* stream = openRegularStream(c.path, &problem);
    EXPECT_EQ(stream, nullptr) << c.what;
    if (stream) std::fclose(stream);
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
    // Nor does the table engine take one for a table.
    EXPECT_THROW(Table::open(c.path, OpenMode::SharedReadOnly), Error) << c.what;
  }
  // A link to a regular file is read (its target is what counts), a missing file is no error.
  qvtest::writeFile(dir.file("real.txt"), "text");
  fs::create_symlink(dir.file("real.txt"), dir.file("link.txt"));
  std::string bytes;
  ASSERT_TRUE(readWholeFile(dir.file("link.txt"), 100, bytes));
  EXPECT_EQ(bytes, "text");
  EXPECT_FALSE(readWholeFile(dir.file("missing.txt"), 100, bytes));
  std::string problem;
  EXPECT_EQ(openRegularStream(dir.file("missing.txt"), &problem), nullptr);
  EXPECT_EQ(problem, "file not found");
}

TEST(OutsideFiles, AFileBeyondTheCapIsRefusedUnread) {
  qvtest::TempDir dir;
  // 500 MB that take no room: were it read, the memory would show it.
  const std::string sparse = dir.file("huge.flt");
  qvtest::writeFile(sparse, "");
  fs::resize_file(sparse, 500u << 20);
  std::string bytes;
  try {
    readWholeFile(sparse, 64 * 1024, bytes);
    ADD_FAILURE() << "500 MB read";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), sparse + ": is larger than 64 KiB, more than such a file can be");
  }
  EXPECT_TRUE(bytes.empty());
  // The cap itself is allowed.
  qvtest::writeFile(dir.file("at.txt"), std::string(1000, 'x'));
  ASSERT_TRUE(readWholeFile(dir.file("at.txt"), 1000, bytes));
  EXPECT_EQ(bytes.size(), 1000u);
  EXPECT_THROW(readWholeFile(dir.file("at.txt"), 999, bytes), Error);
}

TEST(TemporaryFiles, APlantedLinkIsNeitherFollowedNorKept) {
  qvtest::TempDir dir;
  const std::string target = victim(dir, "victim");
  const std::string path = dir.file("QUILLV.ini");
  qvtest::writeFile(path, "old");
  struct Case {
    const char* what;
    std::function<void(const std::string& at)> write;
  } cases[] = {
      {"replaceFile", [&](const std::string& at) { replaceFile(path, "new", at.substr(path.size())); }},
      {"File::Mode::CreateFresh",
       [&](const std::string& at) { File(at, File::Mode::CreateFresh).writeAt(0, "new", 3); }},
  };
  for (const Case& c : cases) {
    const std::string temporary = path + ".saving";
    fs::create_symlink(target, temporary);
    c.write(temporary);
    EXPECT_TRUE(untouched(target)) << c.what;
    EXPECT_FALSE(fs::is_symlink(temporary)) << c.what;
    fs::remove(temporary);
  }
  EXPECT_EQ(qvtest::readFile(path), "new");
  // A hard link to someone's file is not written into either.
  fs::create_hard_link(target, path + ".new");
  replaceFile(path, "newer");
  EXPECT_TRUE(untouched(target));
  EXPECT_EQ(qvtest::readFile(path), "newer");
  EXPECT_FALSE(fs::exists(path + ".new"));
  // A link at the file's own name is replaced by the file, its target left alone.
  fs::remove(path);
  fs::create_symlink(target, path);
  replaceFile(path, "newest");
  EXPECT_TRUE(untouched(target));
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(qvtest::readFile(path), "newest");
  // A folder at the temporary name cannot be taken: the write fails, the file stays.
  fs::create_directory(path + ".new");
  EXPECT_THROW(replaceFile(path, "lost"), Error);
  EXPECT_EQ(qvtest::readFile(path), "newest");
}

TEST(TemporaryFiles, PackAndReindexWriteNoPlantedLink) {
  qvtest::TempDir dir;
  const std::string path = dir.file("t.dbf");
  Table::create(path, parseFieldList("NAME:C:20,NOTE:M"));
  {
    auto t = Table::open(path);
    t->indexes().createTag("NAME", "UPPER(name)");
    for (int i = 0; i < 20; ++i) {
      Record r = t->blankRecord();
      r.setText("NAME", "row " + std::to_string(i));
      r.setText("NOTE", "memo " + std::to_string(i));
      t->append(r);
    }
    for (uint32_t n = 1; n <= 20; n += 2) t->setDeleted(n, true);
  }
  auto t = Table::open(path);
  // Planted after the open, which clears what an interrupted run left.
  const std::vector<std::string> temporaries = {path + ".packing", dir.file("t.fpt.packing"), dir.file("t.cdx.new")};
  std::vector<std::string> victims;
  for (std::size_t i = 0; i < temporaries.size(); ++i) victims.push_back(victim(dir, "victim" + std::to_string(i)));
  auto plant = [&] {
    for (std::size_t i = 0; i < temporaries.size(); ++i) {
      fs::remove(temporaries[i]);
      fs::create_symlink(victims[i], temporaries[i]);
    }
  };
  plant();
  ASSERT_TRUE(t->indexes().reindex());
  plant();
  ASSERT_TRUE(t->pack());
  for (const std::string& v : victims) EXPECT_TRUE(untouched(v)) << v;
  EXPECT_EQ(t->recordCount(), 10u);
  EXPECT_EQ(t->read(1).text("NOTE"), "memo 1");
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_FALSE(fs::is_symlink(dir.file("t.fpt")));
  EXPECT_FALSE(fs::is_symlink(dir.file("t.cdx")));
}
