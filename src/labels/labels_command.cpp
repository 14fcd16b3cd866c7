#include "labels_command.h"

#include <QString>
#include <cstdio>
#include <map>
#include <optional>

#include "design/data_set_records.h"
#include "label_print_loop.h"
#include "label_stock_rows.h"
#include "layout_files.h"
#include "new_layout.h"
#include "presort.h"
#include "data/address_file.h"
#include "data/data_set.h"
#include "data/filters.h"
#include "data/settings.h"
#include "data/system_files.h"
#include "design/layout_stream.h"
#include "design/panel_kinds.h"
#include "platform/home.h"
#include "platform/print/print_job.h"
#include "xbase/error.h"
#include "xbase/file.h"

namespace labels {

namespace {

constexpr const char* kUsage =
    "usage: quillvane labels --new DESCRIPTION [--template TPLDESCRIP]\n"
    "       quillvane labels --file ADDRESSFILE --layout DESCRIPTION --pdf OUT.pdf\n"
    "                        [--filter FLTFILE | --current RECNO] [--presort] [--copies N]\n"
    "                        [--positions MASK] [--start-at N] [--limit N]\n";

struct Failure {
  std::string message;
};

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

long number(const QString& option, const QString& text, long low, long high) {
  bool ok = false;
  const long v = text.toLong(&ok);
  if (!ok || v < low || v > high)
    throw Failure{option.toStdString() + " needs a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not \"" + text.toStdString() + "\""};
  return v;
}

// The options after the command name; a value-taking option without its value fails.
struct Options {
  std::map<QString, QString> values;
  bool presort = false;
};

Options parse(const QStringList& args) {
  static const QStringList withValue = {"--new",    "--template", "--file",     "--layout", "--pdf",
                                        "--filter", "--current",  "--copies",   "--positions",
                                        "--start-at", "--limit"};
  Options o;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--presort") {
      o.presort = true;
    } else if (withValue.contains(a)) {
      if (i + 1 >= args.size()) throw Failure{a.toStdString() + " needs a value"};
      if (o.values.count(a)) throw Failure{a.toStdString() + " is given twice"};
      o.values[a] = args[++i];
    } else {
      throw Failure{"unknown option " + a.toStdString()};
    }
  }
  return o;
}

// Moves the data set to the first visible row whose trimmed DESCRIPT equals
// `description` (any case); false when there is none.
bool findByDescription(data::DataSet& table, const std::string& description) {
  std::string wanted = description;
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  wanted = upper(wanted);
  for (bool more = table.first(); more; more = table.next())
    if (upper(fieldText(table, "DESCRIPT")) == wanted) return true;
  return false;
}

std::string newLayout(const Options& o) {
  const std::string description = o.values.at("--new").toStdString();
  if (description.find_first_not_of(' ') == std::string::npos) throw Failure{"the layout needs a description"};
  for (const char* other : {"--file", "--layout", "--pdf", "--filter", "--current", "--copies", "--positions",
                            "--start-at", "--limit"})
    if (o.values.count(other)) throw Failure{std::string(other) + " does not go with --new"};
  LabelStock stock;  // the Avery 5160 of a new layout
  if (o.values.count("--template")) {
    const std::string name = o.values.at("--template").toStdString();
    xbase::Environment env;
    data::DataSet templates(env);
    if (!data::openTemplateTable(templates)) throw Failure{"Unable to Open LBLTPL.DBF"};
    if (!findByDescription(templates, name)) throw Failure{"no label template \"" + name + "\" in LBLTPL.DBF"};
    stock = stockFromRow(templates);
    stock.tplDescrip = fieldText(templates, "DESCRIPT");
  }
  const std::string problem = geometryProblem(stock);
  if (!problem.empty()) throw Failure{"template \"" + stock.tplDescrip + "\": " + problem};
  stock.descript = description.substr(0, 50);

  xbase::Environment env;
  data::DataSet layouts(env);
  if (!data::openLabelTable(layouts)) throw Failure{"Unable to Open or Create LABEL.DBF"};
  if (findByDescription(layouts, stock.descript))
    throw Failure{"a label layout \"" + stock.descript + "\" already exists"};
  const std::string folder = platform::sysdataFolder();
  const std::string binary = nextLayoutFileName(folder, ".L");
  if (binary.empty()) throw Failure{"no free layout file name in " + folder};

  design::TGLabelPanel panel;
  panel.SetPrinting(true);
  startNewLayout(panel, stock);
  try {
    panel.SaveToFile(folder + binary);
  } catch (const std::exception& e) {
    throw Failure{"cannot write " + folder + binary + ": " + e.what()};
  }
  layouts.insert();
  writeStockToRow(layouts, stock, stock.descript, binary);
  if (!layouts.post()) {
    std::remove((folder + binary).c_str());
    throw Failure{"cannot add the layout to LABEL.DBF"};
  }
  return "labels: layout \"" + stock.descript + "\" (" + stock.tplDescrip + ", " + binary + ")\n";
}

// `notices` gets what the run could not print, a line each.
std::string printLabels(const Options& o, std::string& notices) {
  for (const char* needed : {"--file", "--layout", "--pdf"})
    if (!o.values.count(needed)) throw Failure{std::string(needed) + " is needed"};
  if (o.values.count("--filter") && o.values.count("--current"))
    throw Failure{"--filter and --current do not go together"};
  if (o.values.count("--template")) throw Failure{"--template goes with --new"};
  const std::string addressPath = o.values.at("--file").toStdString();
  const std::string layoutName = o.values.at("--layout").toStdString();
  const QString pdf = o.values.at("--pdf");

  // The layout and its stock.
  xbase::Environment labelEnv;
  data::DataSet layouts(labelEnv);
  if (!xbase::fileExists(platform::pathNoCase(platform::sysdataFolder(), "LABEL.DBF")))
    throw Failure{"no label layouts in " + platform::sysdataFolder() + " (LABEL.DBF is missing)"};
  if (!data::openLabelTable(layouts)) throw Failure{"Unable to Open or Create LABEL.DBF"};
  if (!findByDescription(layouts, layoutName)) throw Failure{"no label layout \"" + layoutName + "\""};
  LabelStock stock = stockFromRow(layouts);
  const std::string problem = geometryProblem(stock);
  if (!problem.empty()) throw Failure{"layout \"" + layoutName + "\": " + problem};
  const std::string binary = fieldText(layouts, "BINARY");
  const std::string layoutPath = platform::pathNoCase(platform::sysdataFolder(), binary);
  layouts.close();
  if (binary.empty() || !xbase::fileExists(layoutPath))
    throw Failure{"Label definition file has been removed from the sysdata directory"};

  LabelLoopInput in;
  in.stock = stock;
  const int positions = positionCount(stock);
  if (o.values.count("--positions")) {
    std::string maskProblem;
    in.mask = maskFromText(o.values.at("--positions").toStdString(), positions, &maskProblem);
    if (in.mask.empty()) throw Failure{maskProblem};
    bool any = false;
    for (bool b : in.mask) any = any || b;
    if (!any) throw Failure{"You must select at least one card to print"};
  }
  if (o.values.count("--copies")) in.copies = int(number("--copies", o.values.at("--copies"), 1, 99));
  if (o.values.count("--start-at"))
    in.startAt = int(number("--start-at", o.values.at("--start-at"), 1, positions));
  if (o.values.count("--limit")) in.limit = number("--limit", o.values.at("--limit"), 0, 2147483647);
  in.presorted = o.presort;

  // The address file, read only: a print never changes it.
  xbase::Environment env;
  data::DataSet records(env);
  records.declare(data::DataSet::addressRecordView());
  if (!xbase::fileExists(addressPath)) throw Failure{"File " + addressPath + " not found"};
  if (!records.openTableFile(addressPath, xbase::OpenMode::SharedReadOnly))
    throw Failure{records.openFailedInUse()
                      ? addressPath + ": the file is in use by another program or user"
                      : "Unable to open " + addressPath + " (may not be a Quillvane file)"};
  if (o.presort && !data::checkValidIndex(records.table()))
    throw Failure{"the index of " + addressPath + " is not valid; reindex the file before a presorted run"};

  std::string query = "NOT ISDEL";
  if (o.values.count("--filter")) {
    const std::string fltPath = o.values.at("--filter").toStdString();
    data::FilterValues values;
    if (!xbase::fileExists(fltPath) || !data::restoreFilterFrom(fltPath, values))
      throw Failure{"filter file " + fltPath + " not found or unreadable"};
    const std::string tagId = data::Settings().readString("Misc", "GlobalTagId", "");
    const std::string user = data::buildQueryString(values, tagId);
    if (!user.empty()) query = data::engineQuery(user);
    records.setTagIdentifier(tagId);
  } else if (o.values.count("--current")) {
    const long recno = number("--current", o.values.at("--current"), 1, 2147483647);
    if (uint32_t(recno) > records.table().recordCount())
      throw Failure{"record " + std::to_string(recno) + " is not in " + addressPath};
    query = "Recno()=" + std::to_string(recno);
  }
  try {
    records.cursor().setQuery(query);
  } catch (const std::exception& e) {
    throw Failure{std::string("the filter cannot be used: ") + e.what()};
  }

  if (o.presort) {
    auto lines = sortForBulkMail(records.cursor(), records.table().fieldIndex("ZIP"), {});
    const std::string psl = presortPath();
    if (!lines || !writePresortFile(psl, *lines))
      throw Failure{"Unable to write " + psl + "; no labels printed"};
    in.presort = std::move(*lines);
  }
  records.first();
  if (records.eof() || (o.presort && in.presort.empty())) throw Failure{"no records to print; nothing written"};

  // The layout, on a hidden panel in printing mode.
  design::TGLabelPanel panel;
  design::DataSetRecords source(records);
  panel.SetDataSet(&source);
  panel.SetPrinting(true);
  try {
    panel.LoadFromFile(layoutPath);
  } catch (const std::exception& e) {
    throw Failure{layoutPath + ": " + e.what()};
  }
  in.panel = &panel;
  in.records = &records;

  print::PrintJob job;
  job.setTitle(QStringLiteral("Quillvane"));
  job.setPaper(QSizeF(stock.sheetWidth, stock.sheetDepth));
  LabelLoopResult result;
  int pages = 0;
  job.onPrint = [&](print::Canvas& canvas) {
    result = composeLabels(canvas, in);
    pages = canvas.pageNumber();
  };
  if (!job.runToPdf(pdf)) throw Failure{"cannot write " + pdf.toStdString()};
  for (const QString& n : job.notices()) notices += "quillvane labels: " + n.toStdString() + "\n";
  return "labels: " + std::to_string(result.records) + " records, " + std::to_string(result.labels) + " labels, " +
         std::to_string(result.breakLabels) + " break labels, " + std::to_string(pages) + " pages -> " +
         pdf.toStdString() + "\n";
}

}  // namespace

CommandOutcome labelsCommand(const QStringList& args) {
  CommandOutcome out;
  try {
    const Options o = parse(args);
    if (o.values.count("--new")) {
      if (o.presort) throw Failure{"--presort does not go with --new"};
      out.output = newLayout(o);
    } else if (o.values.empty() && !o.presort) {
      throw Failure{"nothing to do"};
    } else {
      out.output = printLabels(o, out.error);
    }
  } catch (const Failure& f) {
    out.exitCode = 2;
    out.error = "quillvane labels: " + f.message + "\n";
    if (f.message.rfind("unknown option", 0) == 0 || f.message == "nothing to do") out.error += kUsage;
  } catch (const std::exception& e) {
    out.exitCode = 2;
    out.error = std::string("quillvane labels: ") + e.what() + "\n";
  }
  return out;
}

int runLabelsCommand(const QStringList& args) {
  const CommandOutcome out = labelsCommand(args);
  std::fputs(out.output.c_str(), stdout);
  std::fputs(out.error.c_str(), stderr);
  return out.exitCode;
}

}  // namespace labels
