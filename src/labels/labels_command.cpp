/*
 * Carries out the `labels` command: the parsed options pick either newLayout, which writes a new
 * layout file and adds its row to LABEL.DBF, or printLabels, which reads a layout row, loads its
 * layout file and composes the labels into a PDF through a headless run. Each refusal is thrown as
 * a Failure holding its message, and each path returns the one-line success text. printLabels
 * opens the layout table read-only and closes it before the run begins. Notices from the run are
 * gathered in a string that runCommand passes to the lambda.
 */
#include "labels_command.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "label_print_loop.h"
#include "label_stock_rows.h"
#include "new_layout.h"
#include "template_filter.h"
#include "data/command_description.h"
#include "data/data_set.h"
#include "data/files_read.h"
#include "data/layout_table_reading.h"
#include "data/system_files.h"
#include "design/data_set_records.h"
#include "design/element_classes.h"
#include "design/layout_document.h"
#include "platform/ansi_text.h"
#include "platform/counted.h"
#include "platform/home.h"
#include "print/printer_names.h"
#include "print_run/headless_run.h"
#include "print_run/layout_files.h"
#include "xbase/file.h"

namespace labels {

namespace {

using Failure = platform::CommandFailure;

using Options = platform::CommandOptions;

// Options are parsed against the same help that labelsCommandHelp returns.
Options parse(const platform::CommandArgs& args) { return platform::parseOptions(args, labelsCommandHelp()); }

// The template `name` picks when it is not a description: a product number
// ("5160") that stands in one description, else what the template dialog's
// search finds ("29 x 90", "Diskette"), when that is one template.
uint32_t templateOf(data::DataSet& templates, const std::string& name) {
  // The record number lets the match be gone to after the scan; the description is kept to list
  // ambiguous matches.
  struct Match {
    uint32_t recno;
    std::string descript;
  };
  std::vector<Match> named, found;
  const QString search = QString::fromStdString(name);
  // One pass fills both lists, and the decision waits until every row has been seen.
  for (bool more = templates.first(); more; more = templates.next()) {
    const std::string descript = fieldText(templates, "DESCRIPT");
    if (descriptionNamesProduct(descript, name)) named.push_back({templates.recno(), descript});
    // The sizes as the dialog reads them for its search.
    const double width = std::strtod(fieldText(templates, "LBLWIDTH").c_str(), nullptr);
    const double height = std::strtod(fieldText(templates, "LBLHEIGHT").c_str(), nullptr);
    if (templateMatchesSearch(search, descript, width, height))
      found.push_back({templates.recno(), descript});
  }
  // Sorts a copy case-insensitively, stably so that equal descriptions keep their table order, and
  // joins them as "A", "B"; each description is turned from the table's code page into UTF-8 for
  // the message.
  const auto list = [](std::vector<Match> matches) {
    // In the dialog's order.
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
      return QString::fromStdString(a.descript).compare(QString::fromStdString(b.descript), Qt::CaseInsensitive) < 0;
    });
    std::string names;
    for (const Match& m : matches)
      names += (names.empty() ? "\"" : ", \"") + platform::fromFileText(m.descript).toStdString() + "\"";
    return names;
  };
  // A product number outranks a search: one named match wins even when the search found three, and
  // several named matches fail without the search being consulted.
  if (named.size() == 1) return named.front().recno;
  if (named.size() > 1) throw Failure{"\"" + name + "\" names several label templates: " + list(named)};
  if (found.size() == 1) return found.front().recno;
  if (found.size() > 1) throw Failure{"\"" + name + "\" matches several label templates: " + list(found)};
  throw Failure{"no label template \"" + name + "\" in LBLTPL.DBF"};
}

// Makes a new layout; a description of nothing but spaces, such as "   ", is refused, as is any
// option that only a print run uses.
std::string newLayout(const Options& o) {
  const std::string description = o.value("--new");
  if (description.find_first_not_of(' ') == std::string::npos) throw Failure{"the layout needs a description"};
  for (const char* other : {"--file", "--layout", "--pdf", "--filter", "--current", "--copies", "--positions",
                            "--start-at", "--limit", "--order"})
    if (o.has(other)) throw Failure{std::string(other) + " does not go with --new"};
  LabelStock stock = newLayoutStock();
  if (o.has("--template")) {
    const std::string name = o.value("--template");
    xbase::Environment env;
    data::DataSet templates(env);
    if (!data::openTemplateTable(templates)) throw Failure{"Unable to Open LBLTPL.DBF"};
    // The exact description is tried first. templateOf throws when it finds no single match, so
    // `go` is only ever given the record number of a match.
    if (!data::findByDescription(templates, name)) templates.go(templateOf(templates, name));
    stock = stockFromRow(templates);
    // stockFromRow leaves tplDescrip as the default in its base, so it is set here to the
    // template's own description.
    stock.tplDescrip = fieldText(templates, "DESCRIPT");
  }
  // The stock is checked before LABEL.DBF is opened, so a refused template leaves no file and no
  // row behind.
  const std::string problem = geometryProblem(stock);
  // What the command prints is UTF-8; LBLTPL.DBF holds its code page's bytes.
  const std::string templateName = platform::fromFileText(stock.tplDescrip).toStdString();
  if (!problem.empty()) throw Failure{"template \"" + templateName + "\": " + problem};

  xbase::Environment env;
  data::DataSet layouts(env);
  if (!data::openLabelTable(layouts)) throw Failure{"Unable to Open or Create LABEL.DBF"};
  // Blankness is checked again on the stored bytes, since those are what the row and the duplicate
  // search use.
  const data::StoredDescription named = data::descriptionToStore(layouts, description, 50);
  stock.descript = named.bytes;
  if (named.bytes.find_first_not_of(' ') == std::string::npos) throw Failure{"the layout needs a description"};
  if (data::findByDescription(layouts, stock.descript))
    throw Failure{"a label layout \"" + named.text + "\" already exists"};
  const std::string folder = platform::sysdataFolder();
  // An empty name means no free layout file name is left.
  const std::string binary = print_run::nextLayoutFileName(print_run::LayoutKind::Label);
  if (binary.empty()) throw Failure{"no free layout file name in " + folder};

  // The layout file is written before the row is inserted, and it is removed again when the post
  // fails, so the table never gains a row whose BINARY names a file that was not written.
  design::LayoutDocument layout;
  startNewLayout(layout, stock);
  try {
    layout.SaveToFile(folder + binary);
  } catch (const std::exception& e) {
    throw Failure{"cannot write " + folder + binary + ": " + e.what()};
  }
  layouts.insert();
  writeStockToRow(layouts, stock, stock.descript, binary);
  if (!layouts.post()) {
    std::remove((folder + binary).c_str());
    throw Failure{"cannot add the layout to LABEL.DBF"};
  }
  return "labels: layout \"" + named.text + "\" (" + templateName + ", " + binary + ")\n";
}

// `notices` gets what the run could not print, a line each.
std::string printLabels(const Options& o, std::string& notices) {
  // A print run needs all three of the address file, the layout and the output PDF.
  for (const char* needed : {"--file", "--layout", "--pdf"})
    if (!o.has(needed)) throw Failure{std::string(needed) + " is needed"};
  if (o.has("--filter") && o.has("--current")) throw Failure{"--filter and --current do not go together"};
  if (o.has("--template")) throw Failure{"--template goes with --new"};
  const std::string layoutName = o.value("--layout");
  const std::string pdf = o.value("--pdf");

  // The layout and its stock.
  xbase::Environment labelEnv;
  data::ReadAlongside rows;
  data::DataSet layouts(labelEnv);
  // Read only: the Print Labels window of a running instance may hold the table.
  if (const std::string problem = data::openLayoutTableToRead(layouts, rows, data::labelTable(), "label layouts");
      !problem.empty())
    throw Failure{problem};
  if (!data::findByDescription(layouts, layoutName)) throw Failure{"no label layout \"" + layoutName + "\""};
  LabelStock stock = stockFromRow(layouts);
  const std::string problem = geometryProblem(stock);
  if (!problem.empty()) throw Failure{"layout \"" + layoutName + "\": " + problem};
  // BINARY is read before the table is closed; after close only the copied stock and path are
  // used.
  const std::string binary = fieldText(layouts, "BINARY");
  const std::string layoutPath = print_run::layoutFilePath(print_run::LayoutKind::Label, binary);
  layouts.close();
  if (layoutPath.empty() || !xbase::fileExists(layoutPath))
    throw Failure{"Label definition file has been removed from the sysdata directory"};

  data::FilesRead reads = data::FilesRead::ofCommand(o.value("--file"), o.value("--filter"));
  reads.addFile(layoutPath, "the layout file");
  reads.refuse(pdf);

  LabelLoopInput in;
  in.stock = stock;
  // geometryProblem has already passed, so this is across times down, for example 30 for the 5160
  // stock; it is both the mask length and the upper bound of --start-at.
  const int positions = positionCount(stock);
  if (o.has("--positions")) {
    std::string maskProblem;
    in.mask = maskFromText(o.value("--positions"), positions, &maskProblem);
    // An empty mask means the text was refused, with the reason left in maskProblem.
    if (in.mask.empty()) throw Failure{maskProblem};
    // A mask of all zeros would print nothing, so at least one position must be set.
    bool any = false;
    for (bool b : in.mask) any = any || b;
    if (!any) throw Failure{"You must select at least one card to print"};
  }
  // Copies range from 1 to 99 and --start-at from 1 to the sheet's position count, so on the 5160
  // stock it ranges from 1 to 30.
  if (o.has("--copies")) in.copies = int(o.number("--copies", 1, 99));
  if (o.has("--start-at")) in.startAt = int(o.number("--start-at", 1, positions));
  if (o.has("--limit")) in.limit = o.number("--limit", 1, 2147483647);

  print_run::HeadlessSelection selection;
  selection.addressFile = o.value("--file");
  selection.filterFile = o.value("--filter");
  if (o.has("--current")) selection.current = o.number("--current", 1, 2147483647);
  selection.presort = o.has("--presort");
  selection.order = o.value("--order");
  // The calibration of the printer a window run would print on.
  selection.offsetsOf = print::currentPrinter();
  print_run::HeadlessRun run(selection);

  // The layout, as a document: no widget is made to print it.
  design::RegisterElementClasses(design::PanelKind::Label);
  design::LayoutDocument layout;
  // The layout keeps only the address of `source`, and `source` keeps a reference into `run`; both
  // are locals that outlive the toPdf call below.
  design::DataSetRecords source(run.records());
  layout.SetDataSet(&source);
  try {
    layout.LoadFromFile(layoutPath);
  } catch (const std::exception& e) {
    throw Failure{print_run::damagedLayoutMessage("label", layoutName, layoutPath, e.what())};
  }
  // The loop input points at the local layout, which lives until this function returns.
  in.panel = &layout;

  LabelLoopResult result;
  // The page is the stock's sheet, in inches; the callback stores what composeLabels reports in
  // `result`, which is read for the summary once toPdf returns.
  const auto outcome = run.toPdf(pdf, QSizeF(stock.sheetWidth, stock.sheetDepth),
                                 [&](print::Canvas& canvas, const print_run::PageLoopContext& context) {
                                   result = composeLabels(canvas, withRun(in, context));
                                 });
  // Each notice becomes its own line, with the command's name in front.
  for (const std::string& n : outcome.notices) notices += "quillvane labels: " + n + "\n";
  using platform::counted;
  return "labels: " + counted(result.records, "record") + ", " + counted(result.labels, "label") + ", " +
         counted(result.breakLabels, "break label") + ", " + counted(outcome.pages, "page") + " -> " + pdf + "\n";
}

}  // namespace

// The help is built once, on first call, and the reference returned stays valid for the rest of
// the program.
const platform::CommandHelp& labelsCommandHelp() {
  static const platform::CommandHelp help{
      "labels",
      "Makes a label layout, or prints an address file's labels to a PDF file.",
      {{"--new DESCRIPTION [--template TPLDESCRIP | --template PRODUCT | --template SEARCH]"},
       {"--file ADDRESSFILE --layout DESCRIPTION --pdf OUT.pdf",
        "[--filter FLTFILE | --current RECNO] [--order TAG] [--presort] [--copies N]", "[--positions MASK] [--start-at N] [--limit N]"}},
      {{"--new", "DESCRIPTION", "Makes a new label layout of that description."},
       {"--template", "TEMPLATE",
        "The label stock of the new layout: a template's description, a product number, or a search that finds one "
        "template (Avery 5160 when not given)."},
       {"--file", "ADDRESSFILE", "The address file whose labels are printed."},
       {"--layout", "DESCRIPTION", "The label layout to print with."},
       {"--pdf", "OUT.pdf", "The PDF file to write."},
       {"--filter", "FLTFILE", "Prints only the records the saved filter matches."},
       {"--current", "RECNO", "Prints only that record."},
       {"--order", "TAG", "Prints in the order of this index tag, as the main window can (in the file's own order when not given)."},
       {"--presort", "", "Sorts the labels for bulk mail, with break labels."},
       {"--copies", "N", "Prints each label N times."},
       {"--positions", "MASK", "The positions of each sheet, row by row: 1 prints a label there, 0 leaves it empty."},
       {"--start-at", "N", "Starts at label N of the first sheet."},
       {"--limit", "N", "Prints at most N labels."}}};
  return help;
}

CommandOutcome labelsCommand(const platform::CommandArgs& args) {
  return platform::runCommand("labels", platform::usageText(labelsCommandHelp()), [&](std::string& notices) {
    const Options o = parse(args);
    // --new chooses the form before any other check; --presort is refused here because newLayout
    // does not test for it.
    if (o.has("--new")) {
      if (o.has("--presort")) throw Failure{"--presort does not go with --new"};
      return newLayout(o);
    }
    // A command line with no options at all is refused.
    if (o.empty()) throw Failure{"nothing to do", true};
    return printLabels(o, notices);
  });
}

int runLabelsCommand(const platform::CommandArgs& args) { return platform::printOutcome(labelsCommand(args)); }

}  // namespace labels
