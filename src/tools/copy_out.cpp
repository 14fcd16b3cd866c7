#include "copy_out.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "dbf_import.h"
#include "file_text.h"
#include "vcard.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"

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

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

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
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
  if (!out) {
    counts.failed = true;
    counts.error = "cannot create " + path;
    return counts;
  }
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
      ok = std::fwrite(buffer.data(), 1, buffer.size(), out.get()) == buffer.size();
      buffer.clear();
    }
    return ok;
  });
  if (ok && !buffer.empty()) ok = std::fwrite(buffer.data(), 1, buffer.size(), out.get()) == buffer.size();
  if (std::fclose(out.release()) != 0) ok = false;
  if (!ok) {
    counts.failed = true;
    counts.error = "cannot write " + path;
  }
  return counts;
}

CopyCounts copyToDbf(xbase::Cursor& view, const std::string& path, xbase::Progress* progress) {
  CopyCounts counts;
  std::error_code ignored;
  std::filesystem::path cdx(path);
  cdx.replace_extension(".CDX");
  std::filesystem::remove(cdx, ignored);
  cdx.replace_extension(".cdx");
  std::filesystem::remove(cdx, ignored);
  std::unique_ptr<xbase::Table> target;
  try {
    xbase::Table::createLike(path, view.table());
    target = xbase::Table::open(path);
  } catch (const xbase::Error& e) {
    counts.failed = true;
    counts.error = e.what();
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
  } catch (const xbase::Error& e) {
    counts.failed = true;
    counts.error = e.what();
  }
  return counts;
}

CopyCounts copyToVCard(xbase::Cursor& view, const std::string& path, xbase::Progress* progress) {
  CopyCounts counts;
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
  if (!out) {
    counts.failed = true;
    counts.error = "cannot create " + path;
    return counts;
  }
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
    ok = std::fwrite(card.data(), 1, card.size(), out.get()) == card.size();
    return ok;
  });
  if (std::fclose(out.release()) != 0) ok = false;
  if (!ok) {
    counts.failed = true;
    counts.error = "cannot write " + path;
  }
  return counts;
}

}  // namespace tools
