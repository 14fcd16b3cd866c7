// The ASCII import without its window: looking at a delimited text file
// (its first lines split into columns), and the loop that appends one record
// per line. vCard files go through the same loop, one record per card, their
// columns being the properties a card holds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "column_names.h"
#include "import_run.h"
#include "line_splitter.h"
#include "xbase/table.h"

namespace tools {

inline constexpr int kScanLines = 10;

enum class SourceKind { Text, VCard };

// How to read the file. The defaults read a comma-delimited file the way the
// program always has; a spreadsheet's file is read with its own quoting.
struct AsciiFormat {
  SourceKind kind = SourceKind::Text;
  char delimiter = ',';
  bool header = false;   // the first line holds column names: skipped, and used to match
  bool utf8 = false;     // values are UTF-8 (else Windows-1252 as stored)
  bool longValues = false;  // a column fills a memo field: lines and values are not cut
  SplitOptions split() const { return {delimiter, header || delimiter != ',', longValues}; }
};

// True when the file starts with a UTF-16 byte-order mark.
bool utf16File(const std::string& path);

// The format a look at the file suggests: its delimiter and encoding; a
// vCard by its extension or first line.
AsciiFormat guessFormat(const std::string& path);

struct AsciiColumn {
  std::string name;       // "Field " + number, or the vCard property's name
  int sampleWidth = 0;    // longest value in the scanned lines
  std::string heading;    // the first line's value when it holds names
};

struct AsciiScan {
  bool ok = false;
  std::string message;    // why not, for the user
  std::vector<AsciiColumn> columns;
  std::vector<std::vector<std::string>> sample;  // scanned lines (values as imported, UTF-8 converted)
  std::size_t columnsDropped = 0;                // values beyond 255 in the first line
  bool headed = false;                           // the first line gave the columns' headings
  std::vector<std::string> passedOver;           // a vCard file's properties no column takes (vcard.h)
};

// Reads up to 10 records (after the heading line when there is one; blank
// lines and lines of only delimiters are no records). Succeeds when at least
// one record was read ("Unable to import from this file" else).
AsciiScan scanAscii(const std::string& path, const AsciiFormat& format);

// A source of rows: the lines of a text file or the cards of a vCard file.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual bool next(std::vector<std::string>& values) = 0;
  virtual bool readError() const = 0;
  // What ended the reading early, when known ("" otherwise).
  virtual std::string readFault() const { return {}; }
  virtual std::size_t damaged() const { return 0; }
  // Lines with a quote that is never closed, and the number of the first.
  virtual std::size_t unclosedQuotes() const { return 0; }
  virtual long firstUnclosedQuoteLine() const { return 0; }
};
// Opens the file for the loop; null when it cannot be opened.
std::unique_ptr<RowSource> openRows(const std::string& path, const AsciiFormat& format);

// Appends one record per row. `columnFields[i]` names the field column i
// fills ("" for none); values longer than a field keep what fits, empty
// values leave the field empty, line breaks in a value become blanks except
// in a memo. `progress` counts lines (counted first) or a vCard file's bytes,
// and ends full.
// Records go through the table's bulk path; the caller drops the index
// before and rebuilds the tags after (import_run.h).
ImportCounts importRows(xbase::Table& destination, const std::string& path, const AsciiFormat& format,
                        const std::vector<std::string>& columnFields, xbase::Progress* progress);

ImportCounts importRows(xbase::Table& destination, const std::string& path, const AsciiFormat& format,
                        const ImportPlan& plan, xbase::Progress* progress);

// The proposal for a file with headings (or a vCard): each column's role
// by its heading (column_names.h).
ImportPlan proposePlan(const AsciiScan& scan, const std::vector<TargetField>& targets);
// The same, as the field each column fills.
std::vector<std::string> proposeMatch(const AsciiScan& scan, const std::vector<TargetField>& targets);

// Whether the file's first line holds column names: its values mostly read
// as headings and the second line's do not (read with `format`'s delimiter
// and encoding; its `header` is not looked at).
bool detectHeader(const std::string& path, const AsciiFormat& format);

// True when the file has the shape of the program's own text export
// (copy_out.h): comma-delimited lines of 20 values, each in quotes, with no
// heading line. Only then do its columns mean something by their position.
bool inExportOrder(const std::string& path, const AsciiFormat& format);

// The columns a plan leaves out, as the user knows them: "Field 3 (Web Page)"
// (an empty column under an empty heading, as a trailing delimiter makes, is
// no loss and is not named).
std::vector<std::string> unmatchedColumns(const AsciiScan& scan, const ImportPlan& plan);

// What the file holds that a record has no room for, named for the user: the
// address groups after the one a record takes ("Business address"), e-mail,
// phone and fax columns beyond the record's ("Field 6 (Secondary Email)"),
// each taken only in rows where those before it are empty; and a vCard
// file's properties that no field takes ("NICKNAME", "a second e-mail (EMAIL WORK)").
std::vector<std::string> spareColumnNames(const AsciiScan& scan, const ImportPlan& plan);

// The sentence that names them (empty when there are none), for the window
// and the headless command alike.
std::string spareColumnsText(const AsciiScan& scan, const ImportPlan& plan);

}  // namespace tools
