// The one way a file the program makes for the user is written (a PDF, a
// CSV, a vCard, an exported table): whatever the name given, nothing the
// program or another running copy holds is written over, and a file that
// was there stays as it was unless the new one is written whole.
//
// - Links are followed to the final name, a dangling link too, so the check
//   and the write both see the file that would really change.
// - The final name is refused when FilesRead says it is a file read, when
//   this process has it open (/proc/self/fd/N names such a file), or when
//   another process holds it locked (a running window's address file, its
//   index and memo files).
// - A regular file (or a name not yet taken) is written under a temporary
//   name nobody can guess (O_EXCL|O_NOFOLLOW) in the final name's folder,
//   held by a descriptor from its check on (see OutputFolder), and renamed
//   over it only when all was
//   written and closed without error; anything short of that removes the
//   temporary file and leaves the earlier file as it was.
// - Anything else (a pipe such as bash's /dev/fd/63, a terminal, /dev/null)
//   is written in place, and nothing is removed when writing fails.
// - A descriptor the program was handed (/dev/stdout, /dev/fd/N,
//   /proc/self/fd/N) is written through that descriptor even when it leads
//   to a regular file: the shell opened it as it was told (`>> file` keeps
//   what the file held), and a rename would write past it.
// - A command interrupted (Ctrl+C, SIGTERM, SIGHUP) removes its temporary
//   files as it ends.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "output_folder.h"

namespace data {

class FilesRead;

// `path` with its links followed to the name that would be written: the
// file itself when it exists, else its resolved folder and its own name
// (the end of a dangling link). `path` as given when the folder is missing.
std::string resolvedOutputPath(const std::string& path);
// "" when no other process holds `path` (an existing regular file) by a
// lock; else how a refusal names it.
std::string heldElsewhere(const std::string& path);
// "" when this process does not have `path` open; else how a refusal names it.
std::string heldHere(const std::string& path);
// What `path` leads through when a link on the way (a folder link early in
// it, or the name itself, link after link) belongs to another user than this
// one or root, or what it is when it ends at a pipe another user placed in a
// folder everyone may write to; "" otherwise. Nothing is written through
// such a link or into such a pipe: whoever placed it chose where it leads.
std::string placedByAnother(const std::string& path);
// Whether `folder` is the home of a running copy of the program (a window
// holds its home while it runs, see holdSettingsWhileRunning).
bool homeOfRunningCopy(const std::string& folder);
// Marks `home` as this running copy's until the process ends (or until
// called again; "" holds none): another copy (on another home) then writes
// no output over its settings file and its other files (programFileOfRunningCopy).
void holdSettingsWhileRunning(const std::string& home);
// `path`, and the files beside it whose names differ only in letter case when
// `path` is a table's file (.dbf, .cdx, .fpt, .dbt): the engine takes any of
// them for the table's, so what holds one holds them all.
std::vector<std::string> tableFileSpellings(const std::string& path);
// The permissions an output written to `target` gets: those of the file it
// replaces when it is the user's own, else those of a new file under the
// user's umask.
mode_t outputFileMode(const std::string& target);

// Holds off Ctrl+C, SIGTERM and SIGHUP for its life, so that a temporary
// file is made and registered as a PendingFile as one step: an interrupt
// that comes meanwhile is taken when it ends, and the file is then removed.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t before_;
};

// A file being made under a name of ours that an interrupted command
// (Ctrl+C, SIGTERM, SIGHUP) removes as it ends, until it is put in place.
class PendingFile {
 public:
  explicit PendingFile(const std::string& path);
  ~PendingFile() { done(); }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // The file is in place (or gone): an interrupt leaves it alone now.
  void done();

 private:
  int slot_ = -1;
};

// For tests: called by OutputFile::open once the name was resolved and
// before it is checked, where another user's swap of a folder on the path
// would fall.
extern std::function<void()> afterOutputResolved;

// How the names of the temporary files and folders an output is made in
// begin (".quillvane-out-"); one a killed run left is removed by the next
// run that writes beside it (OutputFolder::sweepLeftovers).
extern const char* const kTemporaryPrefix;

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an output never committed is discarded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks `path` against `reads` and the files held here or elsewhere, and
  // opens it for writing. False with error() set (refused() says whether it
  // was refused rather than failing); nothing was written or made then.
  bool open(const std::string& path, const FilesRead& reads);
  bool isOpen() const { return fd_ >= 0; }
  // The descriptor to write to (another writer may write to it directly).
  int fd() const { return fd_; }
  // Buffered writes; false (with error()) once any write failed.
  bool write(const void* data, std::size_t size);
  bool write(const std::string& text) { return write(text.data(), text.size()); }
  // Writes out the buffer, makes the file durable and puts it in place.
  // False with error() when any of it failed; the output is then discarded.
  bool commit();
  // Drops what was written: the temporary file is removed (a file in place
  // is left as it is).
  void discard();
  // Marks a write made to fd() by another writer as failed.
  void failed(const std::string& why);

  bool refused() const { return refused_; }
  const std::string& error() const { return error_; }
  // The name written to in the end (links followed).
  const std::string& target() const { return target_; }
  bool inPlace() const { return inPlace_; }

 private:
  bool flushBuffer();
  bool fail(const std::string& why);

  int fd_ = -1;
  int pending_ = -1;  // the temporary file's slot among those an interrupt removes
  bool inPlace_ = false;
  bool refused_ = false;
  bool writeFailed_ = false;
  std::string given_;
  std::string target_;
  OutputFolder folder_;  // where a regular output is made, held from its checks on
  std::string temporary_;  // the temporary file's name in folder_
  std::string buffer_;
  std::string error_;
};

}  // namespace data
