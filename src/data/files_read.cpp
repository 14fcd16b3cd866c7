#include "files_read.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <string_view>

#include "home_files.h"
#include "open_tables.h"
#include "output_file.h"
#include "settings.h"
#include "system_files.h"
#include "platform/command_line.h"
#include "platform/home.h"
#include "xbase/file.h"

namespace data {

namespace {

struct Id {
  dev_t device = 0;
  ino_t inode = 0;
};

// The file's identity after links; false when there is none.
bool idOf(const std::string& path, Id& id) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

bool sameExisting(const std::string& a, const std::string& b) {
  Id x, y;
  return idOf(a, x) && idOf(b, y) && x.device == y.device && x.inode == y.inode;
}

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool sameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

constexpr std::string_view kWorkSuffixes[] = {".packed", ".packing", ".new"};

struct Member {
  const char* extension;  // "" for the table itself
  const char* what;       // how a message names it
};
constexpr Member kMembers[] = {{"", ""}, {".cdx", "the index of "}, {".fpt", "the memo file of "}, {".dbt", "the memo file of "}};

// Whether `output` is the member `m` of `table`: the file found for it, or
// its name in the table's folder in any case (also before it is made).
bool isMember(const std::string& output, const std::string& table, const Member& m) {
  const std::string name = *m.extension ? xbase::replaceExtension(table, m.extension) : table;
  if (sameExisting(output, *m.extension ? xbase::companionPath(table, m.extension) : table)) return true;
  return sameExisting(folderOf(output), folderOf(table)) && sameNoCase(fileNameOf(output), fileNameOf(name));
}

}  // namespace

void FilesRead::addTable(const std::string& path, const std::string& role) {
  if (!path.empty()) entries_.push_back({path, role, true});
}

void FilesRead::addFile(const std::string& path, const std::string& role) {
  if (!path.empty()) entries_.push_back({path, role, false});
}

void FilesRead::addFolder(const std::string& folder, const std::string& role) {
  if (!folder.empty()) entries_.push_back({folder, role, false, true});
}

FilesRead FilesRead::openTables() {
  FilesRead files;
  for (const std::string& path : openTablePaths()) files.addTable(path, "the open file");
  files.addFolder(platform::sysdataFolder(), "the system folder");
  return files;
}

FilesRead FilesRead::ofCommand(const std::string& addressFile, const std::string& filterFile) {
  FilesRead files;
  files.addTable(addressFile, "the address file");
  files.addFile(filterFile, "the filter file");
  for (const SystemTable* t : {&letterTable(), &reportTable(), &envelopeTable(), &labelTable(), &templateTable(),
                               &stateTable()})
    files.addTable(platform::pathNoCase(platform::sysdataFolder(), t->fileName), "the system table");
  files.addFile(settingsPath(), "the settings file");
  files.addFile(fieldsListPath(), "the field list");
  files.addFolder(platform::sysdataFolder(), "the system folder");
  return files;
}

std::string FilesRead::clash(const std::string& given) const {
  if (given.empty()) return {};
  // A link (dangling too) is judged by the name it leads to.
  const std::string output = resolvedOutputPath(given);
  for (const Entry& e : entries_) {
    const std::string named = e.role + " " + e.path;
    if (e.folder) {
      // A link elsewhere to a file in the folder counts too.
      std::error_code ec;
      const std::string resolved = std::filesystem::weakly_canonical(output, ec).string();
      if (sameExisting(folderOf(output), e.path) || (!ec && sameExisting(folderOf(resolved), e.path)))
        return "a file of " + named;
      continue;
    }
    if (!e.table) {
      // By name as well: a file not made yet (the settings) is still the program's.
      if (sameExisting(output, e.path) ||
          (sameExisting(folderOf(output), folderOf(e.path)) && sameNoCase(fileNameOf(output), fileNameOf(e.path))))
        return named;
      continue;
    }
    for (const Member& m : kMembers)
      if (isMember(output, e.path, m)) return std::string(m.what) + named;
  }
  return {};
}

std::string FilesRead::tableClash(const std::string& output) const {
  std::string found = clash(output);
  for (const Member& m : kMembers) {
    if (!found.empty()) break;
    if (*m.extension) found = clash(xbase::companionPath(output, m.extension));
  }
  return found;
}

std::string FilesRead::outputClash(const std::string& output) const {
  if (std::string found = placedByAnother(output); !found.empty()) return found;
  // The names a table's own work goes under beside it (a pack's new table
  // and memo, an index being rewritten): the next open takes such a file
  // for the table's, so an output there is the table's as well.
  const std::string target = resolvedOutputPath(output);
  for (const std::string_view suffix : kWorkSuffixes)
    if (target.size() > suffix.size() && sameNoCase(target.substr(target.size() - suffix.size()), std::string(suffix)))
      if (std::string found = outputClash(target.substr(0, target.size() - suffix.size())); !found.empty())
        return "a work file of " + found;
  if (std::string found = clash(output); !found.empty()) return found;
  if (std::string found = programFileInHome(output); !found.empty()) return found;
  const std::string resolved = resolvedOutputPath(output);
  for (const std::string& name : tableFileSpellings(resolved)) {
    if (std::string found = heldHere(name); !found.empty()) return found;
    if (std::string found = heldElsewhere(name); !found.empty()) return found;
  }
  return programFileOfRunningCopy(resolved);
}

std::string FilesRead::outputTableClash(const std::string& output) const {
  std::string found = outputClash(output);
  for (const Member& m : kMembers) {
    if (!found.empty()) break;
    if (*m.extension) found = outputClash(xbase::companionPath(output, m.extension));
  }
  return found;
}

void FilesRead::refuse(const std::string& output) const {
  if (const std::string found = outputClash(output); !found.empty())
    throw platform::CommandFailure{outputRefusal(output, found)};
}

void FilesRead::refuseTable(const std::string& output) const {
  if (const std::string found = outputTableClash(output); !found.empty())
    throw platform::CommandFailure{outputRefusal(output, found)};
}

std::string outputRefusal(const std::string& output, const std::string& clash) {
  return "Cannot write " + output + ": it is " + clash + ". Choose another file; nothing was written.";
}

}  // namespace data
