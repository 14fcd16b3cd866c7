// The files a command or a window reads, so that a file it is about to write
// (a CSV, a PDF, an exported table) is never one of them: writing a report
// over the address file it was made from loses every record. Files are
// compared as the file system sees them: the same device and inode where both
// exist, so a link or another spelling of the path is caught. A table counts
// with its index and memo files, found or not yet made, in any letter case, as
// the engine finds a table's companions without regard to case. The system
// folder counts whole: every layout file (.L, .E, .R) lives there under
// a name the layout tables hold, and any name in it may be one of them now or
// after the next layout is made, so nothing is written into it from outside.
#pragma once

#include <string>
#include <vector>

namespace data {

class FilesRead {
 public:
  // `role` names the file in messages: "the address file", "the filter file".
  void addTable(const std::string& path, const std::string& role);
  void addFile(const std::string& path, const std::string& role);
  // Every file in `folder`, made or not: "a file of " + role + folder.
  void addFolder(const std::string& folder, const std::string& role);
  void add(const FilesRead& other) { entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end()); }
  // The open tables of this process (the open address file, the layout
  // tables a window holds), as "the open file", and the system folder with
  // the layout files the windows read and write.
  static FilesRead openTables();
  // What a headless command reads: its address file, its filter file (when
  // given), the home's system tables and settings file, and the system
  // folder with its layout files.
  static FilesRead ofCommand(const std::string& addressFile, const std::string& filterFile = {});

  // "" when writing `output` leaves every file read as it is; else what it
  // is (links followed to the name really written): "the address file t1/messy.dbf", "the index of the address file t1/messy.dbf".
  std::string clash(const std::string& output) const;
  // As clash() for an output that is itself a table: it and the index and
  // memo files it would get.
  std::string tableClash(const std::string& output) const;
  // As clash(), and also a file this process has open (/proc/self/fd/N) or
  // another process holds locked (a running window's address file, its
  // index or memo file by a name in any letter case), and the settings file
  // of a running window on another home: what nothing may be written over.
  std::string outputClash(const std::string& output) const;
  std::string outputTableClash(const std::string& output) const;
  // For a command: throws platform::CommandFailure (exit code 2) with
  // outputRefusal() when outputClash() / outputTableClash() finds one.
  void refuse(const std::string& output) const;
  void refuseTable(const std::string& output) const;

 private:
  struct Entry {
    std::string path;
    std::string role;
    bool table = false;
    bool folder = false;
  };
  std::vector<Entry> entries_;
};

// What the user is told when `output` is refused for `clash` (from FilesRead).
std::string outputRefusal(const std::string& output, const std::string& clash);

}  // namespace data
