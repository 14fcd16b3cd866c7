/*
 * Describes the tables delivered with the program, builds each one from its CSV source, finds the
 * folder holding the built tables, and copies any that are missing into the home's SYSDATA. Each
 * DeliveredTable gives a CSV source, a DBF name, a field layout and one index tag with its
 * expression. buildDeliveredTable matches the CSV header to that layout, appends the rows, and
 * then adds the tag. prepareHome looks for sources through deliveredFolder and copies each table
 * the home lacks under temporary ".new" names, then renames them.
 */
#include "delivered_data.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/csv_reader.h"
#include "platform/home.h"
#include "platform/program_folder.h"
#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/index_set.h"
#include "xbase/table.h"

namespace data {

const std::vector<DeliveredTable>& deliveredTables() {
  // Built once, on the first call. The first entry's file (LBLTPL.DBF) is the one
  // deliveredFolderBeside looks for to recognise a folder, so the order of entries matters.
  static const std::vector<DeliveredTable> tables = {
      {"lbltpl.csv",
       "LBLTPL.DBF",
       {{"DESCRIPT", 'C', 60, 0},  {"PRINTER", 'C', 2, 0},    {"LBLHEIGHT", 'N', 6, 3},  {"LBLWIDTH", 'N', 6, 3},
        {"NBRACROSS", 'N', 2, 0},  {"NBRDOWN", 'N', 2, 0},    {"TOPMARG", 'N', 6, 3},    {"LEFTMARG", 'N', 6, 3},
        {"HORIZPITCH", 'N', 6, 3}, {"VERTPITCH", 'N', 6, 3},  {"SHEETWIDTH", 'N', 6, 3}, {"SHEETDEPTH", 'N', 6, 3},
        {"PAPERSIZE", 'C', 5, 0},  {"LBLSHAPE", 'C', 2, 0},   {"MANUFAC", 'C', 10, 0},   {"PRODTYPE", 'C', 25, 0},
        {"MIDEXTRAX", 'N', 6, 3},  {"MIDEXTRAY", 'N', 6, 3},  {"ART", 'C', 12, 0}},
       "DESCRIPT",
       "UPPER(descript)"},
      {"csz.csv",
       "CSZ.DBF",
       {{"NAME", 'C', 20, 0}, {"STATE", 'C', 4, 0}, {"LOW_ZIP", 'C', 10, 0}, {"HIGH_ZIP", 'C', 10, 0}},
       "STATE",
       "UPPER(state)"},
      // Publication 28's tables, read by "Standardize Addresses".
      {"usps_states.csv", "P28STATE.DBF", {{"NAME", 'C', 40, 0}, {"CODE", 'C', 2, 0}}, "NAME", "UPPER(name)"},
      {"usps_suffixes.csv",
       "P28SUFFX.DBF",
       {{"PRIMARY", 'C', 12, 0}, {"VARIANT", 'C', 12, 0}, {"STANDARD", 'C', 4, 0}},
       "VARIANT",
       "UPPER(variant)"},
      {"usps_units.csv", "P28UNITS.DBF", {{"NAME", 'C', 12, 0}, {"ABBREV", 'C', 4, 0}, {"RANGE", 'L', 1, 0}}, "NAME",
       "UPPER(name)"},
      {"usps_directionals.csv", "P28DIRS.DBF", {{"WORD", 'C', 10, 0}, {"ABBREV", 'C', 2, 0}}, "WORD", "UPPER(word)"},
  };
  return tables;
}

void buildDeliveredTable(const DeliveredTable& t, const std::string& csvPath, const std::string& dbfPath) {
  // The fclose deleter closes the CSV on every way out, including the throws below.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(csvPath.c_str(), "rb"), std::fclose);
  if (!in) throw xbase::Error(csvPath, "cannot open the file");
  // Removes any CDX left beside the target before the table is recreated. If there is none, remove
  // simply fails, and that result is ignored.
  std::remove(xbase::companionPath(dbfPath, ".cdx").c_str());
  xbase::Table::create(dbfPath, t.fields);
  auto table = xbase::Table::open(dbfPath);
  platform::CsvReader reader(in.get());
  std::vector<std::string> header, values;
  // Lines before the header that begin with "#" name the table's source.
  do {
    // Skips "#" lines. If the lines run out before a header is found, the file counts as empty.
    if (!reader.next(header)) throw xbase::Error(csvPath, "the file is empty");
  } while (!header.empty() && !header[0].empty() && header[0][0] == '#');
  // columns[c] is the field index for CSV column c, so the header may list fields in any order. A
  // header name the layout lacks is an error.
  std::vector<int> columns;
  for (const std::string& name : header) {
    int i = table->fieldIndex(name);
    if (i < 0) throw xbase::Error(csvPath, "no field " + name + " in " + t.fileName);
    columns.push_back(i);
  }
  while (reader.next(values)) {
    // A blank line reads as a single empty value and is skipped rather than stored as a blank
    // record.
    if (values.size() == 1 && values[0].empty()) continue;
    xbase::Record r = table->blankRecord();
    try {
      // Values past the header's width are ignored. In a short row, e.g. 2 values under a 3-name
      // header, the remaining fields stay as blankRecord left them.
      for (std::size_t c = 0; c < columns.size() && c < values.size(); ++c) r.setText(columns[c], values[c]);
    } catch (const xbase::Error& e) {
      // Rethrows with the CSV path and the reader's line number, so the message points at the bad
      // value.
      throw xbase::Error(csvPath, "line " + std::to_string(reader.line()) + ": " + e.what());
    }
    table->append(r);
  }
  // The tag is built once, after every row is in.
  table->indexes().createTag(t.tagName, t.tagExpression);
}

std::string deliveredFolder() {
  if (const char* env = std::getenv("QUILLVANE_DELIVERED"); env && *env) {
    std::string s = env;
    // Adds a trailing slash when it is missing: "/opt/x" becomes "/opt/x/".
    return s.back() == '/' ? s : s + "/";
  }
  if (std::string beside = deliveredFolderBeside(platform::executableFolder()); !beside.empty()) return beside;
  return QV_DELIVERED_DIR "/";
}

std::string deliveredFolderBeside(const std::string& programFolder) {
  if (programFolder.empty()) return {};
  // Tries the installed location first, then the build-folder one. The first folder holding the
  // first table's file wins.
  for (const char* relative : {QV_DELIVERED_FROM_PROGRAM, "../../SYSDATA"}) {
    const std::string folder =
        std::filesystem::path(programFolder + "/" + relative + "/").lexically_normal().string();
    if (xbase::fileExists(platform::pathNoCase(folder, deliveredTables().front().fileName))) return folder;
  }
  return {};
}

namespace {

// A copy made afresh under `to` (see xbase::createFreshFile), with the
// permissions any new table gets: the copy honours the umask, whatever the
// delivered file's own are.
bool copyFresh(const std::string& from, const std::string& to) {
  try {
    xbase::File in(from, xbase::File::Mode::SharedReadOnly);
    xbase::File out(to, xbase::File::Mode::CreateFresh);
    std::string buffer(1 << 16, '\0');
    const uint64_t size = in.size();
    for (uint64_t at = 0; at < size;) {
      // The min clamps the last read to the bytes that remain. A read of 0 ends the loop early.
      const std::size_t n = in.readAt(at, buffer.data(), std::size_t(std::min<uint64_t>(buffer.size(), size - at)));
      if (n == 0) break;
      out.writeAt(at, buffer.data(), n);
      at += n;
    }
    return true;
  } catch (const xbase::Error&) {
    return false;
  }
}

}  // namespace

std::vector<std::string> prepareHome() {
  namespace fs = std::filesystem;
  // One error_code is shared by all the calls below. Failures to create the folders are not
  // reported here.
  std::error_code ec;
  platform::makeHomeFolder();
  fs::create_directories(platform::dataFolder(), ec);
  fs::create_directories(platform::sysdataFolder(), ec);
  std::vector<std::string> copied;
  for (const DeliveredTable& t : deliveredTables()) {
    std::string target = platform::pathNoCase(platform::sysdataFolder(), t.fileName);
    // A table already in SYSDATA is never overwritten.
    if (xbase::fileExists(target)) continue;
    std::string source = platform::pathNoCase(deliveredFolder(), t.fileName);
    std::string sourceIndex = xbase::companionPath(source, ".cdx");
    // A table with no delivered source is skipped silently.
    if (!xbase::fileExists(source)) continue;
    // Copied under other names and renamed once whole, the table last: a
    // copy cut short (a full disk) leaves no table that would never open,
    // and the next start copies it again.
    std::vector<std::pair<std::string, std::string>> files;
    // The index goes first in the list, so it is renamed into place before the table is.
    if (xbase::fileExists(sourceIndex)) files.emplace_back(sourceIndex, xbase::companionPath(target, ".cdx"));
    files.emplace_back(source, target);
    bool whole = true;
    // Short-circuits: once one copy fails, the rest are not attempted.
    for (const auto& [from, to] : files) whole = whole && copyFresh(from, to + ".new");
    for (const auto& [from, to] : files) {
      // Renames only while every earlier step has succeeded. Each leftover ".new" is then removed,
      // whether or not its rename happened.
      if (whole) fs::rename(to + ".new", to, ec);
      whole = whole && !ec;
      fs::remove(to + ".new", ec);
    }
    // Only tables whose files were all copied and renamed are reported.
    if (whole) copied.push_back(t.fileName);
  }
  return copied;
}

}  // namespace data
