#include "copy_out.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "dbf_import.h"
#include "data/files_read.h"
#include "data/output_file.h"
#include "data/output_folder.h"
#include "data/path_parts.h"
#include "file_text.h"
#include "vcard.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "xbase/file.h"

namespace tools {

const char* const kTextExportFields[20] = {"PREFIX", "FNAME",   "MIDDLE", "LNAME", "TITLE",   "ORG",   "STREET",
                                           "STREET2", "CITY",   "STATE",  "ZIP",   "COUNTRY", "PHONE", "PHONE2",
                                           "EMAIL",  "FAX",     "DATE",   "USER1", "USER2",   "CODES"};

const char* const kTextExportHeadings[20] = {
    "Prefix",          "First Name", "Middle",  "Last Name", "Job Title", "Organization", "Address 1",
    "Address 2",       "City",       "State",   "Zip/Postal Code", "Country", "Phone 1", "Phone 2",
    "Email",           "Fax",        "Date",    "Comment 1", "Comment 2", "Codes"};

namespace {

// The 20 fields the DBF copy fills, by name.
const char* const kDbfCopyFields[20] = {"PREFIX", "FNAME", "MIDDLE", "LNAME", "TITLE",   "ORG",   "STREET",
                                        "STREET2", "CITY", "STATE",  "ZIP",   "COUNTRY", "PHONE", "PHONE2",
                                        "EMAIL",  "FAX",   "DATE",   "CODES", "USER1",   "USER2"};

// Opens `path` by the output rule, checked against the tables open here
// (the address file copied from); false with `counts` saying why.
bool opened(data::OutputFile& out, const std::string& path, CopyCounts& counts) {
  if (out.open(path, data::FilesRead::openTables())) return true;
  counts.failed = true;
  counts.refused = out.refused();
  counts.error = out.error();
  return false;
}

// A table written in a folder of ours (mode 0700) made beside the target,
// with the memo file its name gives it; put in place by renaming both out of
// it, and removed with it unless put in place. Everything is done through
// the descriptors of the target's folder and of ours: nobody else can put a
// name in ours, and a folder or link swapped on the path after the target
// was checked is not followed.
class MadeTable {
 public:
  explicit MadeTable(std::string given) : given_(std::move(given)) {}
  ~MadeTable() {
    if (ours_ < 0) return;
    ::unlinkat(ours_, memoName().c_str(), 0);
    ::unlinkat(ours_, tableName().c_str(), 0);
    ::close(ours_);
    ::unlinkat(folder_.fd(), oursName_.c_str(), AT_REMOVEDIR);
  }
  const std::string& path() const { return path_; }
  // `message` naming the target where it names a file of ours.
  std::string named(std::string message) const {
    if (path_.empty()) return message;
    const std::string target = folder_.target();
    for (const auto& [ours, theirs] : {std::pair{path_, target}, std::pair{memo(), xbase::companionPath(target, ".fpt")}})
      for (auto at = message.find(ours); at != std::string::npos; at = message.find(ours, at + theirs.size()))
        message.replace(at, ours.size(), theirs);
    return message;
  }
  void create() {
    if (!folder_.open(given_)) throw xbase::Error(given_, folder_.error());
    const std::string checked = data::resolvedOutputPath(given_);
    if (folder_.target() != checked)
      throw xbase::Error(given_, "the folders on its way changed while it was being checked");
    // An interrupted export leaves nothing behind: our folder and the files
    // to be made in it are registered as they are made.
    folder_.sweepLeftovers(data::kTemporaryPrefix);
    const data::InterruptsHeld held;
    ours_ = folder_.createPrivateFolder(data::kTemporaryPrefix, oursName_);
    if (ours_ < 0) throw xbase::Error(given_, std::strerror(errno));
    pendingFolder_.emplace(folder_.through(oursName_));
    path_ = "/proc/self/fd/" + std::to_string(ours_) + "/" + tableName();
    pendingTable_.emplace(path_);
    pendingMemo_.emplace(memo());
  }
  // Makes both files durable, then renames the memo file and the table over
  // the target's; an index of the target's name, which described the table
  // replaced, goes.
  void putInPlace() {
    const std::string target = folder_.target();
    const std::string memoTarget = data::nameOf(xbase::companionPath(target, ".fpt"));
    struct stat st {};
    const bool hasMemo = ::fstatat(ours_, memoName().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // The permissions any output gets: those of the file replaced when it is
    // the user's own, else a new file's under the umask (ours were made
    // private). Set on the descriptor: no name is looked up again.
    for (const auto& [ours, theirs] : {std::pair{memoName(), memoTarget}, std::pair{tableName(), folder_.name()}}) {
      if (ours == memoName() && !hasMemo) continue;
      const int fd = ::openat(ours_, ours.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      const bool synced = fd >= 0 && ::fsync(fd) == 0 && ::fchmod(fd, folder_.outputModeOf(theirs)) == 0;
      const int err = errno;
      if (fd >= 0) ::close(fd);
      if (!synced) throw xbase::Error(target, "write failed: " + std::string(std::strerror(err)));
    }
    // The memo goes first, exchanged with the target's own when it has one,
    // so that a table that then cannot take its place (a file of another
    // user in a shared folder) takes the memo back out and leaves the
    // target's files as they were, with none of ours beside them.
    bool memoExchanged = false, memoMoved = false;
    if (hasMemo) {
      const bool exchanged =
          ::renameat2(ours_, memoName().c_str(), folder_.fd(), memoTarget.c_str(), RENAME_EXCHANGE) == 0;
      const int why = exchanged ? 0 : errno;
      // No memo there yet (it can go back out), or a file system that cannot
      // exchange (NFS): a plain rename, as files are replaced elsewhere.
      if (exchanged)
        memoExchanged = true;
      else if ((why == ENOENT || why == EINVAL || why == ENOSYS) &&
               ::renameat(ours_, memoName().c_str(), folder_.fd(), memoTarget.c_str()) == 0)
        memoMoved = why == ENOENT;
      else  // the exchange's reason, or the plain rename's when one was tried
        throw xbase::Error(data::folderOf(target) + "/" + memoTarget,
                           std::strerror(why == ENOENT || why == EINVAL || why == ENOSYS ? errno : why));
    }
    if (::renameat(ours_, tableName().c_str(), folder_.fd(), folder_.name().c_str()) != 0) {
      const int err = errno;
      if (memoExchanged) ::renameat2(ours_, memoName().c_str(), folder_.fd(), memoTarget.c_str(), RENAME_EXCHANGE);
      if (memoMoved) ::renameat(folder_.fd(), memoTarget.c_str(), ours_, memoName().c_str());
      throw xbase::Error(target, std::strerror(err));
    }
    // What the exchange left in our folder is the memo the target had.
    if (memoExchanged) ::unlinkat(ours_, memoName().c_str(), 0);
    pendingMemo_.reset();
    pendingTable_.reset();
    for (const char* cdx : {".CDX", ".cdx"})
      ::unlinkat(folder_.fd(), data::nameOf(xbase::replaceExtension(target, cdx)).c_str(), 0);
    ::close(ours_);
    ours_ = -1;
    ::unlinkat(folder_.fd(), oursName_.c_str(), AT_REMOVEDIR);
    pendingFolder_.reset();
    path_.clear();
    folder_.sync();
  }

 private:
  // Ours take the target's name, so the memo's name takes its letter case
  // (found in our folder, which holds only ours).
  std::string tableName() const { return folder_.name(); }
  std::string memoName() const { return data::nameOf(memo()); }
  std::string memo() const { return xbase::companionPath(path_, ".fpt"); }
  std::string given_;
  data::OutputFolder folder_;
  int ours_ = -1;          // our folder, beside the target
  std::string oursName_;   // its name in the target's folder
  std::string path_;
  std::optional<data::PendingFile> pendingFolder_, pendingTable_, pendingMemo_;
};

// Puts the output in place when the copy ran to its end; a copy cancelled
// or failed half way leaves an earlier file of the name as it was.
void finish(data::OutputFile& out, CopyCounts& counts) {
  if (counts.cancelled) {
    out.discard();
    return;
  }
  if (out.commit()) return;
  counts.failed = true;
  counts.error = out.error();
}

// Walks the view from its first record, counting on `progress`; `each`
// returns false to stop on a failure.
template <typename Each>
void walk(xbase::Cursor& view, CopyCounts& counts, xbase::Progress* progress, Each each) {
  const uint32_t total = view.count();
  // Read-ahead pays in the file's own order only: an index order jumps.
  const bool natural = view.orderNumber() == 0;
  if (natural) view.setSequentialReading(true);
  for (bool more = view.first(); more && counts.copied < total; more = view.next()) {
    if (!each(view.rawRecord())) break;
    ++counts.copied;
    if (progress && !progress->step(counts.copied, total)) {
      counts.cancelled = true;
      break;
    }
  }
  if (natural) view.setSequentialReading(false);
}

std::string fieldOf(const xbase::Table& table, const char* record, int index) {
  if (index < 0) return {};
  const xbase::FieldDef& f = table.field(index);
  if (f.isMemo()) return table.memoText(record, f);
  return std::string(xbase::trimRight(xbase::rawField(record, f)));
}

// A value in quotes, a quote inside it written twice (as every CSV reader,
// the import included, expects), so that "The "Best" Co" comes back whole.
void appendQuoted(std::string& out, std::string_view value) {
  out.push_back('"');
  for (char c : value) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

std::string textExportLine(const xbase::Table& table, const char* record) {
  std::string line;
  line.reserve(256);
  for (int i = 0; i < 20; ++i) {
    if (i) line.push_back(',');
    appendQuoted(line, fieldOf(table, record, table.fieldIndex(kTextExportFields[i])));
  }
  return line;
}

std::optional<TextEncoding> textEncodingNamed(std::string_view name) {
  if (name == "windows") return TextEncoding::Windows;
  if (name == "utf-8") return TextEncoding::Utf8;
  return std::nullopt;
}

const char* textEncodingName(TextEncoding encoding) { return encoding == TextEncoding::Utf8 ? "utf-8" : "windows"; }

CopyCounts copyToText(xbase::Cursor& view, const std::string& path, xbase::Progress* progress, bool headings,
                      TextEncoding encoding) {
  CopyCounts counts;
  data::OutputFile out;
  if (!opened(out, path, counts)) return counts;
  const xbase::Table& table = view.table();
  std::vector<const xbase::FieldDef*> fields;
  for (const char* name : kTextExportFields) {
    int i = table.fieldIndex(name);
    fields.push_back(i >= 0 ? &table.field(i) : nullptr);
  }
  std::string buffer;
  buffer.reserve(1 << 20);
  if (headings) {
    for (std::size_t i = 0; i < 20; ++i) buffer += std::string(i ? "," : "") + "\"" + kTextExportHeadings[i] + "\"";
    buffer += "\r\n";
  }
  bool ok = true;
  walk(view, counts, progress, [&](const char* record) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i) buffer.push_back(',');
      const std::string_view value =
          fields[i] ? xbase::trimRight(xbase::rawField(record, *fields[i])) : std::string_view();
      if (encoding == TextEncoding::Utf8 && !isAscii(value)) appendQuoted(buffer, fileTextToUtf8(value));
      else appendQuoted(buffer, value);
    }
    buffer += "\r\n";
    if (buffer.size() >= (1 << 20) - 4096) {
      ok = out.write(buffer);
      buffer.clear();
    }
    return ok;
  });
  if (ok && !buffer.empty()) out.write(buffer);
  finish(out, counts);
  return counts;
}

CopyCounts copyToDbf(xbase::Cursor& view, const std::string& path, xbase::Progress* progress) {
  CopyCounts counts;
  if (const std::string clash = data::FilesRead::openTables().outputTableClash(path); !clash.empty()) {
    counts.failed = counts.refused = true;
    counts.error = data::outputRefusal(path, clash);
    return counts;
  }
  // The table and its memo file are made under a name of ours beside the
  // target and renamed into place only once the copy is whole, so a copy
  // that fails or is cancelled leaves an earlier table of the name as it was.
  MadeTable made(path);
  std::unique_ptr<xbase::Table> target;
  try {
    made.create();
    xbase::Table::createLike(made.path(), view.table(), xbase::Table::Names::MustBeFree);
    target = xbase::Table::open(made.path());
  } catch (const xbase::Error& e) {
    counts.failed = true;
    counts.error = made.named(e.what());
    return counts;
  }
  const xbase::Table& source = view.table();
  std::vector<std::pair<int, int>> pairs;
  for (const char* name : kDbfCopyFields) {
    int s = source.fieldIndex(name), d = target->fieldIndex(name);
    if (s >= 0 && d >= 0) pairs.emplace_back(s, d);
  }
  const int sourceMemo = source.fieldIndex("MEMO"), targetMemo = target->fieldIndex("MEMO");
  const xbase::Record blank = target->blankRecord();
  target->beginBulk();
  try {
    walk(view, counts, progress, [&](const char* record) {
      xbase::Record out = blank;
      for (auto [s, d] : pairs) out.setText(d, fieldOf(source, record, s));
      if (sourceMemo >= 0 && targetMemo >= 0 && source.field(sourceMemo).isMemo()) {
        std::string memo = source.memoText(record, source.field(sourceMemo));
        if (!memo.empty()) out.setText(targetMemo, memoForSaving(memo));
      }
      target->append(out);
      return true;
    });
    target->endBulk();
    target.reset();
    if (!counts.cancelled) made.putInPlace();
  } catch (const xbase::Error& e) {
    counts.failed = true;
    counts.error = made.named(e.what());
  }
  return counts;
}

CopyCounts copyToVCard(xbase::Cursor& view, const std::string& path, xbase::Progress* progress) {
  CopyCounts counts;
  data::OutputFile out;
  if (!opened(out, path, counts)) return counts;
  const xbase::Table& table = view.table();
  // Each column's field; the full name is made from the name fields.
  std::vector<int> index;
  for (const char* f : kVCardFields) index.push_back(f ? table.fieldIndex(f) : -1);
  bool ok = true;
  std::vector<std::string> values(kVCardColumns.size());
  walk(view, counts, progress, [&](const char* record) {
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = fileTextToUtf8(fieldOf(table, record, index[i]));
    fillVCardFullName(values);
    const std::string card = writeVCard(values);
    ok = out.write(card);
    return ok;
  });
  finish(out, counts);
  return counts;
}

}  // namespace tools
