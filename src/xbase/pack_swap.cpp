#include "pack_swap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "error.h"
#include "file.h"

namespace xbase {

namespace {

// A pack's leftover is the table's own only when it is a plain file of the
// table's owner: a link, or a file another user put beside the table (in a
// shared folder), is no part of it and is neither taken nor removed.
bool leftByTheTablesOwner(const std::string& leftover, const std::string& table) {
  struct stat left {}, own {};
  if (::lstat(leftover.c_str(), &left) != 0 || !S_ISREG(left.st_mode)) return false;
  return ::stat(table.c_str(), &own) == 0 && left.st_uid == own.st_uid;
}

void removeIfOwn(const std::string& leftover, const std::string& table) {
  if (leftByTheTablesOwner(leftover, table)) std::remove(leftover.c_str());
}

}  // namespace

PackNames::PackNames(const std::string& tablePath)
    : table(tablePath),
      memo(companionPath(tablePath, ".fpt")),
      newTable(tablePath + ".packing"),
      newMemo(memo + ".packing"),
      packedTable(tablePath + ".packed") {}

void recoverInterruptedPack(const std::string& tablePath) {
  const PackNames names(tablePath);
  const bool committed = leftByTheTablesOwner(names.packedTable, tablePath);
  if (!committed && !leftByTheTablesOwner(names.newTable, tablePath) &&
      !leftByTheTablesOwner(names.newMemo, tablePath))
    return;
  File held;
  try {
    held = File(tablePath, File::Mode::Exclusive);  // a pack still running holds it
  } catch (const Error&) {
    return;
  }
  if (committed) {
    if (leftByTheTablesOwner(names.newMemo, tablePath) && std::rename(names.newMemo.c_str(), names.memo.c_str()) != 0)
      throw Error(names.memo, std::string("could not finish an interrupted pack: ") + std::strerror(errno));
    if (std::rename(names.packedTable.c_str(), tablePath.c_str()) != 0)
      throw Error(tablePath, std::string("could not finish an interrupted pack: ") + std::strerror(errno));
    syncFolderOf(tablePath);
  }
  removeIfOwn(names.newTable, tablePath);
  removeIfOwn(names.newMemo, tablePath);
}

void discardUnfinishedPack(const std::string& tablePath) {
  const PackNames names(tablePath);
  if (leftByTheTablesOwner(names.packedTable, tablePath)) return;
  removeIfOwn(names.newTable, tablePath);
  removeIfOwn(names.newMemo, tablePath);
}

}  // namespace xbase
