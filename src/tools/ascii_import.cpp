/*
 * Reads a delimited text file or a vCard file as rows of string values and turns those rows into
 * records of an xbase table. A RowSource hides which reader is in use. Before any reader sees the
 * bytes, asUtf8 turns a UTF-16 source into UTF-8 in a scratch file. The dialog-side helpers come
 * first: guessFormat, scanAscii, detectHeader and inExportOrder look at the file's first rows, and
 * proposePlan maps the scanned headings onto target fields. The spare and unmatched listings then
 * name the columns a plan leaves out. importRows reopens the file with the chosen plan, converts
 * and cuts each value, appends records inside a bulk section, and reports counts and how the run
 * ended.
 */
#include "ascii_import.h"

#include <algorithm>
#include <cstdio>

#include "copy_out.h"
#include "file_text.h"
#include "record_assembly.h"
#include "text_lines.h"
#include "vcard.h"
#include "xbase/error.h"
#include "xbase/whole_files.h"

namespace tools {

namespace {

// The deleter lets FilePtr close its stream on every return path; a null stream is skipped because
// fclose must not be given null.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

const char* kUnable = "Unable to import from this file";
const char* kEmptyFile = "The file is empty.";

// The extension decides first, case-insensitively. Otherwise the function reads at most 63 bytes,
// drops a UTF-8 BOM and leading whitespace, and compares the next 11 characters, upper-cased, with
// BEGIN:VCARD. A file that cannot be opened counts as no vCard.
bool looksLikeVCard(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (lower.ends_with(".vcf") || lower.ends_with(".vcard")) return true;
  FilePtr f(xbase::openRegularStream(path));
  if (!f) return false;
  char head[64] = {};
  std::size_t n = std::fread(head, 1, sizeof head - 1, f.get());
  std::string s = utf16ToUtf8(std::string_view(head, n));
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  // 11 is the length of BEGIN:VCARD; a shorter remainder yields a shorter string, which compares
  // unequal.
  std::string first = s.substr(b, 11);
  std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return first == "BEGIN:VCARD";
}

// What a NUL byte at `line` (0: none) did to the reading.
std::string nulFault(uint64_t line) {
  if (!line) return {};
  return "it is not a text file from line " + std::to_string(line) +
         " (a NUL byte there); nothing from that line on was imported";
}

// file_ is declared before lines_, so the stream exists when lines_ is built from file_.get();
// members are initialised in declaration order.
class TextRows final : public RowSource {
 public:
  TextRows(FilePtr file, const AsciiFormat& format) : file_(std::move(file)), lines_(file_.get(), format.split()), split_(format.split()) {}
  bool next(std::vector<std::string>& values) override {
    // Blank lines, and lines of only delimiters, are no records.
    do {
      if (!lines_.next(line_)) return false;
      splitLine(line_, values, split_);
    } while (blankRow(values));
    // Everything after such a quote went into one value: the end message names the line.
    if (endsInsideQuotes(line_, split_) && !unclosed_++) firstUnclosed_ = lines_.lineNumber();
    return true;
  }
  bool readError() const override { return lines_.readError(); }
  std::size_t unclosedQuotes() const override { return unclosed_; }
  long firstUnclosedQuoteLine() const override { return firstUnclosed_; }
  std::string readFault() const override { return nulFault(lines_.nulLine()); }

 private:
  FilePtr file_;
  TextLines lines_;
  SplitOptions split_;
  std::string line_;
  std::size_t unclosed_ = 0;
  long firstUnclosed_ = 0;
};

// file_ again precedes reader_ for the same reason. position() is the reader's progress in the
// file, which importRows sets against the file's byte size.
class CardRows final : public RowSource {
 public:
  explicit CardRows(FilePtr file) : file_(std::move(file)), reader_(file_.get()) {}
  bool next(std::vector<std::string>& values) override { return reader_.next(values); }
  bool readError() const override { return reader_.readError(); }
  std::size_t damaged() const override { return reader_.damaged(); }
  std::string readFault() const override { return nulFault(reader_.nulLine()); }
  uint64_t position() const { return reader_.position(); }
  const std::vector<std::string>& passedOver() const { return reader_.passedOver(); }

 private:
  FilePtr file_;
  VCardReader reader_;
};

// Memo lines end in CR LF in the program's files, whatever the source used.
std::string withCrLf(const std::string& text) {
  // Text with no LF comes back unchanged. Otherwise a CR is added only before an LF that lacks
  // one: "a\nb\r\nc" becomes "a\r\nb\r\nc".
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
  // For a UTF-8 source the value makes a round trip through the file encoding, so a preview shows
  // only what survives storing. The approximation count is thrown away here.
  std::size_t ignored = 0;
  return fileTextToUtf8(utf8 ? utf8ToFileText(value, ignored) : value);
}

}  // namespace

// At most two bytes are read; a shorter file hands isUtf16 a shorter view.
bool utf16File(const std::string& path) {
  FilePtr f(xbase::openRegularStream(path));
  if (!f) return false;
  char bom[2] = {};
  return isUtf16(std::string_view(bom, std::fread(bom, 1, 2, f.get())));
}

// A vCard is always taken as UTF-8 and skips sniffing; any other file takes its delimiter and
// encoding from sniffText.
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

// A UTF-16 file (as some phones and mail programs write vCards, and Windows
// its "Unicode text" lists) read as the UTF-8 it holds, through a scratch copy.
static FilePtr asUtf8(FilePtr f) {
  // After peeking at the two BOM bytes the stream is rewound, so a non-UTF-16 file comes back at
  // its start. A UTF-16 file is read whole into memory, converted, written to a tmpfile and
  // rewound. It yields null if the scratch file cannot be made or is written short.
  char bom[2] = {};
  const std::size_t n = std::fread(bom, 1, 2, f.get());
  std::rewind(f.get());
  if (!isUtf16(std::string_view(bom, n))) return f;
  std::string bytes;
  char buffer[1 << 16];
  // Reads in 64 KiB chunks until fread returns 0.
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f.get())) > 0;) bytes.append(buffer, got);
  const std::string text = utf16ToUtf8(bytes);
  FilePtr copy(std::tmpfile());
  if (!copy || std::fwrite(text.data(), 1, text.size(), copy.get()) != text.size()) return nullptr;
  std::rewind(copy.get());
  return copy;
}

// Null means the file could not be opened or converted; every caller reads that as a failure to
// open.
std::unique_ptr<RowSource> openRows(const std::string& path, const AsciiFormat& format) {
  FilePtr f(xbase::openRegularStream(path));
  if (!f) return nullptr;
  f = asUtf8(std::move(f));
  if (!f) return nullptr;
  if (format.kind == SourceKind::VCard) return std::make_unique<CardRows>(std::move(f));
  return std::make_unique<TextRows>(std::move(f), format);
}

// Each failure returns with ok false and a message. vCard columns come from kVCardColumns, each
// with its name as heading and the name's length as width. A text file that sniffs as binary is
// rejected before any reading.
AsciiScan scanAscii(const std::string& path, const AsciiFormat& format) {
  AsciiScan scan;
  TextSniff sniff;
  if (format.kind == SourceKind::VCard) {
    for (const char* c : kVCardColumns) scan.columns.push_back({c, int(std::string_view(c).size()), c});
  } else {
    sniff = sniffText(path);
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
  // With a heading line, the first row supplies the headings and each column is named "Field N",
  // counted from 1.
  if (format.kind == SourceKind::Text && format.header) {
    if (!rows->next(values)) {
      scan.message = std::string(kUnable) + "\r\n" + (sniff.empty ? kEmptyFile : "The file holds only blank lines.");
      return scan;
    }
    for (std::size_t i = 0; i < values.size(); ++i)
      scan.columns.push_back({"Field " + std::to_string(i + 1), 0, asImported(values[i], format.utf8)});
    scan.headed = true;
  }
  // The sample stops at kScanLines rows. Without headings, the first data row's value count fixes
  // the columns; values beyond that count in later rows are not shown.
  while (int(scan.sample.size()) < kScanLines && rows->next(values)) {
    if (scan.columns.empty() && format.kind == SourceKind::Text)
      for (std::size_t i = 0; i < values.size(); ++i) scan.columns.push_back({"Field " + std::to_string(i + 1), 0, {}});
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < values.size() && i < scan.columns.size(); ++i) {
      shown.push_back(asImported(values[i], format.utf8));
      scan.columns[i].sampleWidth = std::max(scan.columns[i].sampleWidth, int(shown.back().size()));
    }
    scan.sample.push_back(std::move(shown));
  }
  // What the cards hold that the record has no room for, from the whole
  // file: one card in a thousand may be the only one with a nickname.
  if (auto* cards = dynamic_cast<CardRows*>(rows.get())) {
    // The rest of the cards are drained so that passedOver covers the whole file, not only the
    // sample.
    while (cards->next(values)) {
    }
    scan.passedOver = cards->passedOver();
  }
  // One record is a whole address list (our own export of one record is one line).
  if (scan.sample.empty() || scan.columns.empty()) {
    // Both sample and columns are cleared, so a failed scan carries nothing partial into the
    // matching step.
    scan.message = kUnable;
    if (format.kind == SourceKind::VCard) scan.message += "\r\nNo vCard entries were found in it.";
    else if (!scan.columns.empty()) scan.message += "\r\nThe file holds a heading line and no records.";
    else scan.message += sniff.empty ? std::string("\r\n") + kEmptyFile : std::string("\r\nThe file holds only blank lines.");
    scan.columns.clear();
    scan.sample.clear();
    return scan;
  }
  scan.ok = true;
  return scan;
}

// Only the headings are matched. A headerless text file's headings are empty, which leaves
// planColumns nothing to match them by.
ImportPlan proposePlan(const AsciiScan& scan, const std::vector<TargetField>& targets) {
  std::vector<std::string> headings;
  for (const AsciiColumn& c : scan.columns) headings.push_back(c.heading);
  return planColumns(headings, targets);
}

std::vector<std::string> proposeMatch(const AsciiScan& scan, const std::vector<TargetField>& targets) {
  return fieldsOf(proposePlan(scan, targets));
}

// The first two rows are read with headings switched off. share returns the fraction of non-blank
// values that look like headings and counts those headingMeaning ties to a field. For
// "Name,State,Zip" over "Ann,OH,44101" the shares are 1.0 and 0.0 and the field counts 3 and 0, so
// there is a header. A second share of 0.8 would fail the 0.25 margin, since 0.8 > 0.75.
bool detectHeader(const std::string& path, const AsciiFormat& format) {
  AsciiFormat plain = format;
  plain.header = false;
  if (plain.kind != SourceKind::Text) return false;
  auto rows = openRows(path, plain);
  if (!rows) return false;
  std::vector<std::string> first, second;
  if (!rows->next(first)) return false;
  // With a single row, second stays empty and its share is 0.
  rows->next(second);
  auto share = [&](const std::vector<std::string>& values, int& meaning) {
    int filled = 0, headings = 0;
    meaning = 0;
    for (const std::string& v : values) {
      const std::string text = asImported(v, format.utf8);
      if (text.find_first_not_of(" \t") == std::string::npos) continue;
      ++filled;
      if (looksLikeHeading(text)) ++headings;
      if (!headingMeaning(text, 0).field.empty()) ++meaning;
    }
    return filled ? double(headings) / filled : 0.0;
  };
  int meaningFirst = 0, meaningSecond = 0;
  const double firstShare = share(first, meaningFirst);
  const double secondShare = second.empty() ? 0.0 : share(second, meaningSecond);
  // Headings, plainly more so than the line after them (test data and
  // some exports fill values with words that headings use too).
  return meaningFirst > 0 && firstShare >= 0.5 && secondShare <= firstShare - 0.25 && meaningSecond < meaningFirst;
}

// Only headerless comma text qualifies. Every non-blank line among the first kScanLines must begin
// and end with a quote and split into exactly as many values as kTextExportFields. Blank lines do
// not count, so a file with only blank lines gives false.
bool inExportOrder(const std::string& path, const AsciiFormat& format) {
  if (format.kind != SourceKind::Text || format.delimiter != ',' || format.header) return false;
  FilePtr f(xbase::openRegularStream(path));
  if (f) f = asUtf8(std::move(f));
  if (!f) return false;
  TextLines lines(f.get(), format.split());
  std::string line;
  std::vector<std::string> values;
  int seen = 0;
  while (seen < kScanLines && lines.next(line)) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') return false;
    if (splitLine(line, values, format.split()) != std::size(kTextExportFields)) return false;
    ++seen;
  }
  return seen > 0 && !detectHeader(path, format);
}

namespace {

// "Field 2 (Phone)" when the heading differs; the name alone when the heading is empty or the
// same, as for vCard columns.
std::string columnName(const AsciiColumn& col) {
  return col.heading.empty() || col.heading == col.name ? col.name : col.name + " (" + col.heading + ")";
}

std::string addressGroupName(int group) {
  // Groups from kNumberedAddress upward are numbered by their offset: kNumberedAddress + 2 gives
  // "Address 2".
  if (group >= kNumberedAddress) return "Address " + std::to_string(group - kNumberedAddress);
  return group == kHomeGroup ? "Home address" : group == kWorkGroup ? "Business address" : group == kOtherGroup ? "Other address" : "Address";
}

}  // namespace

// passedOver names come first, then address groups, then columns. spareColumnsText relies on that
// order to strip the leading names.
std::vector<std::string> spareColumnNames(const AsciiScan& scan, const ImportPlan& plan) {
  std::vector<std::string> out = scan.passedOver;
  const SpareColumns spare = spareColumns(plan);
  for (int g : spare.addressGroups) out.push_back(addressGroupName(g));
  for (std::size_t c : spare.columns)
    if (c < scan.columns.size()) out.push_back(columnName(scan.columns[c]));
  return out;
}

std::string spareColumnsText(const AsciiScan& scan, const ImportPlan& plan) {
  auto joined = [](const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    return list;
  };
  std::string text;
  if (!scan.passedOver.empty()) text = "Not imported (the cards hold them, no field takes them): " + joined(scan.passedOver) + ".";
  std::vector<std::string> spare = spareColumnNames(scan, plan);
  // Removes the passedOver names already listed in the first sentence, so none is named twice.
  spare.erase(spare.begin(), spare.begin() + std::ptrdiff_t(scan.passedOver.size()));
  if (!spare.empty())
    text += std::string(text.empty() ? "" : " ") +
            "Not imported where the ones before them are filled (a record holds one address, one e-mail, "
            "two phones and one fax): " + joined(spare) + ".";
  return text;
}

// A column counts as unmatched when the plan is shorter than the column list or gives it no field.
std::vector<std::string> unmatchedColumns(const AsciiScan& scan, const ImportPlan& plan) {
  std::vector<std::string> out;
  for (std::size_t c = 0; c < scan.columns.size(); ++c) {
    if (c < plan.size() && !plan[c].field.empty()) continue;
    const AsciiColumn& col = scan.columns[c];
    // An empty column with no heading (a trailing delimiter) holds nothing to lose.
    if (scan.headed && col.heading.empty() && col.sampleWidth == 0) continue;
    out.push_back(columnName(col));
  }
  return out;
}

ImportCounts importRows(xbase::Table& destination, const std::string& path, const AsciiFormat& format,
                        const std::vector<std::string>& columnFields, xbase::Progress* progress) {
  // The bare field list becomes a plan through plainPlan.
  return importRows(destination, path, format, plainPlan(columnFields), progress);
}

ImportCounts importRows(xbase::Table& destination, const std::string& path, const AsciiFormat& format,
                        const ImportPlan& plan, xbase::Progress* progress) {
  ImportCounts counts;

  // total is the progress denominator: the line count for text, the byte size for vCards. A
  // negative countLines ends the run as ReadError before any record is appended.
  uint64_t total = 0;
  if (format.kind == SourceKind::Text) {
    int64_t lines = countLines(path);
    if (lines < 0) {
      counts.end = ImportCounts::End::ReadError;
      return counts;
    }
    total = uint64_t(lines);
  }
  // A memo is imported whole; the other fields keep what fits their width.
  AsciiFormat reading = format;
  // Any planned field that is a memo makes the reader keep long values, so memo text arrives
  // uncut.
  for (const ColumnRole& role : plan) {
    const int target = destination.fieldIndex(role.field);
    if (target >= 0 && destination.field(target).isMemo()) reading.longValues = true;
  }
  auto rows = openRows(path, reading);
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
  // The heading line is consumed and taken off total, unless total is already 0.
  if (format.kind == SourceKind::Text && format.header && rows->next(values) && total) --total;

  const xbase::Record blank = importedRecordTemplate(destination);
  const uint32_t before = destination.recordCount();
  std::string text;
  // Records are appended inside a bulk section. An xbase::Error from any step goes to
  // endFailedImport with the record count from before the run.
  destination.beginBulk();
  try {
    while (rows->next(values)) {
      xbase::Record record = blank;
      for (const auto& [name, value] : assembleRecord(plan, values)) {
        const int target = destination.fieldIndex(name);
        if (target < 0) continue;
        const xbase::FieldDef& field = destination.field(target);
        // Characters the file encoding cannot hold add to counts.approximated.
        text = format.utf8 ? utf8ToFileText(value, counts.approximated) : value;
        // A non-memo field turns CR and LF into spaces; a memo is brought to CR LF.
        if (!field.isMemo()) std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        else text = withCrLf(text);
        // A cut value is no silent loss: the end message counts it (a middle
        // name kept as its initial is what the one-letter field is for).
        if (field.type == xbase::FieldType::Character && field.name != "MIDDLE" &&
            text.find_last_not_of(' ') != std::string::npos &&
            text.find_last_not_of(' ') >= field.width) {
          // Trailing spaces do not count as cut: in a width-10 field, "Springfield" has its last
          // non-space at index 10, which is ≥ 10, so it counts. The record number is imported + 1
          // because the counter rises only after the append.
          if (!counts.shortened++) {
            counts.firstShortenedRecord = counts.imported + 1;
            counts.firstShortenedField = field.name;
          }
        }
        try {
          record.setText(target, text);
        } catch (const xbase::Error&) {
          // A value the field cannot hold (a date field given text) leaves it empty.
        }
      }
      destination.append(record);
      ++counts.imported;
      // Cards report their byte position against the file size; text reports records against a
      // line count, so the ratio is only an estimate.
      const uint64_t done = cards ? cards->position() : counts.imported;
      // When step returns false the loop stops, and records already appended stay.
      if (progress && !progress->step(done, total)) break;
    }
    destination.endBulk();
  } catch (const xbase::Error& e) {
    endFailedImport(destination, before, counts, e.what());
    return counts;
  }
  counts.skipped = rows->damaged();
  counts.unclosedQuotes = rows->unclosedQuotes();
  counts.firstUnclosedQuoteLine = rows->firstUnclosedQuoteLine();
  // A cancel is read from progress->cancelled(), not from the break itself. A read error is
  // reported only when the run was not cancelled.
  if (progress && progress->cancelled()) {
    counts.end = ImportCounts::End::Cancelled;
  } else {
    // The gauge ends full, whatever the estimate of the total was (a heading
    // line, lines joined by quotes).
    const uint64_t whole = std::max<uint64_t>(total, 1);
    if (progress) progress->step(whole, whole);
    if (rows->readError()) {
      counts.end = ImportCounts::End::ReadError;
      // The fault text is prefixed with the path; it stays empty when no NUL byte was met.
      if (const std::string fault = rows->readFault(); !fault.empty()) counts.readFault = path + ": " + fault;
    }
  }
  return counts;
}

}  // namespace tools
