#include "address_file.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <utility>

#include <sys/stat.h>

#include "home_links.h"
#include "platform/home.h"
#include "platform/prompts.h"
#include "xbase/error.h"
#include "xbase/index_set.h"

namespace data {

namespace {

const char* kUnableToCreateIndexes = "Unable to create index files";

}  // namespace

namespace {

// What was at the names a creation writes before it began. A failed
// creation removes only what it made itself: a folder, or another program's
// file, that took one of the names stays as it was.
struct NamesBefore {
  explicit NamesBefore(const std::string& path)
      : table(path), memo(xbase::companionPath(path, ".fpt")), index(xbase::companionPath(path, ".cdx")),
        tableTaken(taken(table)), memoTaken(taken(memo)), indexTaken(taken(index)) {}
  static bool taken(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0;
  }
  std::string table, memo, index;
  bool tableTaken, memoTaken, indexTaken;
};

// Removes what a failed creation left, so that the next try (the next first
// start) finds no half-made file that can never be opened. Once the table
// was written, it and its memo file are this creation's own, whatever stood
// at their names before.
void removeCreated(const NamesBefore& before, bool tableWritten) {
  const std::pair<const std::string*, bool> names[] = {{&before.table, before.tableTaken && !tableWritten},
                                                       {&before.memo, before.memoTaken && !tableWritten},
                                                       {&before.index, before.indexTaken}};
  for (const auto& [name, taken] : names)
    if (!taken && xbase::fileExists(*name)) std::remove(name->c_str());
}

}  // namespace

bool createAddressFile(const std::string& path, const FieldWidths& widths) {
  auto& prompts = platform::prompts();
  std::vector<xbase::FieldSpec> specs;
  for (std::size_t i = 0; i < kAddressFields.size(); ++i)
    specs.push_back({kAddressFields[i].name, kAddressFields[i].type, widths.widths[i], 0});
  try {
    (void)xbase::makeFoxProHeader(specs);  // the engine accepts the structure
  } catch (const xbase::Error&) {
    prompts.info("Create failed");
    return false;
  }
  const NamesBefore before(path);
  if (before.tableTaken && !xbase::fileExists(path)) {
    // A folder, a link to nowhere or a device holds the name.
    prompts.info("File creation failed");
    return false;
  }
  try {
    xbase::Table::create(path, specs);
  } catch (const xbase::Error&) {
    removeCreated(before, false);
    prompts.info("File creation failed");
    return false;
  }
  if (!xbase::fileExists(path)) {
    prompts.info("File creation failed");
    return false;
  }
  xbase::Environment env;
  DataSet create(env);
  create.declare(DataSet::addressRecordView());
  if (!create.openTableFile(path)) {
    removeCreated(before, true);
    prompts.info("File creation failed");
    return false;
  }
  if (!buildAddressIndexes(create.table())) {
    create.close();
    removeCreated(before, true);
    prompts.info("File creation failed");
    return false;
  }
  create.close();
  return true;
}

bool buildAddressIndexes(xbase::Table& table, xbase::Progress* progress) {
  try {
    // The 26 tags are written into a new index file that replaces the old
    // one only when complete: an interruption leaves the old index whole
    // (and known to be out of step when it was), never a file with some tags.
    xbase::IndexSet& indexes = table.indexes();
    std::vector<xbase::TagSpec> tags;
    for (const TagDef& tag : kAddressTags) tags.push_back({tag.name, tag.expression});
    if (!indexes.writeProduction(tags, progress)) throw xbase::Error("cancelled");
  } catch (const xbase::Error&) {
    platform::prompts().info(kUnableToCreateIndexes);
    return false;
  }
  return true;
}

bool hasAddressFields(const xbase::Table& table) {
  for (const AddressFieldDef& f : kAddressFields)
    if (table.fieldIndex(f.name) < 0) return false;
  return true;
}

std::vector<std::string> missingAddressTags(const xbase::Table& table) {
  std::vector<std::string> missing;
  if (!hasAddressFields(table)) return missing;
  for (const TagDef& tag : kAddressTags)
    if (table.indexes().orderNumber(tag.name) == 0) missing.push_back(tag.name);
  return missing;
}

std::vector<xbase::TagSpec> addressIndexTags(xbase::Table& table) {
  std::vector<xbase::TagSpec> tags;
  for (const TagDef& tag : kAddressTags) tags.push_back({tag.name, tag.expression});
  for (xbase::TagSpec& own : table.indexes().productionTags()) {
    bool known = false;
    for (const TagDef& tag : kAddressTags) known |= own.name == tag.name;
    if (!known) tags.push_back(std::move(own));
  }
  return tags;
}

bool checkValidIndex(const xbase::Table& table) {
  // An index that no longer matches the records (the table lost records it
  // had indexed, or an index write was cut short) is as unusable as a
  // missing one: writing through it would index records twice.
  if (table.indexOutOfStep()) return false;
  for (const char* name : kValidIndexOrder)
    if (table.indexes().orderNumber(name) == 0) return false;
  return true;
}

std::string writeIndexLeftOutOfStep(const std::string& path) {
  std::unique_ptr<xbase::Table> table;
  try {
    // A file in use elsewhere, or one this user may not write, is read as it is.
    if (::access(path.c_str(), W_OK) != 0) return {};
    table = xbase::Table::open(path, xbase::OpenMode::Exclusive);
    if (!table->indexOutOfStep() || table->countRepaired() || table->readOnly()) return {};
    if (!table->indexes().reindex()) return {};
  } catch (const xbase::Error&) {
    return {};
  }
  return "the index of " + path + " was out of step with its records (a run was cut short) and was written anew";
}

namespace {

// Whether the user may write the file. The superuser passes every access
// check, so for it the mode bits say: a file no one may write (chmod 444)
// is read-only for it too, as the user who made it so meant.
bool mayWrite(const std::string& path) {
  if (::access(path.c_str(), W_OK) != 0) return false;
  if (::geteuid() != 0) return true;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

bool openAddressFile(DataSet& dataSet, const std::string& path, bool& indexValid) {
  indexValid = false;
  if (dataSet.fields().empty()) dataSet.declare(DataSet::addressRecordView());
  if (const std::string links = addressFileLinkProblem(path); !links.empty()) {
    platform::prompts().info("Unable to open " + path + "\r\n\r\n" + links);
    return false;
  }
  // A file the user may read but not write is still worth seeing: it is
  // opened for viewing (shared, read-only), with a message that says so.
  const bool viewOnly = xbase::fileExists(path) && ::access(path.c_str(), R_OK) == 0 && !mayWrite(path);
  if (!viewOnly && dataSet.openTableFile(path)) {
    indexValid = checkValidIndex(dataSet.table());
    return true;
  }
  if (viewOnly && dataSet.openTableFile(path, xbase::OpenMode::SharedReadOnly)) {
    indexValid = checkValidIndex(dataSet.table());
    platform::prompts().info("The file " + path + " is read-only.\r\n\r\nIt is open for viewing; nothing in it can be changed.");
    return true;
  }
  platform::prompts().info("Unable to open " + path + "\r\n\r\n * May not be a Quillvane file.\r\n * May be in use by another program or user");
  return false;
}

std::string defaultNewFileName(const std::string& dataFolder) {
  char name[16];
  for (int i = 1; i <= 9999; ++i) {
    std::snprintf(name, sizeof name, "ADD%04d", i);
    if (!xbase::fileExists(platform::pathNoCase(dataFolder, std::string(name) + ".DBF"))) return name;
  }
  return "ADD0001";
}

bool isValidNewName(const std::string& name) {
  if (name.empty()) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string databasePath(const DataSet& dataSet) { return platform::folderOf(dataSet.path()); }

}  // namespace data
