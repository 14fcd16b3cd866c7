/*
 * Implements the headless envelopes command in two forms, chosen by whether --new is given. One
 * form makes a layout file and its ENVELOPE.DBF row. The other prints an address file to a PDF
 * through a layout found by its description. Both parse options against the command's help, report
 * problems by throwing Failure inside runCommand, and return a one-line summary. Printing opens
 * the envelope table read-only and closes it once the row is read. It then loads the layout as a
 * document bound to the run's records and places the envelope as for the PDF printer, so the page
 * is the envelope whatever the feed says.
 */
#include "envelopes_command.h"

#include <cstdio>

#include "envelope_loop.h"
#include "envelope_rows.h"
#include "envelope_settings.h"
#include "envelope_sizes.h"
#include "new_envelope.h"
#include "data/command_description.h"
#include "data/data_set.h"
#include "data/files_read.h"
#include "data/layout_table_reading.h"
#include "data/system_files.h"
#include "design/data_set_records.h"
#include "design/element_classes.h"
#include "design/layout_document.h"
#include "platform/counted.h"
#include "platform/home.h"
#include "print/printer_names.h"
#include "print_run/headless_run.h"
#include "print_run/layout_files.h"
#include "xbase/file.h"

namespace envelopes {

namespace {

using Failure = platform::CommandFailure;
using Options = platform::CommandOptions;

Options parse(const platform::CommandArgs& args) { return platform::parseOptions(args, envelopesCommandHelp()); }

// Gives the same message the window shows, so a row whose code is in no entry stops the command.
EnvelopeSize sizeOf(int code) {
  const auto size = envelopeSize(code);
  if (!size) throw Failure{unknownSizeMessage(code)};
  return *size;
}

// "19, 20, 21, ...": the codes of the sizes, in the dialog's order.
std::string sizeCodes() {
  std::string codes;
  for (const EnvelopeSize& size : envelopeSizes()) codes += (codes.empty() ? "" : ", ") + std::to_string(size.code);
  return codes;
}

// What --size takes: each code with its size.
std::string sizeHelp() {
  std::string text = "The envelope size of the new layout, by its code (a No. 10 envelope when not given):";
  for (const EnvelopeSize& size : envelopeSizes()) {
    // The dialog's entries, without their doubled and trailing blanks.
    std::string entry;
    // A blank is kept only after a non-blank, so leading blanks go and runs collapse to one; the
    // one trailing blank left is cut next. Example: "Envelope C4  229 x 324 mm" becomes "Envelope
    // C4 229 x 324 mm".
    for (const char* c = size.entry; *c; ++c)
      if (*c != ' ' || (!entry.empty() && entry.back() != ' ')) entry += *c;
    while (!entry.empty() && entry.back() == ' ') entry.pop_back();
    // Comparing the entry's address with the last one's ends the list with a full stop and the
    // rest with semicolons; this relies on envelopeSizes returning the same static vector.
    text += " " + std::to_string(size.code) + " " + entry + (&size == &envelopeSizes().back() ? "." : ";");
  }
  return text;
}

std::string newLayout(const Options& o) {
  const std::string description = o.value("--new");
  // An empty or all-blank description is refused before the table is opened.
  if (description.find_first_not_of(' ') == std::string::npos) throw Failure{"the layout needs a description"};
  for (const char* other : {"--file", "--layout", "--pdf", "--filter", "--current", "--order"})
    if (o.has(other)) throw Failure{std::string(other) + " does not go with --new"};
  EnvelopeRow row;
  // The parser bounds the code to 0..99999; a code in range but in no entry is caught next.
  if (o.has("--size")) row.number = int(o.number("--size", 0, 99999));
  // A new layout has no size yet: the code given is what is wrong.
  if (!envelopeSize(row.number))
    throw Failure{"--size " + std::to_string(row.number) + " is not the code of an envelope size; the codes are " +
                  sizeCodes() + " (see --help)"};
  const EnvelopeSize size = sizeOf(row.number);

  xbase::Environment env;
  data::DataSet layouts(env);
  if (!data::openEnvelopeTable(layouts)) throw Failure{"Unable to Open or Create ENVELOPE.DBF"};
  // The description is converted and cut to 50 for storage, then checked again since the stored
  // bytes can differ from the typed text; named.bytes goes into the row, named.text into messages.
  const data::StoredDescription named = data::descriptionToStore(layouts, description, 50);
  row.descript = named.bytes;
  if (named.bytes.find_first_not_of(' ') == std::string::npos) throw Failure{"the layout needs a description"};
  // The search ignores case and trailing blanks, so descriptions differing only in those count as
  // duplicates.
  if (findEnvelopeRow(layouts, row.descript))
    throw Failure{"an envelope layout \"" + named.text + "\" already exists"};
  row.binary = print_run::nextLayoutFileName(print_run::LayoutKind::Envelope);
  if (row.binary.empty()) throw Failure{"no free layout file name in " + platform::sysdataFolder()};
  const std::string path = print_run::layoutFilePath(print_run::LayoutKind::Envelope, row.binary);

  // A document prints: its elements keep no values to save.
  design::LayoutDocument layout;
  // The sheet is the envelope in screen pixels, long side across, and the first elements are
  // placed for that size.
  layout.SetSheetSize(envelopePixels(size.width, size.height));
  layout.SetShape(design::LabelShape::Rectangle);
  addFirstElements(layout, layout.SheetSize(), design::ElementFont::of(QStringLiteral("Arial"), 10));
  // The file is written before the row, so no row is added without its file; if the post fails the
  // file is removed again.
  try {
    layout.SaveToFile(path);
  } catch (const std::exception& e) {
    throw Failure{"cannot write " + path + ": " + e.what()};
  }
  layouts.insert();
  writeEnvelopeRow(layouts, row);
  if (!layouts.post()) {
    std::remove(path.c_str());
    throw Failure{"cannot add the layout to ENVELOPE.DBF"};
  }
  return "envelopes: layout \"" + named.text + "\" (" + size.entry + ", " + row.binary + ")\n";
}

std::string printEnvelopes(const Options& o, std::string& notices) {
  for (const char* needed : {"--file", "--layout", "--pdf"})
    if (!o.has(needed)) throw Failure{std::string(needed) + " is needed"};
  if (o.has("--filter") && o.has("--current")) throw Failure{"--filter and --current do not go together"};
  if (o.has("--size")) throw Failure{"--size goes with --new"};
  const std::string layoutName = o.value("--layout");
  const std::string pdf = o.value("--pdf");

  xbase::Environment envelopeEnv;
  data::ReadAlongside rows;
  data::DataSet layouts(envelopeEnv);
  // Read only: the Print Envelope window of a running instance may hold the table.
  if (const std::string problem =
          data::openLayoutTableToRead(layouts, rows, data::envelopeTable(), "envelope layouts");
      !problem.empty())
    throw Failure{problem};
  // Matching ignores case and trailing blanks, so --layout need not be padded to the field's
  // width.
  if (!findEnvelopeRow(layouts, layoutName)) throw Failure{"no envelope layout \"" + layoutName + "\""};
  const EnvelopeRow row = readEnvelopeRow(layouts);
  // Closed as soon as the row is read, before the address file or the layout is opened.
  layouts.close();
  const std::string layoutPath = row.binary.empty() ? std::string() : print_run::layoutFilePath(print_run::LayoutKind::Envelope, row.binary);
  if (layoutPath.empty() || !xbase::fileExists(layoutPath)) throw Failure{kRemovedLayoutFile};
  const EnvelopeSize size = sizeOf(row.number);
  data::FilesRead reads = data::FilesRead::ofCommand(o.value("--file"), o.value("--filter"));
  reads.addFile(layoutPath, "the layout file");
  reads.refuse(pdf);

  // The calibration of the printer the window would print envelopes on.
  const data::Settings settings;
  print_run::HeadlessSelection selection;
  selection.addressFile = o.value("--file");
  selection.filterFile = o.value("--filter");
  if (o.has("--current")) selection.current = o.number("--current", 1, 2147483647);
  selection.offsetsOf = envelopePrinterName(settings);
  selection.order = o.value("--order");
  print_run::HeadlessRun run(selection);

  // The layout, as a document: no widget is made to print it.
  design::RegisterElementClasses(design::PanelKind::Envelope);
  design::LayoutDocument layout;
  design::DataSetRecords source(run.records());
  layout.SetDataSet(&source);
  try {
    // Here a damaged file arrives as an exception, whose text becomes the damage part of the
    // message.
    layout.LoadFromFile(layoutPath);
  } catch (const std::exception& e) {
    throw Failure{print_run::damagedLayoutMessage("envelope", layoutName, layoutPath, e.what())};
  }

  // The PDF is the printer: its page is the envelope, whatever the feed.
  const FeedSettings feed = readFeedSettings(settings);
  // For the PDF printer the feed and the empty printer page are not used: the page is the envelope
  // and the offsets start at zero.
  const EnvelopePlacement placed = placeEnvelope(size.width, size.height, print::kPdfPrinter, QSizeF(), feed);
  const QSizeF page = placed.page;
  const DesignOffsets offsets = placed.offsets;

  EnvelopeLoopInput in;
  in.panel = &layout;
  in.envelope = QSizeF(size.width, size.height);
  in.x = offsets.x;
  in.y = offsets.y;
  in.onlyCurrent = o.has("--current");
  in.page = page;
  EnvelopeLoopResult result;
  // x and y start at the placed offsets and are overwritten on each call of the lambda, so the
  // summary shows the last page's position; result likewise keeps the last call's count.
  double x = in.x, y = in.y;
  const auto outcome = run.toPdf(pdf, page, [&](print::Canvas& canvas, const print_run::PageLoopContext& context) {
    const EnvelopeLoopInput input = withRun(in, context);
    x = input.x;
    y = input.y;
    result = composeEnvelopes(canvas, input);
  });
  for (const std::string& n : outcome.notices) notices += "quillvane envelopes: " + n + "\n";
  char where[64];
  // Example: a #10 envelope with the offsets left at zero gives "9.500 x 4.125 in at 0.000,
  // 0.000".
  std::snprintf(where, sizeof where, "%.3f x %.3f in at %.3f, %.3f", page.width(), page.height(), x, y);
  return "envelopes: " + platform::counted(result.envelopes, "envelope") + ", " +
         platform::counted(outcome.pages, "page") + " (" + where + ") -> " + pdf + "\n";
}

}  // namespace

const platform::CommandHelp& envelopesCommandHelp() {
  static const platform::CommandHelp help{
      "envelopes",
      "Makes an envelope layout, or prints an address file's envelopes to a PDF file, one page an envelope.",
      {{"--new DESCRIPTION [--size CODE]"},
       {"--file ADDRESSFILE --layout DESCRIPTION --pdf OUT.pdf", "[--filter FLTFILE | --current RECNO] [--order TAG]"}},
      {{"--new", "DESCRIPTION", "Makes a new envelope layout of that description."},
       {"--size", "CODE", sizeHelp()},
       {"--file", "ADDRESSFILE", "The address file whose envelopes are printed."},
       {"--layout", "DESCRIPTION", "The envelope layout to print with."},
       {"--pdf", "OUT.pdf", "The PDF file to write."},
       {"--filter", "FLTFILE", "Prints only the records the saved filter matches."},
       {"--current", "RECNO", "Prints only that record."},
       {"--order", "TAG", "Prints in the order of this index tag, as the main window can (in the file's own order when not given)."}}};
  return help;
}

CommandOutcome envelopesCommand(const platform::CommandArgs& args) {
  return platform::runCommand("envelopes", platform::usageText(envelopesCommandHelp()), [&](std::string& notices) {
    const Options o = parse(args);
    // --new is tested first, so it takes precedence and newLayout refuses the print options; with
    // no options at all, "nothing to do" comes before any complaint of a missing --file.
    if (o.has("--new")) return newLayout(o);
    if (o.empty()) throw Failure{"nothing to do", true};
    return printEnvelopes(o, notices);
  });
}

int runEnvelopesCommand(const platform::CommandArgs& args) { return platform::printOutcome(envelopesCommand(args)); }

}  // namespace envelopes
