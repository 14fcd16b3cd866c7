#include "pack_swap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "error.h"
#include "file.h"

namespace xbase {

PackNames::PackNames(const std::string& tablePath)
    : table(tablePath),
      memo(companionPath(tablePath, ".fpt")),
      newTable(tablePath + ".packing"),
      newMemo(memo + ".packing"),
      packedTable(tablePath + ".packed") {}

void recoverInterruptedPack(const std::string& tablePath) {
  const PackNames names(tablePath);
  const bool committed = fileExists(names.packedTable);
  if (!committed && !fileExists(names.newTable) && !fileExists(names.newMemo)) return;
  File held;
  try {
    held = File(tablePath, File::Mode::Exclusive);  // a pack still running holds it
  } catch (const Error&) {
    return;
  }
  if (committed) {
    if (fileExists(names.newMemo) && std::rename(names.newMemo.c_str(), names.memo.c_str()) != 0)
      throw Error(names.memo, std::string("could not finish an interrupted pack: ") + std::strerror(errno));
    if (std::rename(names.packedTable.c_str(), tablePath.c_str()) != 0)
      throw Error(tablePath, std::string("could not finish an interrupted pack: ") + std::strerror(errno));
    syncFolderOf(tablePath);
  }
  std::remove(names.newTable.c_str());
  std::remove(names.newMemo.c_str());
}

void discardUnfinishedPack(const std::string& tablePath) {
  const PackNames names(tablePath);
  if (fileExists(names.packedTable)) return;
  std::remove(names.newTable.c_str());
  std::remove(names.newMemo.c_str());
}

}  // namespace xbase
