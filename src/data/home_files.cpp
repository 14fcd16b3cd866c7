#include "home_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <strings.h>

#include "output_file.h"
#include "path_parts.h"
#include "platform/home.h"

namespace data {

const char* const kSettingsFileName = "QUILLV.ini";
const char* const kUndoStoreName = "_UNDO.DBF";
const char* const kPresortFileName = "PRESORT.PSL";
const char* const kDupIndexName = "_chkdup.idx";
const char* const kUserWordsName = "quillvu.dct";
const char* const kClipboardFileName = "Clipbrd.tmp";
const char* const kDesignerWorkFileName = "TempFile.tmp";

namespace {

struct HomeFile {
  const char* name;  // a table's stem ("_UNDO") when `table`
  bool table;
  const char* what;
};

// The undo store keeps a change being written under "_NEW" and a whole file
// it keeps under "_ALL" (see maintenance/undo_store.h).
const HomeFile kHomeFiles[] = {
    {kSettingsFileName, false, "the settings file"},
    {"_UNDO", true, "the undo store"},
    {"_UNDO_NEW", true, "the undo store"},
    {"_UNDO_ALL", true, "the undo store"},
    {kPresortFileName, false, "the presort file"},
    {kDupIndexName, false, "the duplicate check's index"},
    {kUserWordsName, false, "the speller's word list"},
    {kClipboardFileName, false, "the layout designer's clipboard"},
    {kDesignerWorkFileName, false, "a work file of the layout designer"},
};

const char* const kTableExtensions[] = {".dbf", ".cdx", ".fpt", ".dbt"};

bool sameFolder(const std::string& a, const std::string& b) {
  struct stat x {}, y {};
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && S_ISDIR(x.st_mode) && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

// The stem of `name` when its extension is a table file's; "" otherwise.
std::string tableStem(const std::string& name) {
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return {};
  for (const char* e : kTableExtensions)
    if (::strcasecmp(name.c_str() + dot, e) == 0) return name.substr(0, dot);
  return {};
}

// Whether `folder` holds a table (a .dbf, any case) of stem `stem`.
bool holdsTable(const std::string& folder, const std::string& stem) {
  DIR* entries = ::opendir(folder.c_str());
  if (!entries) return false;
  bool found = false;
  while (const dirent* e = ::readdir(entries)) {
    const std::string name = e->d_name;
    if (name.size() == stem.size() + 4 && ::strncasecmp(name.c_str(), stem.c_str(), stem.size()) == 0 &&
        ::strcasecmp(name.c_str() + stem.size(), ".dbf") == 0) {
      found = true;
      break;
    }
  }
  ::closedir(entries);
  return found;
}

// What `name` is among the files kept in a home folder; nullptr when none.
const char* homeFileNamed(const std::string& name) {
  const std::string stem = tableStem(name);
  for (const HomeFile& f : kHomeFiles)
    if (f.table ? (!stem.empty() && ::strcasecmp(stem.c_str(), f.name) == 0) : ::strcasecmp(name.c_str(), f.name) == 0)
      return f.what;
  return nullptr;
}

}  // namespace

std::string programFileInHome(const std::string& given) {
  const std::string path = resolvedOutputPath(given);
  const std::string folder = folderOf(path), name = nameOf(path);
  const std::string home = platform::homeFolder();
  if (!home.empty() && sameFolder(folder, home))
    if (const char* what = homeFileNamed(name)) return std::string(what) + " in the home " + home;
  // An address file of the home's address folder, with its index and memo
  // files (made or not yet); a new table's name is free.
  if (const std::string stem = tableStem(name); !stem.empty() && sameFolder(folder, platform::dataFolder()) &&
                                                holdsTable(folder, stem))
    return "an address file of the home, or one of its files: " + path;
  return {};
}

std::string programFileOfRunningCopy(const std::string& given) {
  const std::string path = resolvedOutputPath(given);
  const std::string folder = folderOf(path), name = nameOf(path);
  if (const char* what = homeFileNamed(name); what && homeOfRunningCopy(folder))
    return std::string(what) + " of a running copy of this program";
  if (::strcasecmp(nameOf(folder).c_str(), "SYSDATA") == 0 && homeOfRunningCopy(folderOf(folder)))
    return "a file of the system folder of a running copy of this program: " + path;
  return {};
}

}  // namespace data
