/*
 * Runs the import and export commands without a window. Each command parses its options, refuses
 * bad combinations and any file that would be read into or written over itself, opens the address
 * file and hands over to the import or copy loops. It returns 0 on success, or 2 after a message
 * on standard error. Import checks its source, decides how the columns or fields match address
 * fields, drops the index and runs the loop under a guard that turns Ctrl+C into a cancel;
 * finishImport then rebuilds the tags. Export restores an optional saved filter, orders the
 * records by a tag and copies them to CSV, DBF or vCard.
 */
#include "headless_commands.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "ascii_import.h"
#include "copy_out.h"
#include "data/address_file.h"
#include "data/address_layout.h"
#include "data/busy_files.h"
#include "data/data_set.h"
#include "data/files_read.h"
#include "data/filters.h"
#include "data/home_links.h"
#include "data/output_file.h"
#include "data/preferences.h"
#include "data/settings.h"
#include "dbf_import.h"
#include "import_targets.h"
#include "text_lines.h"
#include "platform/command_line.h"
#include "platform/counted.h"
#include "xbase/cursor.h"
#include "xbase/environment.h"
#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/index_set.h"
#include "xbase/whole_files.h"

namespace tools {

namespace {

// Prefixes the program name and returns 2, so a caller can return its result directly as the exit
// code.
int fail(const std::string& text) {
  std::fprintf(stderr, "quillvane: %s\n", text.c_str());
  return 2;
}

// Failing with usage gives the same exit code, 2, as any other failure.
int failWithUsage(const platform::CommandHelp& help) {
  std::fputs(platform::usageText(help).c_str(), stderr);
  return 2;
}

// Parses the options, or says what is wrong with them.
std::optional<platform::CommandOptions> parse(const platform::CommandArgs& args, const platform::CommandHelp& help) {
  // A CommandFailure becomes a printed message, with the usage text added when it asks for it.
  // nullopt tells the caller to exit with 2 without printing again.
  try {
    return platform::parseOptions(args, help);
  } catch (const platform::CommandFailure& f) {
    fail(help.name + ": " + f.message);
    if (f.showUsage) failWithUsage(help);
    return std::nullopt;
  }
}

// Two names of one file (links and case as the file system sees them).
bool sameFile(const std::string& a, const std::string& b) {
  // The error_code form reports a missing path as false instead of throwing, so an output that is
  // not yet written counts as another file.
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Compares the last tail.size() characters without regard to case. For example, "out.dbf" against
// ".DBF" is true. A string shorter than the tail is false.
bool endsWithNoCase(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != std::toupper(static_cast<unsigned char>(tail[i])))
      return false;
  return true;
}

// Opens the address file for the command; null with a message printed.
std::unique_ptr<xbase::Table> openAddressFile(const std::string& path, xbase::OpenMode mode) {
  // The checks run in order: the file exists, it has no link problem, an index left out of step is
  // mended (its note is printed but is not fatal), the table is opened when free, and its fields
  // are checked. Each failure prints its own message, so callers only return 2.
  if (!xbase::fileExists(path)) {
    fail("File " + path + " not found");
    return nullptr;
  }
  if (const std::string links = data::addressFileLinkProblem(path); !links.empty()) {
    fail("Unable to open " + path + ": " + links);
    return nullptr;
  }
  if (const std::string mended = data::writeIndexLeftOutOfStep(path); !mended.empty())
    std::fprintf(stderr, "quillvane: %s\n", mended.c_str());
  std::unique_ptr<xbase::Table> table;
  try {
    table = data::openTableWhenFree(path, mode);
  } catch (const xbase::Error& e) {
    fail("Unable to open " + path + ": " + e.what());
    return nullptr;
  }
  // A throwaway DataSet declared with the address record view judges the table's fields; only its
  // verdict is kept.
  xbase::Environment env;
  data::DataSet view(env);
  view.declare(data::DataSet::addressRecordView());
  if (!view.checkTableFields(*table)) {
    fail("Unable to open " + path + ": it is not a Quillvane address file (a field is missing)");
    return nullptr;
  }
  return table;
}

// Being volatile sig_atomic_t lets the signal handler set the flag while the progress callback
// reads it.
volatile std::sig_atomic_t importInterrupted = 0;

// The handler only sets the flag; the import loop notices it at its next progress callback.
void noteInterrupt(int) { importInterrupted = 1; }

// While an import runs, Ctrl+C (or a kill that can be caught) stops it
// between two records as Cancel would: the records read so far stay, with
// the index written for them, instead of a file without its index.
class InterruptStopsImport {
 public:
  // Clears any earlier interrupt, then installs the handler for each signal and saves the previous
  // actions in before_ for the destructor.
  InterruptStopsImport() {
    importInterrupted = 0;
    struct sigaction stop {};
    stop.sa_handler = noteInterrupt;
    sigemptyset(&stop.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &stop, &before_[i]);
  }
  // Restores the saved actions, so a signal after the import behaves as it did before.
  ~InterruptStopsImport() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &before_[i], nullptr);
  }
  InterruptStopsImport(const InterruptStopsImport&) = delete;
  InterruptStopsImport& operator=(const InterruptStopsImport&) = delete;
  xbase::Progress* progress() { return &progress_; }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction before_[std::size(kSignals)] {};
  // The import loop calls this; once the flag is set, it cancels the progress, so the import stops
  // between records as it would for Cancel.
  xbase::Progress progress_{[](xbase::Progress& p) {
                              if (importInterrupted) p.cancel();
                            },
                            64};
};

// Prints the counts, reopens the table after a write error, then rebuilds the tags. It returns 0
// only when the import completed and the tags were rebuilt. A cancelled or failed import still
// gets its tags rebuilt, but exits 2.
int finishImport(std::unique_ptr<xbase::Table>& table, const ImportCounts& counts) {
  std::printf("%s\n", importMessage(counts).c_str());
  if (counts.end == ImportCounts::End::WriteError) {
    // Appends gathered in memory but never written must not get keys.
    const std::string path = table->path();
    // Closing and reopening leaves only the records the file holds, so the rebuild below keys
    // those and no others.
    table.reset();
    try {
      table = xbase::Table::open(path);
    } catch (const xbase::Error& e) {
      return fail("Unable to open " + path + " again to rebuild its indexes: " + e.what());
    }
  }
  // No progress is passed, so the interrupt guard cannot stop the rebuild.
  const bool tags = rebuildAddressTags(*table, {});
  if (tags) std::printf("Rebuilt the 26 index tags of %s\n", table->path().c_str());
  if (counts.end != ImportCounts::End::Complete || !tags) return 2;
  return 0;
}

}  // namespace

const platform::CommandHelp& importCommandHelp() {
  // Built once on first call and shared by the usage text and the help.
  static const platform::CommandHelp help{
      "import",
      "Adds the addresses of a CSV file, another DBF file or a vCard file to an address file.",
      {{"--file ADDRESSFILE (--csv FILE [--header | --no-header] | --dbf FILE | --vcard FILE)"}},
      {{"--file", "ADDRESSFILE", "The address file the records are added to."},
       {"--csv", "FILE", "Imports this delimited text file, its columns matched by its heading line."},
       {"--header", "", "With --csv: the first line holds the headings."},
       {"--no-header", "", "With --csv: there is no heading line (the file must have the shape of the text export)."},
       {"--dbf", "FILE", "Imports this DBF file, its fields matched by name."},
       {"--vcard", "FILE", "Imports the cards of this vCard file."}}};
  return help;
}

const platform::CommandHelp& exportCommandHelp() {
  static const platform::CommandHelp help{
      "export",
      "Copies the records of an address file into a CSV, DBF or vCard file.",
      {{"--file ADDRESSFILE (--csv OUT [--header] [--encoding utf-8|windows] | --dbf OUT | --vcard OUT)",
        "[--filter FLTFILE] [--order TAG]"}},
      {{"--file", "ADDRESSFILE", "The address file to copy from."},
       {"--csv", "OUT", "Writes a delimited text file."},
       {"--header", "", "With --csv: writes a heading line first."},
       {"--encoding", "utf-8|windows",
        "With --csv: the file's characters, windows (as the address file stores them; the default) or utf-8 "
        "(no byte-order mark)."},
       {"--dbf", "OUT", "Writes a DBF file (its name ends in .DBF)."},
       {"--vcard", "OUT", "Writes a vCard file."},
       {"--filter", "FLTFILE", "Copies only the records the saved filter matches."},
       {"--order", "TAG", "Copies the records in the order of this index tag."}}};
  return help;
}

// Needs --file and exactly one of --csv, --dbf and --vcard; --header together with --no-header is
// a usage error. A DBF source takes its own branch, and CSV and vCard share the rest.
int runImportCommand(const platform::CommandArgs& args) {
  const auto parsed = parse(args, importCommandHelp());
  if (!parsed) return 2;
  const platform::CommandOptions& o = *parsed;
  const int sources = o.countOf({"--csv", "--dbf", "--vcard"});
  if (!o.has("--file") || sources != 1 || (o.has("--header") && o.has("--no-header")))
    return failWithUsage(importCommandHelp());
  const std::string file = o.value("--file");

  if (o.has("--dbf")) {
    const std::string source = o.value("--dbf");
    // Compares the names first, then the file identity, so a different spelling of the same file
    // is caught as well.
    if (source == file || sameFile(source, file))
      return fail("Cannot import a file to itself");
    // tableClash reports when the source is among the files the address file uses.
    data::FilesRead reads;
    reads.addTable(source, "the file imported from");
    if (!reads.tableClash(file).empty())
      return fail("Cannot import a file to itself: " + source + " is one of the files of " + file);
    if (const std::string links = data::addressFileLinkProblem(source); !links.empty())
      return fail("Unable to open the file " + source + ": " + links);
    std::unique_ptr<xbase::Table> from;
    try {
      // The source opens shared and read-only. An empty source is refused before the address file
      // is opened exclusively.
      from = xbase::Table::open(source, xbase::OpenMode::SharedReadOnly);
    } catch (const xbase::Error& e) {
      return fail("Unable to open the file " + source + " (" + e.what() + ")");
    }
    if (from->recordCount() == 0) return fail("There are no records in " + source);
    auto table = openAddressFile(file, xbase::OpenMode::Exclusive);
    if (!table) return 2;
    std::vector<std::string> match = guessDbfMatch(*from, dbfTargets(*table));
    // Fields are matched by name, one entry per source field. If every entry is empty, no field
    // would be filled.
    if (std::all_of(match.begin(), match.end(), [](const std::string& m) { return m.empty(); }))
      return fail("No field of " + source + " has the name of an address field; nothing imported");
    // The guard is installed before the index is dropped, so an interrupt still ends in
    // finishImport and the index is rebuilt.
    InterruptStopsImport interrupts;
    dropIndexForImport(*table);
    const ImportCounts counts = importDbf(*table, *from, match, interrupts.progress());
    return finishImport(table, counts);
  }

  const bool vcard = o.has("--vcard");
  const std::string source = o.value(vcard ? "--vcard" : "--csv");
  {
    // In its own scope, so the list is gone before anything else is opened.
    data::FilesRead reads;
    reads.addFile(source, "the file imported from");
    if (!reads.tableClash(file).empty())
      return fail("Cannot import a file to itself: " + source + " is one of the files of " + file);
  }
  // A link another user placed is not the user's file, whatever it leads to.
  if (const std::string placed = data::placedByAnother(source); !placed.empty())
    return fail("Unable to read " + source + ": it is " + placed + "; nothing is read through it");
  // Only a regular file: a pipe or a device would be read without end.
  std::string problem;
  // The file is opened only to test that it is a regular file; it is closed at once and read again
  // by the scan.
  std::FILE* readable = xbase::openRegularStream(source, &problem);
  if (!readable) return fail(problem == "file not found" ? "File " + source + " not found" : source + ": " + problem);
  std::fclose(readable);
  AsciiFormat format;
  if (vcard) {
    format.kind = SourceKind::VCard;
    format.utf8 = true;
  } else {
    const TextSniff sniff = sniffText(source);
    format.delimiter = sniff.delimiter;
    format.utf8 = sniff.utf8;
    // Told, or as the import window would tick its box.
    const bool headings = detectHeader(source, format);
    // --header forces headings on and --no-header forces them off; with neither switch,
    // detectHeader decides. --no-header is refused below when the first line reads as headings, so
    // that line is not imported as a record.
    format.header = o.has("--header") || (!o.has("--no-header") && headings);
    if (o.has("--no-header") && headings)
      return fail("The first line of " + source +
                  " holds column names, not a record: give --header to match them to address fields; nothing imported");
  }
  AsciiScan scan = scanAscii(source, format);
  if (!scan.ok) return fail(scan.message + " (" + source + ")");
  // Without headings the columns mean something only in the program's own
  // export order; any other file would fill fields by chance, so it is
  // refused, as the import window matches nothing for it.
  const bool exportOrder = !vcard && !format.header && inExportOrder(source, format);
  if (!vcard && !format.header && !exportOrder)
    return fail(source + " has no heading line naming its columns, so nothing tells which column is which: "
                         "add a first line of column names (such as Last Name,First Name,Street,City,ZIP) and give "
                         "--header, or match the columns by hand in the import window; nothing imported");
  auto table = openAddressFile(file, xbase::OpenMode::Exclusive);
  if (!table) return 2;
  ImportPlan plan;
  if (exportOrder) {
    // Columns are matched by position in the text export's order, for as many columns as the scan
    // found.
    plan = plainPlan(exportOrderMatch(*table, scan.columns.size()));
  } else {
    plan = proposePlan(scan, vcard ? vcardTargets(*table) : asciiTargets(*table));
  }
  const std::vector<std::string> left = unmatchedColumns(scan, plan);
  // With 5 columns and 5 unmatched, the import is refused. With 5 columns and 2 unmatched, the 2
  // are listed on standard error and the import goes on.
  if (left.size() == scan.columns.size())
    return fail("No column of " + source + " matches an address field; nothing imported" +
                (vcard ? std::string() : " (its headings name no field: use names such as Last Name, First Name, Street, City, ZIP)"));
  if (!left.empty()) {
    // Never dropped in silence: the user learns what the file held that the address file does not.
    std::string list;
    // Joins the column names with ", ".
    for (const std::string& c : left) list += (list.empty() ? "" : ", ") + c;
    std::fprintf(stderr, "quillvane: import: not imported (no field matched): %s\n", list.c_str());
  }
  // Also printed to standard error, after the unmatched list, whenever spareColumnsText has
  // something to say.
  if (const std::string spare = spareColumnsText(scan, plan); !spare.empty())
    std::fprintf(stderr, "quillvane: import: %s\n", spare.c_str());
  InterruptStopsImport interrupts;
  dropIndexForImport(*table);
  const ImportCounts counts = importRows(*table, source, format, plan, interrupts.progress());
  return finishImport(table, counts);
}

// --encoding is allowed only with --csv and defaults to windows. An unknown name gives nullopt and
// is refused.
int runExportCommand(const platform::CommandArgs& args) {
  const auto parsed = parse(args, exportCommandHelp());
  if (!parsed) return 2;
  const platform::CommandOptions& o = *parsed;
  const int targets = o.countOf({"--csv", "--dbf", "--vcard"});
  if (!o.has("--file") || targets != 1 || (o.has("--encoding") && !o.has("--csv")))
    return failWithUsage(exportCommandHelp());
  const std::optional<TextEncoding> encoding = textEncodingNamed(o.has("--encoding") ? o.value("--encoding") : "windows");
  if (!encoding) return fail("export: --encoding takes utf-8 or windows, not " + o.value("--encoding"));
  const std::string file = o.value("--file");
  const std::string out = o.value(o.has("--csv") ? "--csv" : o.has("--dbf") ? "--dbf" : "--vcard");
  // Only a DBF output must carry the extension, checked without regard to case.
  if (o.has("--dbf") && !endsWithNoCase(out, ".DBF")) return fail("Must have a .DBF extension");
  // Catches a copy onto itself in two ways: names of equal length that match ignoring case, or the
  // same file on disk when both exist.
  if ((out.size() == file.size() && endsWithNoCase(out, file)) || sameFile(out, file))
    return fail("Cannot copy a file to itself!");
  {
    // Lists the address file and the filter file. A DBF output is checked with outputTableClash
    // and the other outputs with outputClash.
    const data::FilesRead reads = data::FilesRead::ofCommand(file, o.value("--filter"));
    const std::string clash = o.has("--dbf") ? reads.outputTableClash(out) : reads.outputClash(out);
    if (!clash.empty()) return fail("export: " + data::outputRefusal(out, clash));
  }

  auto table = openAddressFile(file, xbase::OpenMode::SharedReadOnly);
  if (!table) return 2;
  xbase::Environment env;
  env.deleted = true;
  xbase::Cursor view(*table, env);
  // The default order is LNAME. An order number of 0 is treated as a missing tag.
  const std::string order = o.has("--order") ? o.value("--order") : std::string("LNAME");
  if (table->indexes().orderNumber(order) == 0)
    return fail("The address file has no index tag " + order + " (rebuild its indexes, or name another tag)");
  std::string userFilter;
  if (o.has("--filter")) {
    data::FilterValues values;
    std::string problem;
    if (!data::restoreFilterFrom(o.value("--filter"), values, &problem))
      return fail("Unable to read the filter " + (problem.empty() ? o.value("--filter") : problem));
    data::Settings settings;
    // The restored filter values become a query string built with the tag identifier stored in the
    // settings.
    userFilter = data::buildQueryString(values, data::storedTagIdentifier(settings));
    if (data::filterTooComplex(userFilter)) return fail("Sorry - filter is too complex.Please simplify it.");
  }
  try {
    // Setting the order and the query can throw xbase::Error; both are reported as an unusable
    // filter.
    view.setOrder(order);
    view.setQuery(data::engineQuery(userFilter));
  } catch (const xbase::Error& e) {
    return fail(std::string("The filter cannot be used: ") + e.what());
  }
  if (view.count() == 0) return fail("No active records for current filter. Nothing to copy");
  // Only the text copy takes the header switch and the encoding.
  CopyCounts counts = o.has("--csv") ? copyToText(view, out, {}, o.has("--header"), *encoding) : o.has("--dbf") ? copyToDbf(view, out, {}) : copyToVCard(view, out, {});
  // A refused copy is reported with the export prefix. A failed copy's message depends on its
  // kind, and neither reports a count.
  if (counts.refused) return fail("export: " + counts.error);
  if (counts.failed) {
    // Nothing was put in place: no count of records "copied".
    return fail(o.has("--dbf") ? "There was an error copying (" + counts.error + ")"
                               : "Unable to write " + out + " (" + counts.error + ")");
  }
  std::fprintf(platform::summaryStream(), "Copied %s to %s\n", platform::counted(counts.copied, "record").c_str(),
               out.c_str());
  return 0;
}

}  // namespace tools
