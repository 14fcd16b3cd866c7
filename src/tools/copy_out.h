// Export without its window: the records of a view (the address file's
// cursor with its query and order in force) copied to a new DBF table with
// the address-file layout, to comma-delimited text, or to vCard 3.0.
// `progress` counts the records copied over the view's count; a cancel
// stops the copy after the record in hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "import_run.h"
#include "xbase/cursor.h"

namespace tools {

struct CopyCounts {
  uint32_t copied = 0;
  bool cancelled = false;
  bool failed = false;     // the target could not be created or written
  bool refused = false;    // the target is a file read or held: `error` says which
  std::string error;       // the engine's or the system's words, for the log
};

// The 20 fields a text line holds, in order, and the headings a first line
// may give them (ones the import recognises: "Job Title", not "Title",
// which other books use for the salutation).
extern const char* const kTextExportFields[20];
extern const char* const kTextExportHeadings[20];

// One text line (without its CR LF) for a raw record of `table`.
std::string textExportLine(const xbase::Table& table, const char* record);

// DBF: deletes a CDX of the target's name, creates the target with the
// view's table structure, and copies 20 fields and the memo per record.
CopyCounts copyToDbf(xbase::Cursor& view, const std::string& path, xbase::Progress* progress);
// The characters of a text export: the file's own code page as stored
// (Windows-1252), or UTF-8 without a byte-order mark for tools that expect
// it. The import reads both.
enum class TextEncoding { Windows, Utf8 };

// "windows" / "utf-8" as the command line and the settings spell them;
// nullopt for any other word.
std::optional<TextEncoding> textEncodingNamed(std::string_view name);
const char* textEncodingName(TextEncoding encoding);

// Text: one line per record, CR LF, every value in double quotes (a quote
// inside written twice, so the file reads back whole); with
// `headings`, a first line of column names.
CopyCounts copyToText(xbase::Cursor& view, const std::string& path, xbase::Progress* progress, bool headings = false,
                      TextEncoding encoding = TextEncoding::Windows);
// vCard 3.0, UTF-8, one card per record.
CopyCounts copyToVCard(xbase::Cursor& view, const std::string& path, xbase::Progress* progress);

}  // namespace tools
