#include "ascii_import.h"

#include <algorithm>
#include <cstdio>

#include "file_text.h"
#include "text_lines.h"
#include "vcard.h"
#include "xbase/error.h"
#include "xbase/whole_files.h"

namespace tools {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

const char* kUnable = "Unable to import from this file";

bool looksLikeVCard(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (lower.ends_with(".vcf") || lower.ends_with(".vcard")) return true;
  FilePtr f(xbase::openRegularStream(path));
  if (!f) return false;
  char head[64] = {};
  std::size_t n = std::fread(head, 1, sizeof head - 1, f.get());
  std::string s(head, n);
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  std::string first = s.substr(b, 11);
  std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return first == "BEGIN:VCARD";
}

class TextRows final : public RowSource {
 public:
  TextRows(FilePtr file, const AsciiFormat& format) : file_(std::move(file)), lines_(file_.get(), format.split()), split_(format.split()) {}
  bool next(std::vector<std::string>& values) override {
    if (!lines_.next(line_)) return false;
    splitLine(line_, values, split_);
    return true;
  }
  bool readError() const override { return lines_.readError(); }

 private:
  FilePtr file_;
  TextLines lines_;
  SplitOptions split_;
  std::string line_;
};

class CardRows final : public RowSource {
 public:
  explicit CardRows(FilePtr file) : file_(std::move(file)), reader_(file_.get()) {}
  bool next(std::vector<std::string>& values) override { return reader_.next(values); }
  bool readError() const override { return reader_.readError(); }
  std::size_t damaged() const override { return reader_.damaged(); }
  uint64_t position() const { return reader_.position(); }

 private:
  FilePtr file_;
  VCardReader reader_;
};

// Memo lines end in CR LF in the program's files, whatever the source used.
std::string withCrLf(const std::string& text) {
  if (text.find('\n') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

// A value as the import will store it, shown again as UTF-8.
std::string asImported(const std::string& value, bool utf8) {
  std::size_t ignored = 0;
  return fileTextToUtf8(utf8 ? utf8ToFileText(value, ignored) : value);
}

}  // namespace

AsciiFormat guessFormat(const std::string& path) {
  AsciiFormat format;
  if (looksLikeVCard(path)) {
    format.kind = SourceKind::VCard;
    format.utf8 = true;
    return format;
  }
  TextSniff sniff = sniffText(path);
  format.delimiter = sniff.delimiter;
  format.utf8 = sniff.utf8;
  return format;
}

std::unique_ptr<RowSource> openRows(const std::string& path, const AsciiFormat& format) {
  FilePtr f(xbase::openRegularStream(path));
  if (!f) return nullptr;
  if (format.kind == SourceKind::VCard) return std::make_unique<CardRows>(std::move(f));
  return std::make_unique<TextRows>(std::move(f), format);
}

AsciiScan scanAscii(const std::string& path, const AsciiFormat& format) {
  AsciiScan scan;
  if (format.kind == SourceKind::VCard) {
    for (const char* c : kVCardColumns) scan.columns.push_back({c, int(std::string_view(c).size()), c});
  } else {
    TextSniff sniff = sniffText(path);
    if (sniff.binary) {
      scan.message = std::string(kUnable) + "\r\nIt does not appear to be a text file.";
      return scan;
    }
  }
  auto rows = openRows(path, format);
  if (!rows) {
    scan.message = "Unable to open the file " + path;
    return scan;
  }
  std::vector<std::string> values;
  int lines = 0;
  if (format.kind == SourceKind::Text && format.header) {
    if (!rows->next(values)) {
      scan.message = kUnable;
      return scan;
    }
    ++lines;
    for (std::size_t i = 0; i < values.size(); ++i)
      scan.columns.push_back({"Field " + std::to_string(i + 1), 0, asImported(values[i], format.utf8)});
  }
  while (int(scan.sample.size()) < kScanLines && rows->next(values)) {
    ++lines;
    if (scan.columns.empty() && format.kind == SourceKind::Text)
      for (std::size_t i = 0; i < values.size(); ++i) scan.columns.push_back({"Field " + std::to_string(i + 1), 0, {}});
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < values.size() && i < scan.columns.size(); ++i) {
      shown.push_back(asImported(values[i], format.utf8));
      scan.columns[i].sampleWidth = std::max(scan.columns[i].sampleWidth, int(shown.back().size()));
    }
    scan.sample.push_back(std::move(shown));
  }
  // A vCard file of one card is a whole address list; a text file needs two lines.
  const int needed = format.kind == SourceKind::VCard ? 1 : 2;
  if (lines < needed || scan.columns.empty()) {
    scan.message = kUnable;
    if (format.kind == SourceKind::VCard) scan.message += "\r\nNo vCard entries were found in it.";
    scan.columns.clear();
    scan.sample.clear();
    return scan;
  }
  scan.ok = true;
  return scan;
}

std::vector<std::string> proposeMatch(const AsciiScan& scan, const std::vector<TargetField>& targets) {
  std::vector<std::string> headings;
  for (const AsciiColumn& c : scan.columns) headings.push_back(c.heading);
  return matchHeadings(headings, targets);
}

ImportCounts importRows(xbase::Table& destination, const std::string& path, const AsciiFormat& format,
                        const std::vector<std::string>& columnFields, xbase::Progress* progress) {
  ImportCounts counts;
  std::vector<int> target(columnFields.size(), -1);
  for (std::size_t i = 0; i < columnFields.size(); ++i)
    if (!columnFields[i].empty()) target[i] = destination.fieldIndex(columnFields[i]);

  uint64_t total = 0;
  if (format.kind == SourceKind::Text) {
    int64_t lines = countLines(path);
    if (lines < 0) {
      counts.end = ImportCounts::End::ReadError;
      return counts;
    }
    total = uint64_t(lines);
  }
  auto rows = openRows(path, format);
  if (!rows) {
    counts.end = ImportCounts::End::ReadError;
    return counts;
  }
  if (format.kind == SourceKind::VCard) {
    FilePtr f(xbase::openRegularStream(path));
    if (f && std::fseek(f.get(), 0, SEEK_END) == 0) total = uint64_t(std::max(0L, std::ftell(f.get())));
  }
  auto* cards = dynamic_cast<CardRows*>(rows.get());

  std::vector<std::string> values;
  if (format.kind == SourceKind::Text && format.header && rows->next(values) && total) --total;

  const xbase::Record blank = importedRecordTemplate(destination);
  const uint32_t before = destination.recordCount();
  std::string text;
  destination.beginBulk();
  try {
    while (rows->next(values)) {
      xbase::Record record = blank;
      for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] < 0 || i >= values.size() || values[i].empty()) continue;
        const xbase::FieldDef& field = destination.field(target[i]);
        text = format.utf8 ? utf8ToFileText(values[i], counts.approximated) : values[i];
        if (!field.isMemo()) std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        else text = withCrLf(text);
        try {
          record.setText(target[i], text);
        } catch (const xbase::Error&) {
          // A value the field cannot hold (a date field given text) leaves it empty.
        }
      }
      destination.append(record);
      ++counts.imported;
      const uint64_t done = cards ? cards->position() : counts.imported;
      if (progress && !progress->step(done, total)) break;
    }
    destination.endBulk();
  } catch (const xbase::Error&) {
    endFailedImport(destination, before, counts);
    return counts;
  }
  counts.skipped = rows->damaged();
  if (progress && progress->cancelled()) {
    counts.end = ImportCounts::End::Cancelled;
  } else {
    // The gauge ends full, whatever the estimate of the total was (a heading
    // line, lines joined by quotes).
    const uint64_t whole = std::max<uint64_t>(total, 1);
    if (progress) progress->step(whole, whole);
    if (rows->readError()) counts.end = ImportCounts::End::ReadError;
  }
  return counts;
}

}  // namespace tools
