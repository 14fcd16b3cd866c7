/*
 * Runs the `report` command, which writes an address file's report to a PDF without a window.
 * reportCommand checks the shared options, requires exactly one of --builtin, --report and
 * --record, and dispatches to builtIn, record or userDefined. Each branch builds a
 * HeadlessSelection, opens a HeadlessRun on it, and calls run.toPdf with a callback. The callback
 * copies a prepared input, fills in the page loop's records, and prints onto the canvas. The run's
 * notices are gathered with a command prefix, and the branch returns a one-line summary naming the
 * PDF.
 */
#include "report_command.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "builtin_reports.h"
#include "data/data_set.h"
#include "data/files_read.h"
#include "data/layout_table_reading.h"
#include "data/short_date.h"
#include "data/system_files.h"
#include "design/data_set_records.h"
#include "design/element_classes.h"
#include "design/layout_document.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "platform/counted.h"
#include "platform/home.h"
#include "print/printer_names.h"
#include "print_run/headless_run.h"
#include "print_run/layout_files.h"
#include "report_file.h"
#include "report_rows.h"
#include "single_record.h"
#include "user_report.h"
#include "xbase/file.h"

namespace reports {

namespace {

using Failure = platform::CommandFailure;
using print_run::RecordChoice;
using Options = platform::CommandOptions;

// The page of the "PDF file" printer, which the command prints on.
QSizeF defaultPage() { return QSizeF(QPageSize(print::kPdfPrinterPaper).sizePoints()) / 72.0; }

// --group FIELD[:LENGTH] or none, --group-height INCHES: the group the run
// uses instead of the one the report stores (the file is left as it is).
void overrideGroup(const Options& o, ReportGroup& group, int ppi) {
  // Upper-cased so the field name and "none" match in any case.
  if (o.has("--group")) {
    std::string text = o.value("--group");
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (text == "NONE") {
      // There would be no group for the height to apply to.
      if (o.has("--group-height")) throw Failure{"--group-height does not go with --group none"};
      group = {};
      return;
    }
    const auto colon = text.find(':');
    const std::string field = text.substr(0, colon);
    std::string names;
    // Built only for the error message, listing every groupable field.
    for (const std::string& n : groupFieldNames()) names += (names.empty() ? "" : ", ") + n;
    // An empty tag means the run has no index to walk that field in its own order, so it cannot be
    // grouped.
    if (groupTag(ReportGroup{field, 0, 0}).empty())
      throw Failure{"--group: \"" + o.value("--group") + "\" names no field a report can be grouped by (" + names +
                    ", or none)"};
    int length = 0;
    // Without a colon the length stays 0, the whole field. "NAME:3" gives field NAME, length 3.
    if (colon != std::string::npos) {
      const std::string digits = text.substr(colon + 1);
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
      // The end check rejects trailing text ("3x"), the empty test rejects "NAME:", and the range
      // rejects 0 and 255 and up.
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || length < 1 || length > 254)
        throw Failure{"--group: the length after the colon needs a whole number from 1 to 254, not \"" +
                      o.value("--group").substr(colon + 1) + "\""};
    }
    group = {field, length, 0};
  }
  // Also applies to a group the report stores, as long as one is in use.
  if (o.has("--group-height")) {
    if (!group.used()) throw Failure{"--group-height: the report is not grouped (name a field with --group)"};
    const std::string& text = o.value("--group-height");
    double inches = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), inches);
    // The negated range test also rejects NaN.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(inches >= 0 && inches <= 5))
      throw Failure{"--group-height needs inches from 0 to 5, not \"" + text + "\""};
    // Stored in pixels at the design ppi: 0.5 inch at 96 ppi gives 48.
    group.headerHeight = int(std::lround(inches * ppi));
  } else if (o.has("--group")) {
    group.headerHeight = 0;  // a line in the default font
  }
}

std::string pages(int n) { return platform::counted(std::uint64_t(n), "page"); }

std::string builtIn(const Options& o, std::string& notices) {
  // The report number is read within 1 to 4.
  const int report = int(o.number("--builtin", 1, 4));
  for (const char* other : {"--one-per-page", "--group", "--group-height", "--order"})
    if (o.has(other)) throw Failure{std::string(other) + " goes with --report"};
  print_run::HeadlessSelection selection;
  selection.addressFile = o.value("--file");
  selection.filterFile = o.value("--filter");
  selection.all = RecordChoice::AllButDeletedPrefix;  // the window's "All records"
  print_run::HeadlessRun run(selection);
  long leftOut = 0;
  try {
    // leftOut is passed into every page pass; an index failure is reported as an unusable index.
    leftOut = positionBuiltIn(run.records(), report, false);
  } catch (const std::exception& e) {
    throw Failure{"the index of " + selection.addressFile + " cannot be used: " + e.what()};
  }
  BuiltInInput in;
  in.report = report;
  in.title = o.has("--title") ? QString::fromStdString(o.value("--title")) : QStringLiteral("Report %1").arg(report);
  in.printMemo = o.has("--memo");
  in.printCodes = o.has("--codes");
  in.date = todayText();
  BuiltInResult result;
  const auto outcome = run.toPdf(o.value("--pdf"), defaultPage(), [&](print::Canvas& canvas,
                                                                     const print_run::PageLoopContext& context) {
    // Copied per call so the prepared input stays untouched; result keeps the last call's counts.
    BuiltInInput input = in;
    input.records = context.records;
    input.leftOut = leftOut;
    result = printBuiltInReport(canvas, input);
  });
  for (const std::string& n : outcome.notices) notices += "quillvane report: " + n + "\n";
  return "report: built-in report " + std::to_string(report) + ", " + platform::counted(std::uint64_t(result.records), "record") + ", " + pages(outcome.pages) + " -> " + o.value("--pdf") + "\n";
}

std::string record(const Options& o) {
  for (const char* other : {"--filter", "--title", "--codes", "--one-per-page", "--group", "--group-height", "--order"})
    if (o.has(other)) throw Failure{std::string(other) + " does not go with --record"};
  print_run::HeadlessSelection selection;
  selection.addressFile = o.value("--file");
  // The record number is read within 1 to 2147483647.
  selection.current = o.number("--record", 1, 2147483647);
  print_run::HeadlessRun run(selection);
  RecordPrintInput in;
  // Every field is printed except the last, which is the memo.
  in.chosen.fill(true);
  // The memo only when asked for, as the other reports print it.
  in.chosen[kRecordFields - 1] = o.has("--memo");
  in.date = todayText();
  const auto outcome = run.toPdf(o.value("--pdf"), defaultPage(), [&](print::Canvas& canvas,
                                                                     const print_run::PageLoopContext& context) {
    RecordPrintInput input = in;
    input.records = context.records;
    printSingleRecord(canvas, input);
  });
  return "report: record " + o.value("--record") + ", " + pages(outcome.pages) + " -> " + o.value("--pdf") + "\n";
}

std::string userDefined(const Options& o, std::string& notices) {
  for (const char* other : {"--title", "--memo", "--codes"})
    if (o.has(other)) throw Failure{std::string(other) + " goes with --builtin"};
  const std::string name = o.value("--report");
  xbase::Environment reportEnv;
  data::ReadAlongside rows;
  data::DataSet table(reportEnv);
  // Read only: the Print Report window of a running instance may hold the table.
  if (const std::string problem = data::openLayoutTableToRead(table, rows, data::reportTable(), "reports");
      !problem.empty())
    throw Failure{problem};
  if (!findReportRow(table, name)) throw Failure{"no report \"" + name + "\""};
  const ReportRow row = readReportRow(table);
  // Closed before the run opens the address file; only the row's values are used from here.
  table.close();
  // What the command prints is UTF-8; the table holds its code page's bytes.
  const std::string description = platform::fromFileText(row.descript).toStdString();

  print_run::HeadlessSelection selection;
  selection.addressFile = o.value("--file");
  selection.filterFile = o.value("--filter");
  selection.all = RecordChoice::AllButDeletedPrefix;  // the window's "All records"
  // Left empty when --order is not given; the help text says the file's own order is then used.
  selection.order = o.value("--order");
  print_run::HeadlessRun run(selection);

  // Done before loadReportFile, which builds elements by class.
  design::RegisterElementClasses();
  const int ppi = design::PixelsPerInch();
  // owner parents the three band documents and whatever loadReportFile creates, and frees them
  // when this function returns.
  QObject owner;
  // The bands, as documents: no widget is made to print them. A value
  // longer than its field keeps its size and is cut, as on a report band.
  design::LayoutDocument header({}, &owner), detail({}, &owner), footer({}, &owner);
  design::DataSetRecords source(run.records());
  for (design::LayoutDocument* band : {&header, &detail, &footer}) {
    band->SetDataSet(&source);
    band->SetShrinksDataToFit(false);
  }
  // Defaults at this ppi, which loadReportFile then fills from the file.
  TReportRecord settings = newReportRecord(ppi);
  const std::string path = existingReportLayout(row.binary);
  if (path.empty()) throw Failure{kRemovedReportFile};
  // The layout file joins the address and filter files, and the PDF path is checked against all of
  // them.
  data::FilesRead reads = data::FilesRead::ofCommand(o.value("--file"), o.value("--filter"));
  reads.addFile(path, "the layout file");
  reads.refuse(o.value("--pdf"));
  std::vector<std::string> adjusted;
  try {
    loadReportFile(path, &owner, header, detail, footer, settings, ppi, &adjusted);
  } catch (const std::exception& e) {
    throw Failure{print_run::damagedLayoutMessage("report", description, path, e.what())};
  }
  // Applied after the load, so the command line outranks the group the file stores.
  overrideGroup(o, settings.group, ppi);
  // A grouped report prints in its group's order; another would split the groups.
  if (settings.group.used() && o.has("--order"))
    throw Failure{"--order does not go with a grouped report (it prints in its group's order; --group none prints it ungrouped)"};
  if (settings.group.used()) {
    const std::string tag = groupTag(settings.group);
    try {
      // An empty tag skips the reorder; first() is still needed so the walk starts at the top of
      // the chosen order.
      if (!tag.empty()) run.records().cursor().setOrder(tag);
      run.records().first();
    } catch (const std::exception& e) {
      throw Failure{"the index of " + selection.addressFile + " cannot be used: " + e.what()};
    }
  }
  UserReportInput in;
  in.settings = settings;
  in.header = &header;
  in.detail = &detail;
  in.footer = &footer;
  in.onePerPage = o.has("--one-per-page");
  in.ppi = ppi;
  // Said with the run's own notices, as the window says them.
  in.notices = adjusted;
  UserReportResult result;
  // The page comes from the report's own paper setting, with the PDF printer's page as the
  // fallback.
  const auto outcome = run.toPdf(o.value("--pdf"), reportPaperSize(settings, ppi, defaultPage()),
                                 [&](print::Canvas& canvas, const print_run::PageLoopContext& context) {
                                   UserReportInput input = in;
                                   input.records = context.records;
                                   result = printUserReport(canvas, input);
                                 });
  for (const std::string& n : outcome.notices) notices += "quillvane report: " + n + "\n";
  return "report: \"" + description + "\", " + platform::counted(result.records, "record") + ", " +
         pages(outcome.pages) + " -> " + o.value("--pdf") + "\n";
}

}  // namespace

const platform::CommandHelp& reportCommandHelp() {
  // Built once and shared by usage text, option parsing and help.
  static const platform::CommandHelp help{
      "report",
      "Prints a report of an address file to a PDF file: a built-in report, a designed one, or one record.",
      {{"--file ADDRESSFILE (--builtin N | --report DESCRIPTION | --record RECNO)",
        "--pdf OUT.pdf [--filter FLTFILE] [--title TEXT] [--memo] [--codes]",
        "[--one-per-page] [--group FIELD[:LENGTH] | --group none] [--group-height INCHES] [--order TAG]"}},
      {{"--file", "ADDRESSFILE", "The address file to report on."},
       {"--builtin", "N", "Prints built-in report number N."},
       {"--report", "DESCRIPTION", "Prints the designed report of that description."},
       {"--record", "RECNO", "Prints that one record in full."},
       {"--pdf", "OUT.pdf", "The PDF file to write."},
       {"--filter", "FLTFILE", "Reports only the records the saved filter matches."},
       {"--title", "TEXT", "The report's title."},
       {"--memo", "", "Prints the records' notes too."},
       {"--codes", "", "Prints the records' codes too."},
       {"--one-per-page", "", "Starts each record on a page of its own."},
       {"--group", "FIELD[:LENGTH]",
        "Groups a designed report by that field, or by its first LENGTH characters; \"none\" prints it ungrouped."},
       {"--group-height", "INCHES", "The height of the group's lines (0: a line in the report's font)."},
       {"--order", "TAG", "Prints a designed, ungrouped report in the order of this index tag (in the file's own order when not given)."}}};
  return help;
}

CommandOutcome reportCommand(const platform::CommandArgs& args) {
  return platform::runCommand("report", platform::usageText(reportCommandHelp()), [&](std::string& notices) {
    const Options o = platform::parseOptions(args, reportCommandHelp());
    // With no options at all, the command fails as having nothing to do.
    if (o.empty()) throw Failure{"nothing to do", true};
    for (const char* needed : {"--file", "--pdf"})
      if (!o.has(needed)) throw Failure{std::string(needed) + " is needed"};
    const int kinds = o.countOf({"--builtin", "--report", "--record"});
    if (kinds == 0) throw Failure{"one of --builtin, --report and --record is needed", true};
    if (kinds > 1) throw Failure{"only one of --builtin, --report and --record can be given", true};
    // Checked before any branch opens files, so the output cannot be one of the inputs named by
    // --file or --filter.
    data::FilesRead::ofCommand(o.value("--file"), o.value("--filter")).refuse(o.value("--pdf"));
    // Only one of the three can be present here, so the test order only picks the branch.
    if (o.has("--builtin")) return builtIn(o, notices);
    if (o.has("--record")) return record(o);
    return userDefined(o, notices);
  });
}

int runReportCommand(const platform::CommandArgs& args) { return platform::printOutcome(reportCommand(args)); }

}  // namespace reports
