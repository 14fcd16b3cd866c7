#include "pack_swap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "error.h"
#include "dbf_header.h"
#include "field_codec.h"
#include "file.h"
#include "memo_file.h"
#include "whole_files.h"

namespace xbase {

namespace {

// The header of a table file; nothing when it has none that reads.
std::optional<DbfHeader> headerOf(const std::string& path) {
  std::FILE* in = openRegularStream(path);
  if (!in) return std::nullopt;
  // A header is at most 65,535 bytes long (its length is 16 bits).
  std::string bytes(65536, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
  std::fclose(in);
  try {
    return parseDbfHeader(path, bytes);
  } catch (const Error&) {
    return std::nullopt;
  }
}

// Whether two records hold the same values, memo pointers aside (a pack
// writes the memos anew, so theirs move).
bool sameValues(const std::string& a, const std::string& b, const std::vector<FieldDef>& fields) {
  for (const FieldDef& f : fields)
    if (!f.isMemo() && a.compare(f.offset, f.width, b, f.offset, f.width) != 0) return false;
  return true;
}

bool sameMemoPointers(const std::string& a, const std::string& b, const std::vector<FieldDef>& fields) {
  for (const FieldDef& f : fields)
    if (f.isMemo() && a.compare(f.offset, f.width, b, f.offset, f.width) != 0) return false;
  return true;
}

struct PackedCopy {
  bool isCopy = false;       // the same fields, exactly the table's records not marked deleted, in order
  bool hasMemos = false;     // the table has memo fields
  bool memosMoved = false;   // some record's memo pointer differs from the table's
};

// A packed table stands in for the table only when it is one: a table of
// the same fields holding exactly the table's records not marked deleted, in
// their order. Anything else at that name (a file another program, or a
// copy of another list, put there) is left alone and the table kept.
PackedCopy packedFromTable(const std::string& packed, const std::string& table) {
  PackedCopy out;
  const std::optional<DbfHeader> p = headerOf(packed), t = headerOf(table);
  if (!p || !t || p->version != t->version || p->recordLength != t->recordLength ||
      p->fields.size() != t->fields.size() || p->recordCount > t->recordCount)
    return out;
  for (std::size_t i = 0; i < p->fields.size(); ++i) {
    const FieldDef &a = p->fields[i], &b = t->fields[i];
    if (a.name != b.name || a.type != b.type || a.width != b.width || a.decimals != b.decimals) return out;
    out.hasMemos = out.hasMemos || a.isMemo();
  }
  struct Closer {
    void operator()(std::FILE* f) const {
      if (f) std::fclose(f);
    }
  };
  std::unique_ptr<std::FILE, Closer> in(openRegularStream(packed)), own(openRegularStream(table));
  if (!in || !own || std::fseek(in.get(), long(p->headerLength), SEEK_SET) != 0 ||
      std::fseek(own.get(), long(t->headerLength), SEEK_SET) != 0)
    return out;
  std::string kept(p->recordLength, '\0'), ours(t->recordLength, '\0');
  uint32_t matched = 0;
  for (uint32_t r = 0; r < t->recordCount; ++r) {
    if (std::fread(ours.data(), 1, ours.size(), own.get()) != ours.size()) return out;
    if (ours[0] == '*') continue;
    if (matched == p->recordCount || std::fread(kept.data(), 1, kept.size(), in.get()) != kept.size() ||
        !sameValues(kept, ours, p->fields))
      return out;
    out.memosMoved = out.memosMoved || !sameMemoPointers(kept, ours, p->fields);
    ++matched;
  }
  out.isCopy = matched == p->recordCount;
  return out;
}

// Whether every memo the records of `table` not marked deleted point to
// reads whole from the memo file `memo`: a table's own memo file does, while
// the memo file a pack wrote anew has its memos elsewhere, and a table's
// pointers into it lead past its end or into the middle of other memos.
bool memosReadFrom(const std::string& table, const std::string& memo) {
  const std::optional<DbfHeader> t = headerOf(table);
  if (!t) return false;
  std::unique_ptr<MemoFile> memos;
  try {
    memos = openMemoFile(memo, t->memoKind(), File::Mode::SharedReadOnly);
  } catch (const Error&) {
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(openRegularStream(table), &std::fclose);
  if (!in || std::fseek(in.get(), long(t->headerLength), SEEK_SET) != 0) return false;
  std::string record(t->recordLength, '\0');
  for (uint32_t r = 0; r < t->recordCount; ++r) {
    if (std::fread(record.data(), 1, record.size(), in.get()) != record.size()) return false;
    if (record[0] == '*') continue;
    for (const FieldDef& f : t->fields) {
      if (!f.isMemo()) continue;
      try {
        memos->read(fieldMemoBlock(record.data(), f));
      } catch (const Error&) {
        return false;
      }
    }
  }
  return true;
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

bool recoverInterruptedPack(const std::string& tablePath) {
  const PackNames names(tablePath);
  const bool packedHere = leftByTheTablesOwner(names.packedTable, tablePath);
  if (!packedHere && !leftByTheTablesOwner(names.newTable, tablePath) &&
      !leftByTheTablesOwner(names.newMemo, tablePath))
    return false;
  File held;
  try {
    held = File(tablePath, File::Mode::Exclusive);  // a pack still running holds it
  } catch (const Error&) {
    return false;
  }
  const PackedCopy copy = packedHere ? packedFromTable(names.packedTable, tablePath) : PackedCopy{};
  // The packed table must go forward only once the new memo file holds the
  // memo's name: the table's memo pointers then lead nowhere. Before that
  // (the new memo still under its work name, or a table without memos) the
  // table and its memo are whole, and the pack is undone: its deleted
  // records stay, for an undo that may still want them. A copy of the
  // table's undeleted records put at that name by hand, its memo pointers
  // the table's own, is no pack gone half way either.
  // The memo file is checked too, since a work file can go missing (tidied
  // away, left out of a copy): the pack went forward only if the table's
  // memos no longer read from it and the packed table's do.
  const bool goForward = copy.isCopy && copy.hasMemos && copy.memosMoved &&
                         !leftByTheTablesOwner(names.newMemo, tablePath) && !memosReadFrom(tablePath, names.memo) &&
                         memosReadFrom(names.packedTable, names.memo);
  if (goForward) {
    if (std::rename(names.packedTable.c_str(), tablePath.c_str()) != 0)
      throw Error(tablePath, std::string("could not finish an interrupted pack: ") + std::strerror(errno));
    syncFolderOf(tablePath);
    return true;
  }
  // What the table already holds record for record goes, when the table
  // reads whole without it; anything else at that name is not ours to remove.
  if (copy.isCopy && (!copy.hasMemos || memosReadFrom(tablePath, names.memo)))
    std::remove(names.packedTable.c_str());
  removeIfOwn(names.newTable, tablePath);
  removeIfOwn(names.newMemo, tablePath);
  return false;
}

void discardUnfinishedPack(const std::string& tablePath) {
  const PackNames names(tablePath);
  if (leftByTheTablesOwner(names.packedTable, tablePath)) return;
  removeIfOwn(names.newTable, tablePath);
  removeIfOwn(names.newMemo, tablePath);
}

}  // namespace xbase
