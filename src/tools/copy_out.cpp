#include "copy_out.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "dbf_import.h"
#include "data/files_read.h"
#include "data/output_file.h"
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

// A table written under a name of ours in the target's folder, with the
// memo file its name gives it; removed unless put in place.
class MadeTable {
 public:
  explicit MadeTable(std::string target) : target_(std::move(target)) {}
  ~MadeTable() {
    if (path_.empty()) return;
    ::unlink(memo().c_str());
    ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  // `message` naming the target where it names a file of ours.
  std::string named(std::string message) const {
    if (path_.empty()) return message;
    for (const auto& [ours, theirs] : {std::pair{path_, target_}, std::pair{memo(), xbase::companionPath(target_, ".fpt")}})
      for (auto at = message.find(ours); at != std::string::npos; at = message.find(ours, at + theirs.size()))
        message.replace(at, ours.size(), theirs);
    return message;
  }
  void create() {
    const auto slash = target_.find_last_of('/');
    std::string name = (slash == std::string::npos ? std::string(".") : target_.substr(0, slash + 1)) +
                       ".quillvane-out-XXXXXX.dbf";
    if (slash == std::string::npos) name = name.substr(1);
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) throw xbase::Error(target_, std::strerror(errno));
    ::close(fd);
    path_ = name;
  }
  // Makes both files durable, then renames the memo file and the table over
  // the target's; an index of the target's name, which described the table
  // replaced, goes.
  void putInPlace() {
    const std::string memoTarget = xbase::companionPath(target_, ".fpt");
    const bool hasMemo = xbase::fileExists(memo());
    for (const std::string& f : {memo(), path_}) {
      if (f == memo() && !hasMemo) continue;
      const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
      const bool synced = fd >= 0 && ::fsync(fd) == 0;
      if (fd >= 0) ::close(fd);
      if (!synced) throw xbase::Error(target_, "write failed: " + std::string(std::strerror(errno)));
    }
    if (hasMemo && ::rename(memo().c_str(), memoTarget.c_str()) != 0)
      throw xbase::Error(memoTarget, std::strerror(errno));
    if (::rename(path_.c_str(), target_.c_str()) != 0) throw xbase::Error(target_, std::strerror(errno));
    path_.clear();
    for (const char* cdx : {".CDX", ".cdx"}) ::unlink(xbase::replaceExtension(target_, cdx).c_str());
    xbase::syncFolderOf(target_);
  }

 private:
  std::string memo() const { return xbase::companionPath(path_, ".fpt"); }
  std::string target_;
  std::string path_;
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
  MadeTable made(data::resolvedOutputPath(path));
  std::unique_ptr<xbase::Table> target;
  try {
    made.create();
    xbase::Table::createLike(made.path(), view.table());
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
