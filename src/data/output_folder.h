// The folder an output is made in, held by a descriptor from the moment it
// is checked to the moment the output is put in place. The path is walked
// part by part as the kernel would walk it, each link read through the
// descriptor of the link itself and refused when another user placed it; the
// files of ours are then made, renamed and removed relative to the folder's
// descriptor, never by a name that would be looked up again. A folder or
// link swapped on the path after the walk therefore changes nothing: the
// folder checked is the folder written in.
//
// Files of ours are made O_CREAT|O_EXCL|O_NOFOLLOW under names nobody can
// guess beforehand, or in a folder of ours (mode 0700) nobody else may put
// a name in.
#pragma once

#include <sys/types.h>

#include <string>

namespace data {

class OutputFolder {
 public:
  OutputFolder() = default;
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Walks `path` to the folder its last name lies in (links followed, a
  // dangling one too). False with error() when the folder cannot be reached,
  // when the path ends at a folder, or when a link on the way belongs to
  // another user than this one or root (refused() then).
  bool open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The last name, in the folder (no link: one was followed).
  const std::string& name() const { return name_; }
  // The folder's real path and the last name, for messages and checks.
  std::string target() const;
  // A name in the folder that leads there through the descriptor
  // (/proc/self/fd/N/name): for code that takes a path, and for the
  // interrupt handler that removes our files.
  std::string through(const std::string& name) const;
  // The permissions an output over `name()` gets: those of the file it
  // replaces when it is this user's own, else a new file's under the umask.
  mode_t outputMode() const { return outputModeOf(name_); }
  // The same for another name in the folder (a table's memo file).
  mode_t outputModeOf(const std::string& name) const;
  // Makes the renames and creations in the folder durable.
  void sync() const;

  // A new file of ours, "prefix" + six random characters + `suffix`, opened
  // read-write and locked (flock) for as long as it is open, so that no
  // other run takes it for one a killed run left; its name in `made`. -1
  // with errno set on failure.
  int createTemporary(const std::string& prefix, const std::string& suffix, std::string& made) const;
  // A new folder of ours (0700) beside the output, named as createTemporary
  // names and locked as it does; its descriptor, and its name in `made`. -1
  // on failure.
  int createPrivateFolder(const std::string& prefix, std::string& made) const;
  // Removes what a killed run of this user left in the folder: files and
  // folders named "prefix"... that are this user's, a few seconds old, and
  // locked by no running process.
  void sweepLeftovers(const std::string& prefix) const;

  bool refused() const { return refused_; }
  const std::string& error() const { return error_; }

 private:
  void close();
  int fd_ = -1;
  std::string name_;
  std::string error_;
  bool refused_ = false;
};

// The permissions a new file gets: read and write for all, less the umask.
mode_t newFileMode();

}  // namespace data
