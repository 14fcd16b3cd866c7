// Outputs that must never be written through: a link another user placed in
// a folder everyone may write to (as /tmp), and a link to the settings file
// before the file exists.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "data/files_read.h"
#include "data/settings.h"
#include "data_test_support.h"

namespace fs = std::filesystem;

TEST(OutputRule, ALinkAnotherUserPlacedInASharedFolderIsNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  qvtest::TestHome home;
  const fs::path shared = home.dir.path() / "share";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string victim = home.dir.file("notes.txt");
  qvtest::writeFile(victim, "keep");
  const fs::path planted = shared / "labels.pdf";
  fs::create_symlink(victim, planted);
  ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);
  const fs::path dangling = shared / "new.pdf";
  fs::create_symlink(home.dir.file("newfile.txt"), dangling);
  ASSERT_EQ(::lchown(dangling.c_str(), 65534, 65534), 0);
  const data::FilesRead reads = data::FilesRead::ofCommand(home.data("add0001.DBF"), "");
  for (const fs::path& link : {planted, dangling})
    EXPECT_NE(reads.outputClash(link.string()).find("a link another user placed in the shared folder"),
              std::string::npos)
        << link;
  // The user's own link there, and a plain name, are written as usual.
  const fs::path mine = shared / "mine.pdf";
  fs::create_symlink(home.dir.file("mine-target.pdf"), mine);
  EXPECT_EQ(reads.outputClash(mine.string()), "");
  EXPECT_EQ(reads.outputClash((shared / "plain.pdf").string()), "");
}

TEST(OutputRule, TheSettingsFileIsTheProgramsBeforeItExists) {
  qvtest::TestHome home;
  ASSERT_FALSE(fs::exists(data::settingsPath()));
  const fs::path links = home.dir.path() / "lnk";
  fs::create_directory(links);
  const std::string settings = data::settingsPath();
  std::string lower = settings;
  lower.replace(lower.size() - std::string("QUILLV.ini").size(), std::string::npos, "quillv.ini");
  fs::create_symlink(settings, links / "ini.pdf");
  fs::create_symlink(lower, links / "lower.pdf");
  const data::FilesRead reads = data::FilesRead::ofCommand(home.data("add0001.DBF"), "");
  for (const char* name : {"ini.pdf", "lower.pdf"})
    EXPECT_NE(reads.outputClash((links / name).string()).find("the settings file"), std::string::npos) << name;
  EXPECT_FALSE(fs::exists(settings));
}
