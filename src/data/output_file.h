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
//   name in the final name's folder and renamed over it only when all was
//   written and closed without error; anything short of that removes the
//   temporary file and leaves the earlier file as it was.
// - Anything else (a pipe such as bash's /dev/fd/63, a terminal, /dev/null)
//   is written in place, and nothing is removed when writing fails.
// - A command interrupted (Ctrl+C, SIGTERM, SIGHUP) removes its temporary
//   files as it ends.
#pragma once

#include <cstddef>
#include <string>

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
// What `path` is when it is a link another user placed in a shared folder
// (world-writable with the sticky bit, such as /tmp), followed link by link;
// "" otherwise. Such a link is never written through.
std::string linkPlacedByAnother(const std::string& path);
std::string heldHere(const std::string& path);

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
  std::string temporary_;
  std::string buffer_;
  std::string error_;
};

}  // namespace data
