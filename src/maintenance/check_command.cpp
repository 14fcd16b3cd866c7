/*
 * Runs the maintenance checks on an address file without a window and returns the count line,
 * optionally writing a CSV and a PDF. checkCommand validates the combination of options. For
 * --standardize --apply it opens the file exclusively; otherwise it opens it read-only through
 * AddressFileRead, which falls back to a copy when the file is in use. Each check except
 * standardizing walks a cursor with the query !ISDEL and feeds its rows to a CsvOut, which puts
 * its file in place only when close() commits. Every failure is thrown as platform::CommandFailure
 * through failWith, so a check that throws never reaches close.
 */
#include "check_command.h"

#include <algorithm>
#include <map>
#include <filesystem>
#include <optional>

#include "data/address_file.h"
#include "data/busy_files.h"
#include "data/data_set.h"
#include "data/files_read.h"
#include "data/home_links.h"
#include "data/output_file.h"
#include "data/read_alongside.h"
#include "data/system_files.h"
#include "dup_check.h"
#include "platform/counted.h"
#include "platform/home.h"
#include "standardize.h"
#include "state_zip_check.h"
#include "text_fold.h"
#include "undo_store.h"
#include "write_ahead.h"
#include "xbase/cursor.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "xbase/file.h"
#include "zip_count.h"
#include "zip_report.h"
#include "print/print_job.h"

namespace maintenance {

namespace {

// It throws instead of returning, so it can end a call from inside an expression. usage is true
// for mistakes in the options given, as opposed to file or data failures.
[[noreturn]] void failWith(const std::string& message, bool usage = false) {
  throw platform::CommandFailure{message, usage};
}

// A cell is quoted only when it holds a comma, a quote, CR or LF, and each quote inside is
// doubled: say "hi" becomes "say ""hi""".
std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The CSV, put in place only when written whole (see data::OutputFile).
class CsvOut {
 public:
  // An empty path leaves the object off, so every later row and close does nothing. A refused path
  // reports the OutputFile's own message as is; any other open failure is wrapped with the path.
  CsvOut(const std::string& path, const data::FilesRead& reads) : path_(path) {
    if (path.empty()) return;
    if (!out_.open(path, reads)) failWith(out_.refused() ? out_.error() : "Unable to write " + path + " (" + out_.error() + ")");
  }
  bool on() const { return !path_.empty(); }
  void row(const std::vector<std::string>& cells) {
    if (!on()) return;
    std::string line;
    // Cells are joined with commas, and each line ends in CR LF: {"12", "a,b"} is written as
    // 12,"a,b".
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + csvField(cells[i]);
    out_.write(line + "\r\n");
  }
  void close() {
    if (!on()) return;
    // Only a successful commit puts the CSV in place. Callers reach close only after their check
    // returns, so a check that throws leaves no partial CSV behind.
    if (!out_.commit()) failWith("Unable to write " + path_ + " (" + out_.error() + ")");
  }

 private:
  std::string path_;
  data::OutputFile out_;
};

// Builds one record's row: its number first, then the text of each named field in the order given.
// Every name must be a field of the table.
std::vector<std::string> recordRow(const xbase::Table& table, uint32_t recno, const std::vector<std::string>& fields) {
  std::vector<std::string> row{std::to_string(recno)};
  const char* rec = table.rawRecord(recno);
  for (const std::string& f : fields) row.push_back(xbase::fieldText(rec, table.field(table.fieldIndex(f))));
  return row;
}

// The address file, read only; while a window of a running instance holds
// it, read from a copy beside it, as the print commands read it.
class AddressFileRead {
 public:
  // The steps run in order: the file must exist, have no link problem, then open shared and
  // read-only. A FileInUseError switches to reading a copy beside the file through ReadAlongside
  // into a DataSet; any other open error fails. In either case the table must have the address
  // fields.
  explicit AddressFileRead(const std::string& path) {
    if (!xbase::fileExists(path)) failWith("File " + path + " not found");
    if (const std::string links = data::addressFileLinkProblem(path); !links.empty())
      failWith("Unable to open " + path + ": " + links);
    try {
      own_ = xbase::Table::open(path, xbase::OpenMode::SharedReadOnly);
      table_ = own_.get();
    } catch (const xbase::FileInUseError&) {
      held_ = std::make_unique<data::DataSet>(env_);
      if (!alongside_.open(*held_, path))
        failWith(path + ": the file is in use by another program or user, and " +
                 (alongside_.copyProblem().empty() ? std::string("no copy of it could be read") : alongside_.copyProblem()));
      table_ = &held_->table();
    } catch (const xbase::Error& e) {
      failWith("Unable to open " + path + ": " + e.what());
    }
    if (!data::hasAddressFields(*table_))
      failWith("Unable to open " + path + ": it is not a Quillvane address file (a field is missing)");
  }
  xbase::Table& table() { return *table_; }

 private:
  // It is declared first so that it is destroyed last, after the DataSet built on it.
  xbase::Environment env_;
  data::ReadAlongside alongside_;            // outlives the data set read from it
  std::unique_ptr<data::DataSet> held_;      // the copy, while a window holds the file
  std::unique_ptr<xbase::Table> own_;        // the file itself otherwise
  xbase::Table* table_ = nullptr;
};

std::string duplicates(xbase::Table& table, const std::string& kindName, int chars, CsvOut& csv) {
  DupSettings settings;
  if (kindName == "name") settings.kind = DupKind::Name;
  else if (kindName == "initial") settings.kind = DupKind::Initial;
  else if (kindName == "street") settings.kind = DupKind::Street;
  else if (kindName == "similar") settings.kind = DupKind::Similar;
  else failWith("--duplicates takes name, initial, street or similar", true);
  settings.streetChars = chars;
  std::optional<AddressTables> tables;
  // The similar check uses the address tables only when readIfThere finds them in SYSDATA;
  // otherwise settings.tables is not set here.
  if (settings.kind == DupKind::Similar && (tables = AddressTables::readIfThere(platform::sysdataFolder())))
    settings.tables = &*tables;
  xbase::Environment env;
  xbase::Cursor view(table, env);
  view.setQuery("!ISDEL");
  std::vector<uint32_t> listed;
  std::map<uint32_t, std::vector<uint32_t>> partners;  // similar names: who pairs with whom
  // Pairs arrive as (previous, current). previous is added only when it differs from the last
  // entry, so the pairs (4,9) and (9,12) list 4, 9, 12. The two-way partners map is filled only
  // for the similar kind, and only when a CSV is written.
  DupOutcome outcome = findDuplicates(view, settings, [&](uint32_t previous, uint32_t current) {
    if (listed.empty() || listed.back() != previous) listed.push_back(previous);
    listed.push_back(current);
    if (settings.kind == DupKind::Similar && csv.on()) {
      partners[previous].push_back(current);
      partners[current].push_back(previous);
    }
  });
  // Without a CSV only the count line is produced, and listed goes unused.
  if (!csv.on()) return dupCountText(outcome.count) + "\n";
  if (settings.kind == DupKind::Similar) {
    // Found in no one order: listed as the window shows them, by name.
    const xbase::FieldDef& lname = table.field(table.fieldIndex("LNAME"));
    const xbase::FieldDef& fname = table.field(table.fieldIndex("FNAME"));
    std::vector<std::pair<std::string, uint32_t>> keyed;
    // Similar pairs can repeat records, so the numbers are sorted and made unique first. The
    // stable sort by key that follows then keeps records with equal names in record-number order.
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    for (uint32_t r : listed) {
      const char* rec = table.rawRecord(r);
      // The \x01 between last and first name sorts below any printable character, so SMITH comes
      // before SMITHE whatever the first names: "SMITH\x01ZOE" < "SMITHE\x01ANN".
      keyed.emplace_back(upperAscii(xbase::fieldText(rec, lname)) + '\x01' + upperAscii(xbase::fieldText(rec, fname)), r);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) listed[i] = keyed[i].second;
  }
  const std::vector<std::string> fields = dupComparedFields(settings.kind);
  for (uint32_t r : listed) {
    std::vector<std::string> row = recordRow(table, r, fields);
    if (settings.kind == DupKind::Similar) {
      // Similar records sort apart: the last column names the records
      // this one pairs with.
      std::vector<uint32_t>& others = partners[r];
      std::sort(others.begin(), others.end());
      std::string pairs;
      for (uint32_t o : others) pairs += (pairs.empty() ? "" : " ") + std::to_string(o);
      row.push_back(pairs);
    }
    csv.row(row);
  }
  return dupCountText(outcome.count) + "\n";
}

std::string stateZip(xbase::Table& table, bool includeBlank, CsvOut& csv, std::string& notices) {
  // CSZ.DBF is looked up in SYSDATA with the letter case of its name ignored. If it is missing,
  // the command ends before any record is checked.
  const std::string cszPath = platform::pathNoCase(platform::sysdataFolder(), "CSZ.DBF");
  if (!xbase::fileExists(cszPath))
    failWith("The file CSZ.DBF has been removed from the SYSDATA directory. Unable to continue.");
  StateRanges ranges;
  try {
    auto csz = xbase::Table::open(cszPath, xbase::OpenMode::SharedReadOnly);
    ranges = StateRanges::read(*csz);
  } catch (const xbase::Error& e) {
    failWith(std::string("Unable to open CSZ.DBF: ") + e.what());
  }
  // Rows of CSZ.DBF that StateRanges rejected are skipped and each is reported as a notice rather
  // than as a failure.
  for (const std::string& p : ranges.problems()) notices += "quillvane check: CSZ.DBF " + p + " (row not used)\n";
  xbase::Environment env;
  xbase::Cursor view(table, env);
  view.setQuery("!ISDEL");
  std::vector<std::pair<std::string, uint32_t>> listed;
  const xbase::FieldDef& lname = table.field(table.fieldIndex("LNAME"));
  const xbase::FieldDef& fname = table.field(table.fieldIndex("FNAME"));
  StateZipOutcome outcome = findStateZipProblems(view, ranges, includeBlank, [&](uint32_t r) {
    if (!csv.on()) return;
    const char* rec = table.rawRecord(r);
    // The sort key is the uppercased LNAME followed directly by FNAME, both taken with rawField.
    // Keys are gathered only when a CSV is written.
    listed.emplace_back(upperAscii(xbase::rawField(rec, lname)) + upperAscii(xbase::rawField(rec, fname)), r);
  });
  // As the window's grid shows them: by last and first name, letter case aside.
  std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, r] : listed) csv.row(recordRow(table, r, {"STATE", "ZIP", "LNAME", "FNAME"}));
  return stateZipCountText(outcome.count) + "\n";
}

std::string zipCounts(xbase::Table& table, CsvOut& csv, const std::string& pdf, const data::FilesRead& reads) {
  xbase::Environment env;
  xbase::Cursor view(table, env);
  view.setQuery("!ISDEL");
  ZipCounter counter;
  countZipCodes(view, counter);
  auto counts = counter.counts();
  // The CSV rows follow the iteration order of counts, one ZIP key and its count per row, with no
  // header.
  for (const auto& [key, count] : counts) csv.row({key, std::to_string(count)});
  if (!pdf.empty()) {
    const std::vector<std::string> lines = counter.lines();
    print::PrintJob job;
    job.setTitle(QStringLiteral("Quillvane"));
    job.setPaper(zipReportSheet());
    // The print callback holds lines by reference, which is safe because runToPdf runs before this
    // scope ends.
    job.onPrint = [&](print::Canvas& canvas) { printZipReport(canvas, lines); };
    if (!job.runToPdf(pdf, reads))
      failWith(job.pdfError().rfind("Cannot write", 0) == 0 ? job.pdfError() : "Unable to write " + pdf + " (" + job.pdfError() + ")");
  }
  // Singular and plural are chosen separately for each count, as in "1 record in 3 Zip Codes".
  return "Counted " + thousands(counter.records()) + (counter.records() == 1 ? " record in " : " records in ") +
         thousands(counts.size()) + (counts.size() == 1 ? " Zip Code\n" : " Zip Codes\n");
}

// The addresses the postal standard writes otherwise, listed (and with
// --apply written, kept in the undo store the window undoes from; the file
// is then opened for writing) and counted.
std::string standardize(xbase::Table& table, bool apply, CsvOut& csv) {
  AddressTables tables;
  try {
    tables = AddressTables::read(platform::sysdataFolder());
  } catch (const xbase::Error& e) {
    failWith(std::string("The addresses cannot be standardized: ") + e.what());
  }
  xbase::Environment env;
  xbase::Cursor view(table, env);
  const std::vector<AddressProposal> proposals = proposeStandardAddresses(view, tables, false);
  std::vector<std::string> header{"RECNO", "RESULT"};
  for (const AddressField& f : kAddressFields) header.push_back(f.name);
  for (const AddressField& f : kAddressFields) header.push_back(std::string("NEW_") + f.name);
  // The header is written first; with no CSV, this and every later row call are ignored.
  csv.row(header);
  uint32_t changes = 0;
  for (const AddressProposal& p : proposals) {
    // Only Changed proposals count toward the line. The others are listed as too long or
    // unparsable, with their NEW_ columns left blank.
    const bool changed = p.verdict == AddressVerdict::Changed;
    changes += changed;
    std::vector<std::string> row{std::to_string(p.recno), changed                                    ? "changed"
                                                          : p.verdict == AddressVerdict::TooLong ? "too long"
                                                                                                 : "unparsable"};
    for (int i = 0; i < 5; ++i) row.push_back(addressPart(p.before, i));
    for (int i = 0; i < 5; ++i) row.push_back(changed ? addressPart(p.after, i) : std::string());
    csv.row(row);
  }
  std::string line;
  if (apply) {
    // "Undo last bulk change" in the window takes the change back, as it
    // does the window's own: the store is the one the next start reads.
    UndoStore undo;
    // Pending undo state is recovered before the new change begins. The change is recorded under
    // the file's absolute, normalized path.
    undo.recover();
    BulkOutcome outcome;
    try {
      undo.begin(std::filesystem::absolute(table.path()).lexically_normal().string(), "Standardize Addresses");
    } catch (const xbase::Error& e) {
      failWith(std::string("Standardizing stopped: ") + e.what());
    }
    outcome = applyStandardAddresses(table, proposals, &undo);
    // finish runs even when the outcome holds an engine error, before that error becomes the
    // command's failure.
    undo.finish();
    if (!outcome.error.empty()) failWith(stoppedText("Standardizing", outcome, "address", "addresses"));
    line = "Standardized " + platform::counted(outcome.records, "address", "addresses", platform::Digits::Grouped);
  } else {
    line = platform::counted(changes, "address", "addresses", platform::Digits::Grouped) + " to standardize";
  }
  return line + leftAloneText(proposals) + "\n";
}

}  // namespace

const platform::CommandHelp& checkCommandHelp() {
  // The help is built once, on the first call. Its option list drives parseOptions as well as the
  // usage text.
  static const platform::CommandHelp help{
      "check",
      "Checks an address file: duplicates, states against ZIP codes, the count of each ZIP code, or addresses in "
      "their standard postal forms. The file is opened read-only, except with --apply, which writes the standard "
      "forms into it; \"Undo last bulk change\" in the Utilities menu takes them back.",
      {{"--file ADDRESSFILE (--duplicates name|initial|street|similar | --state-zip | --zip-counts",
        "| --standardize [--apply]) [--chars N] [--blank] [--csv OUT] [--pdf OUT.pdf]"}},
      {{"--file", "ADDRESSFILE", "The address file to check."},
       {"--duplicates", "HOW", "Lists duplicate records, compared by name, initial, street or similar."},
       {"--chars", "N", "With --duplicates street: how many characters of the street are compared."},
       {"--state-zip", "", "Lists the records whose state does not match their ZIP code."},
       {"--blank", "", "With --state-zip: lists the records without a state or ZIP code too."},
       {"--zip-counts", "", "Counts the records of each ZIP code."},
       {"--standardize", "", "Lists the addresses that standard postal forms would change, and how."},
       {"--apply", "", "With --standardize: writes the standard forms into the address file (undoable in the window)."},
       {"--csv", "OUT", "Writes the records listed (or the counts) to this CSV file."},
       {"--pdf", "OUT.pdf", "With --zip-counts: prints the counts' report to this PDF file."}}};
  return help;
}

platform::CommandOutcome checkCommand(const platform::CommandArgs& args) {
  return platform::runCommand("check", platform::usageText(checkCommandHelp()), [&](std::string& notices) {
    const platform::CommandOptions o = platform::parseOptions(args, checkCommandHelp());
    // Exactly one of the four checks must be named, and each companion option is refused without
    // its own check.
    if (!o.has("--file") || o.countOf({"--duplicates", "--state-zip", "--zip-counts", "--standardize"}) != 1)
      failWith("name the address file and one check", true);
    if (o.has("--apply") && !o.has("--standardize")) failWith("--apply goes with --standardize", true);
    if (o.has("--chars") && !o.has("--duplicates")) failWith("--chars goes with --duplicates street", true);
    if (o.has("--blank") && !o.has("--state-zip")) failWith("--blank goes with --state-zip", true);
    if (o.has("--pdf") && !o.has("--zip-counts")) failWith("--pdf goes with --zip-counts", true);
    // --chars is limited to the range 1 to 30 and defaults to 30.
    const int chars = o.has("--chars") ? int(o.number("--chars", 1, 30)) : 30;
    const data::FilesRead reads = data::FilesRead::ofCommand(o.value("--file"));
    // The output paths go through refuse before any file is opened. The same reads are later given
    // to CsvOut and to the PDF job.
    reads.refuse(o.value("--csv"));
    reads.refuse(o.value("--pdf"));
    if (o.has("--apply")) {
      // Written, so opened for writing (and not read from a copy).
      const std::string path = o.value("--file");
      if (!xbase::fileExists(path)) failWith("File " + path + " not found");
      if (const std::string links = data::addressFileLinkProblem(path); !links.empty())
        failWith("Unable to open " + path + ": " + links);
      std::unique_ptr<xbase::Table> table;
      try {
        // The file is opened exclusively through openTableWhenFree. A file still in use is not
        // read from a copy here, because the standard forms are written into the file itself.
        table = data::openTableWhenFree(path, xbase::OpenMode::Exclusive);
      } catch (const xbase::FileInUseError&) {
        failWith(path + ": the file is in use by another program or user; close it before --apply");
      } catch (const xbase::Error& e) {
        failWith("Unable to open " + path + " for writing: " + e.what());
      }
      if (!data::hasAddressFields(*table))
        failWith("Unable to open " + path + ": it is not a Quillvane address file (a field is missing)");
      // The CSV is opened only after the table, and it is closed only when standardize has
      // returned, so any failure leaves it uncommitted.
      CsvOut csv(o.value("--csv"), reads);
      std::string line;
      try {
        line = standardize(*table, true, csv);
      } catch (const xbase::Error& e) {
        failWith(std::string("Standardizing stopped: ") + e.what());
      }
      csv.close();
      return line;
    }
    AddressFileRead file(o.value("--file"));
    xbase::Table* table = &file.table();
    // No check reads the index, so a damaged one does not change the
    // results; the user is told all the same, as it wants rebuilding.
    if (!data::checkValidIndex(*table)) {
      const std::string why = table->indexes().error();
      notices += "quillvane check: the index of " + o.value("--file") + " is damaged or missing" +
                 (why.empty() ? std::string() : " (" + why + ")") +
                 "; the records were read without it and the results are not affected. Rebuild the indexes to repair it.\n";
    }
    CsvOut csv(o.value("--csv"), reads);
    std::string line;
    try {
      // An engine error from any of the checks becomes a failure prefixed "The check stopped:".
      if (o.has("--duplicates")) line = duplicates(*table, o.value("--duplicates"), chars, csv);
      else if (o.has("--state-zip")) line = stateZip(*table, o.has("--blank"), csv, notices);
      else if (o.has("--standardize")) line = standardize(*table, false, csv);
      else line = zipCounts(*table, csv, o.value("--pdf"), reads);
    } catch (const xbase::Error& e) {
      failWith(std::string("The check stopped: ") + e.what());
    }
    csv.close();
    return line;
  });
}

int runCheckCommand(const platform::CommandArgs& args) { return platform::printOutcome(checkCommand(args)); }

}  // namespace maintenance
