// Outputs that must never be written through: a link another user placed
// anywhere on the path (a folder link early in it, or the name itself), a
// pipe another user placed in a folder everyone may write to, a pipe nobody
// reads, a link to the settings file before the file exists, the program's
// own files in the home, another spelling of a table's file that another
// copy holds, and the settings file of a window running on another home.
#include <fcntl.h>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/files_read.h"
#include "data/output_file.h"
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
    EXPECT_NE(reads.outputClash(link.string()).find("a link another user (nobody) placed: " + link.string()),
              std::string::npos)
        << link;
  // The user's own link there, and a plain name, are written as usual.
  const fs::path mine = shared / "mine.pdf";
  fs::create_symlink(home.dir.file("mine-target.pdf"), mine);
  EXPECT_EQ(reads.outputClash(mine.string()), "");
  EXPECT_EQ(reads.outputClash((shared / "plain.pdf").string()), "");
}

namespace {

// Another user than this one and root: what a link or pipe is given to.
constexpr uid_t kOtherUser = 65534;

void giveAway(const fs::path& path) { ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path; }

}  // namespace

TEST(OutputRule, ALinkAnotherUserPlacedAnywhereOnThePathIsNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  qvtest::TestHome home;
  const fs::path root = home.dir.path();
  const std::string victim = home.dir.file("notes.txt");
  qvtest::writeFile(victim, "keep");
  // Another user's own folder, open to all without the sticky bit, and a
  // shared one (as /tmp) holding that user's links.
  const fs::path pub = root / "pub", shared = root / "share";
  fs::create_directory(pub);
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(pub.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  giveAway(pub);
  fs::create_symlink(victim, pub / "out.csv");
  giveAway(pub / "out.csv");
  fs::create_symlink(pub, shared / "dl2");
  giveAway(shared / "dl2");
  fs::create_symlink(root, shared / "dlink");
  giveAway(shared / "dlink");
  // Links of the user's own (root's here) on the way are followed as ever.
  fs::create_symlink(shared / "dl2", root / "mine");
  struct Case {
    fs::path output;
    std::string said;
  };
  const Case refused[] = {
      {pub / "out.csv", "a link another user (nobody) placed: " + (pub / "out.csv").string()},
      {shared / "dl2" / "out.csv", "reached through a link another user (nobody) placed: " + (shared / "dl2").string()},
      {shared / "dl2" / "new.csv", "reached through a link another user (nobody) placed: " + (shared / "dl2").string()},
      {shared / "dlink" / "notes.txt", "reached through a link another user (nobody) placed: " + (shared / "dlink").string()},
      {root / "mine" / "new.csv", "reached through a link another user (nobody) placed: " + (shared / "dl2").string()},
      {shared / "dlink" / "pub" / ".." / "notes.txt",
       "reached through a link another user (nobody) placed: " + (shared / "dlink").string()},
  };
  for (const data::FilesRead& reads : {data::FilesRead::ofCommand(home.data("add0001.DBF"), ""), data::FilesRead::openTables()})
    for (const Case& c : refused) EXPECT_EQ(reads.outputClash(c.output.string()), c.said) << c.output;
  {
    // Relative to the working folder too.
    const fs::path was = fs::current_path();
    fs::current_path(shared);
    EXPECT_NE(data::FilesRead().outputClash("dl2/new.csv").find("placed: " + (shared / "dl2").string()), std::string::npos);
    fs::current_path(was);
  }
  // The write itself is refused, and the file the link leads to keeps what it held.
  data::OutputFile out;
  EXPECT_FALSE(out.open((shared / "dlink" / "notes.txt").string(), data::FilesRead()));
  EXPECT_TRUE(out.refused());
  EXPECT_EQ(qvtest::readFile(victim), "keep");
  // A plain name in that user's open folder is written: it is replaced by
  // rename, never written through, and the folder is where the user chose.
  EXPECT_EQ(data::FilesRead().outputClash((pub / "plain.csv").string()), "");
  fs::create_symlink(victim, root / "own-link.csv");
  EXPECT_EQ(data::FilesRead().outputClash((root / "own-link.csv").string()), "");
}

TEST(OutputRule, APipeAnotherUserPlacedInASharedFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a pipe to another user needs root";
  qvtest::TestHome home;
  const fs::path shared = home.dir.path() / "share";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const fs::path theirs = shared / "fifo.csv", mine = shared / "mine.csv";
  ASSERT_EQ(::mkfifo(theirs.c_str(), 0666), 0);
  giveAway(theirs);
  ASSERT_EQ(::mkfifo(mine.c_str(), 0600), 0);
  EXPECT_EQ(data::FilesRead().outputClash(theirs.string()),
            "a pipe another user (nobody) placed in the shared folder " + shared.string());
  EXPECT_EQ(data::FilesRead().outputClash(mine.string()), "");
}

namespace {

void wakeOnly(int) {}

}  // namespace

TEST(OutputRule, APipeNobodyReadsIsRefusedWithoutWaiting) {
  qvtest::TestHome home;
  const std::string pipe = home.dir.file("out.fifo");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A wait for a reader that never comes ends here instead of hanging the test.
  struct sigaction wake {}, was {};
  wake.sa_handler = wakeOnly;
  sigemptyset(&wake.sa_mask);
  ::sigaction(SIGALRM, &wake, &was);
  ::alarm(5);
  data::OutputFile out;
  EXPECT_FALSE(out.open(pipe, data::FilesRead()));
  ::alarm(0);
  ::sigaction(SIGALRM, &was, nullptr);
  EXPECT_TRUE(out.refused());
  EXPECT_EQ(out.error(), "Cannot write " + pipe + ": nobody is reading the pipe. Start what reads it first; nothing was written.");
  // With a reader, the pipe is written in place, and a write waits for the
  // reader rather than failing when the pipe is full.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(out.open(pipe, data::FilesRead())) << out.error();
  EXPECT_TRUE(out.inPlace());
  EXPECT_EQ(::fcntl(out.fd(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_TRUE(out.write("a,b\r\n"));
  EXPECT_TRUE(out.commit()) << out.error();
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 5);
  EXPECT_STREQ(got, "a,b\r\n");
  ::close(reader);
}

TEST(OutputRule, TheProgramsOwnFilesInTheHomeAreNeverOutputs) {
  qvtest::TestHome home;
  qvtest::writeFile(home.data("add0001.DBF"), "x");
  qvtest::writeFile(home.dir.file("_UNDO.DBF"), "undo");
  const fs::path elsewhere = home.dir.path() / "elsewhere";
  fs::create_directory(elsewhere);
  fs::create_symlink(home.dir.file("_UNDO.DBF"), elsewhere / "undo-link.csv");
  fs::create_symlink(home.dir.file("PRESORT.PSL"), elsewhere / "presort-link.pdf");
  const std::string home_ = home.dir.path().string();
  const std::vector<std::pair<std::string, std::string>> refused = {
      {home.dir.file("_UNDO.DBF"), "the undo store"},
      {home.dir.file("_undo.fpt"), "the undo store"},
      {home.dir.file("_UNDO.CDX"), "the undo store"},
      {home.dir.file("_UNDO_ALL.DBF"), "the undo store"},
      {home.dir.file("_UNDO_ALL.FPT"), "the undo store"},
      {home.dir.file("_UNDO_ALL.CDX"), "the undo store"},
      {home.dir.file("_UNDO_NEW.DBF"), "the undo store"},
      {home.dir.file("PRESORT.PSL"), "the presort file"},
      {home.dir.file("presort.psl"), "the presort file"},
      {home.dir.file("_chkdup.idx"), "the duplicate check's index"},
      {home.dir.file("quillvu.dct"), "the speller's word list"},
      {home.dir.file("Clipbrd.tmp"), "the layout designer's clipboard"},
      {home.dir.file("TempFile.tmp"), "a work file of the layout designer"},
      {home.dir.file("QUILLV.ini"), "the settings file"},
      {(elsewhere / "undo-link.csv").string(), "the undo store"},
      {(elsewhere / "presort-link.pdf").string(), "the presort file"},
      {home.data("add0001.DBF"), "an address file of the home"},
      {home.data("ADD0001.cdx"), "an address file of the home"},
      {home.data("add0001.fpt"), "an address file of the home"},
      {home.sysdata("LABEL.DBF"), "/SYSDATA/"},
  };
  for (const data::FilesRead& reads : {data::FilesRead::ofCommand(home.dir.file("elsewhere/book.dbf"), ""),
                                 data::FilesRead::openTables()})
    for (const auto& [output, said] : refused)
      EXPECT_NE(reads.outputClash(output).find(said), std::string::npos) << output << ": " << reads.outputClash(output);
  // Other names there are the user's to write, a new address file too.
  const data::FilesRead reads = data::FilesRead::openTables();
  for (const std::string& output : {home.dir.file("labels.pdf"), home.dir.file("_UNDO.pdf"), home.data("list.csv"),
                                    home.data("add0002.pdf")})
    EXPECT_EQ(reads.outputClash(output), "") << output;
  EXPECT_EQ(reads.outputTableClash(home.data("add0002.DBF")), "");
  // And nothing was written over the undo store.
  data::OutputFile out;
  EXPECT_FALSE(out.open(home.dir.file("_UNDO.DBF"), reads));
  EXPECT_EQ(qvtest::readFile(home.dir.file("_UNDO.DBF")), "undo");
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

namespace {

// Another process holding `paths` locked, as a running copy holds its
// address file's files, until destroyed.
class OtherCopy {
 public:
  explicit OtherCopy(const std::vector<std::string>& paths) {
    int ready[2], stop[2];
    if (::pipe(ready) != 0 || ::pipe(stop) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(stop[1]);  // the parent's closing it is what ends this process
      for (const std::string& p : paths) {
        const int fd = ::open(p.c_str(), O_RDONLY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      }
      char c = 'r';
      if (::write(ready[1], &c, 1) != 1) ::_exit(1);
      (void)!::read(stop[0], &c, 1);
      ::_exit(0);
    }
    stop_ = stop[1];
    char c = 0;
    held_ = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(stop[0]);
  }
  ~OtherCopy() {
    if (pid_ <= 0) return;
    ::close(stop_);
    ::waitpid(pid_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int stop_ = -1;
  bool held_ = false;
};

}  // namespace

TEST(OutputRule, AHeldTableFileIsHeldByAnyCaseOfItsName) {
  qvtest::TestHome home;
  qvtest::writeFile(home.data("add0001.FPT"), "memo");
  qvtest::writeFile(home.data("notes.txt"), "n");
  const data::FilesRead reads = data::FilesRead::ofCommand(home.data("add0002.DBF"), "");
  {
    OtherCopy other({home.data("add0001.FPT"), home.data("notes.txt")});
    ASSERT_TRUE(other.held());
    for (const char* name : {"add0001.FPT", "ADD0001.fpt", "Add0001.Fpt"})
      EXPECT_EQ(reads.outputClash(home.data(name)), "a file in use by another program or user") << name;
    // Another name beside it, and a file of another kind in another case, are not the held file.
    EXPECT_EQ(reads.outputClash(home.data("ADD0001.pdf")), "");
    EXPECT_EQ(reads.outputClash(home.data("NOTES.TXT")), "");
  }
  EXPECT_EQ(reads.outputClash(home.data("ADD0001.fpt")), "");
}

TEST(OutputRule, TheSettingsFileOfAWindowOnAnotherHomeIsHeld) {
  qvtest::TestHome home;
  const fs::path other = home.dir.path() / "otherhome";
  fs::create_directory(other);
  qvtest::writeFile((other / "QUILLV.ini").string(), "[Misc]\r\n");
  const data::FilesRead reads = data::FilesRead::ofCommand(home.data("add0001.DBF"), "");
  EXPECT_EQ(reads.outputClash((other / "QUILLV.ini").string()), "");
  data::holdSettingsWhileRunning(other.string());  // as a window on that home does
  for (const char* name : {"QUILLV.ini", "quillv.ini"})
    EXPECT_EQ(reads.outputClash((other / name).string()), "the settings file of a running copy of this program")
        << name;
  EXPECT_EQ(reads.outputClash((other / "labels.pdf").string()), "");
  data::holdSettingsWhileRunning("");
  EXPECT_EQ(reads.outputClash((other / "QUILLV.ini").string()), "");
}

// Another user swaps a folder of the path for a link to the user's own
// folder and back while the output is being checked: what is written is
// what was checked, or nothing. Here the name resolves through the link
// and the check then finds the folder back in its place.
TEST(OutputRule, AFolderSwappedWhileTheOutputIsCheckedIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  qvtest::TestHome home;
  const fs::path root = home.dir.path();
  const fs::path mine = root / "mine", pub = root / "pub";
  fs::create_directory(mine);
  fs::create_directory(pub);
  ASSERT_EQ(::chmod(pub.c_str(), 0777), 0);
  giveAway(pub);
  const std::string victim = (mine / "notes.csv").string();
  qvtest::writeFile(victim, "keep");
  fs::create_symlink(mine, pub / "sub");
  giveAway(pub / "sub");
  data::afterOutputResolved = [&] {
    fs::remove(pub / "sub");
    fs::create_directory(pub / "sub");
    giveAway(pub / "sub");
  };
  data::OutputFile out;
  const bool opened = out.open((pub / "sub" / "notes.csv").string(), data::FilesRead());
  data::afterOutputResolved = nullptr;
  if (opened) {
    EXPECT_TRUE(out.write("replaced"));
    EXPECT_TRUE(out.commit());
  } else {
    EXPECT_TRUE(out.refused()) << out.error();
  }
  EXPECT_EQ(qvtest::readFile(victim), "keep");
  EXPECT_EQ(std::distance(fs::directory_iterator(mine), fs::directory_iterator()), 1);
}

// An output over another user's file (in a folder open to all) gets a new
// file's permissions under the umask, not that user's.
TEST(OutputRule, AnotherUsersFileReplacedGivesNoPermissionsToTheOutput) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  qvtest::TestHome home;
  const fs::path pub = home.dir.path() / "pub";
  fs::create_directory(pub);
  ASSERT_EQ(::chmod(pub.c_str(), 0777), 0);
  const std::string target = (pub / "out.csv").string();
  qvtest::writeFile(target, "theirs");
  giveAway(target);
  ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
  const mode_t was = ::umask(022);
  data::OutputFile out;
  ASSERT_TRUE(out.open(target, data::FilesRead())) << out.error();
  EXPECT_TRUE(out.write("ours"));
  EXPECT_TRUE(out.commit());
  ::umask(was);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(qvtest::readFile(target), "ours");
}

// Beside its settings, a window on another home holds the home's own files
// (the undo store, the presort file, ...) and its system folder: a command
// run on this home writes none of them.
TEST(OutputRule, TheFilesOfAWindowOnAnotherHomeAreHeld) {
  qvtest::TestHome home;
  const fs::path other = fs::canonical(home.dir.path()) / "otherhome";
  fs::create_directories(other / "SYSDATA");
  for (const char* name : {"SYSDATA/LABEL.DBF", "_UNDO.DBF", "PRESORT.PSL"}) qvtest::writeFile((other / name).string(), "x");
  const data::FilesRead reads = data::FilesRead::ofCommand(home.data("add0001.DBF"), "");
  const std::pair<fs::path, std::string> held[] = {
      {other / "SYSDATA" / "LABEL.DBF",
       "a file of the system folder of a running copy of this program: " + (other / "SYSDATA" / "LABEL.DBF").string()},
      {other / "SYSDATA" / "new.pdf",
       "a file of the system folder of a running copy of this program: " + (other / "SYSDATA" / "new.pdf").string()},
      {other / "_undo.dbf", "the undo store of a running copy of this program"},
      {other / "_UNDO.FPT", "the undo store of a running copy of this program"},
      {other / "PRESORT.PSL", "the presort file of a running copy of this program"},
      {other / "QUILLV.ini", "the settings file of a running copy of this program"},
  };
  for (const auto& [path, said] : held) EXPECT_EQ(reads.outputClash(path.string()), "") << path;
  data::holdSettingsWhileRunning(other.string());  // as a window on that home does
  for (const auto& [path, said] : held) EXPECT_EQ(reads.outputClash(path.string()), said) << path;
  EXPECT_EQ(reads.outputClash((other / "labels.pdf").string()), "");
  data::OutputFile out;
  EXPECT_FALSE(out.open((other / "SYSDATA" / "LABEL.DBF").string(), reads));
  EXPECT_TRUE(out.refused());
  data::holdSettingsWhileRunning("");
  EXPECT_EQ(qvtest::readFile((other / "SYSDATA" / "LABEL.DBF").string()), "x");
}

namespace {

void makeOld(const fs::path& path) {
  const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), hourAgo, AT_SYMLINK_NOFOLLOW), 0) << path;
}

}  // namespace

// What a killed run left beside its output (a temporary file, or the folder
// an exported table is made in) goes when the next run writes there; what a
// running process holds, what was just made, and another user's stay.
TEST(OutputRule, TemporaryFilesAKilledRunLeftAreRemovedByTheNextRun) {
  qvtest::TestHome home;
  const fs::path out = home.dir.path() / "out";
  fs::create_directory(out);
  const fs::path left = out / ".quillvane-out-Left11", held = out / ".quillvane-out-Held22",
                 folder = out / ".quillvane-out-Dir333", fresh = out / ".quillvane-out-New444",
                 theirs = out / ".quillvane-out-Them55", other = out / "notes.quillvane-out-x";
  for (const fs::path& f : {left, held, fresh, theirs, other}) qvtest::writeFile(f.string(), "part");
  fs::create_directory(folder);
  qvtest::writeFile((folder / "OUT.DBF").string(), "part");
  qvtest::writeFile((folder / "OUT.FPT").string(), "part");
  const bool root = ::geteuid() == 0;
  if (root) giveAway(theirs);
  for (const fs::path& f : {left, held, folder, theirs, other}) makeOld(f);
  OtherCopy running({held.string()});
  ASSERT_TRUE(running.held());
  data::OutputFile output;
  ASSERT_TRUE(output.open((out / "labels.csv").string(), data::FilesRead())) << output.error();
  EXPECT_TRUE(output.write("x"));
  EXPECT_TRUE(output.commit());
  EXPECT_FALSE(fs::exists(left));
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(held));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(other));
  if (root) {
    EXPECT_TRUE(fs::exists(theirs));
  }
}
