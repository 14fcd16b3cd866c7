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
  SplitOptions split() const { return {delimiter, header || delimiter != ','}; }
};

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
};

// Reads up to 10 lines (after the heading line when there is one). Succeeds
// when at least 2 lines were read ("Unable to import from this file" else).
AsciiScan scanAscii(const std::string& path, const AsciiFormat& format);

// A source of rows: the lines of a text file or the cards of a vCard file.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual bool next(std::vector<std::string>& values) = 0;
  virtual bool readError() const = 0;
  virtual std::size_t damaged() const { return 0; }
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

// The proposal for a file with headings (or a vCard): each column's field by
// name or synonym.
std::vector<std::string> proposeMatch(const AsciiScan& scan, const std::vector<TargetField>& targets);

}  // namespace tools
