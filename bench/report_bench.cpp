// Report runs to PDF through the headless command, beside the floor the PDF
// writer itself sets: built-in report 4 (three lines a record, with codes
// and memo) and a user-defined report (header, detail, memo and footer
// bands), each over RECORDS records and over a tenth of them, then the same
// number of pages and text runs drawn straight onto a QPdfWriter (the
// report's own texts, in their fonts and places). Prints pages per second,
// CPU time and peak memory of each, the cost against the floor (within 1.5
// wanted) and whether memory stays flat in the record count; then the user
// report printed from its window over the main window (window_run.h),
// beside the command's time.
//
//   build/bench/report_bench [RECORDS=100000] [FOLDER]
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstring>
#include <fstream>

#include "address_home.h"
#include "reports/report_setup.h"
#include "window_run.h"
#include "data/address_file.h"
#include "data/data_set.h"
#include "design/element_classes.h"
#include "design/data_set_records.h"
#include "design/element_list_panel.h"
#include "design/panel_kinds.h"
#include "design/elements/base_label.h"
#include "design/elements/data_label.h"
#include "print/print_job.h"
#include "print_run/layout_files.h"
#include "reports/builtin_reports.h"
#include "reports/report_file.h"
#include "reports/report_rows.h"
#include "reports/user_report.h"
#include "data/system_files.h"

using namespace qvbench;

namespace {

long countAfter(const std::string& output, const char* word) {
  const std::size_t at = output.find(word);
  return at == std::string::npos ? 0 : std::atol(output.c_str() + at + std::strlen(word));
}

reports::TReportRecord benchSettings() {
  reports::TReportRecord s = reports::newReportRecord(96);
  s.useMemo = s.useFooter = true;
  s.detailHeight = 40;
  s.borders[reports::MemoBand] = {false, false, false, true, 1, 20, 0};
  return s;
}

// The user report: a title in the header, five fields in the detail, the memo, a text in the footer.
void writeUserReport() {
  QObject owner;
  design::ElementListPanel h, d, f;
  auto text = [&](design::ElementListPanel& band, const char* caption, int left) {
    auto* e = new design::TGPLabel(&owner);
    e->SetCaption(QString::fromLatin1(caption));
    e->SetPanel(&band);
    band.adopt(e);
    e->SetBounds(left, 5, 200, 18);
  };
  auto field = [&](const char* label, int left, int top) {
    auto* e = new design::TGPDLabel(&owner);
    e->SetDataFieldDescript(QString::fromLatin1(label));
    e->SetDataFieldName(QString::fromLatin1(label));
    e->SetPanel(&d);
    d.adopt(e);
    e->SetBounds(left, top, 180, 18);
  };
  text(h, "Bench report", 0);
  text(f, "Quillvane", 0);
  field("Last Name", 0, 2);
  field("First Name", 190, 2);
  field("Address 1", 380, 2);
  field("City", 0, 20);
  field("Phone 1", 380, 20);
  xbase::Environment env;
  data::DataSet table(env);
  if (!data::openReportTable(table)) std::exit(1);
  reports::ReportRow row;
  row.descript = "Bench";
  row.binary = print_run::nextLayoutFileName(print_run::LayoutKind::Report);
  reports::saveReportFile(print_run::layoutFilePath(print_run::LayoutKind::Report, row.binary), h, d, f,
                          benchSettings(), 96);
  table.insert();
  reports::writeReportRow(table, row);
  if (!table.post()) std::exit(1);
}

// The text runs a report draws, as its page loop records them: each with
// the font it is drawn in and where.
struct TextRun {
  print::FontSpec font;
  QPointF baseline;  // inches
  QString text;
};
struct Sample {
  double runsPerRecord = 0;
  std::vector<TextRun> runs;
};

// The runs of the first `sample` records of built-in report 4 or of the
// user report (its bands read from its layout file as the command reads
// them), their pages kept in memory, so a sample only.
Sample sampleRuns(const std::string& dbf, long sample, bool builtIn) {
  xbase::Environment env;
  data::DataSet records(env);
  bool valid = false;
  if (!data::openAddressFile(records, dbf, valid)) std::exit(1);
  records.cursor().setQuery("NOT ISDEL .AND. RECNO()<=" + std::to_string(sample));
  QObject owner;
  design::TReportPanel header(&owner), detail(&owner), footer(&owner);
  design::DataSetRecords source(records);
  reports::TReportRecord settings = benchSettings();
  if (!builtIn) {
    for (design::TReportPanel* band : {&header, &detail, &footer}) {
      band->SetDataSet(&source);
      band->SetPrinting(true);
    }
    xbase::Environment reportEnv;
    data::DataSet table(reportEnv);
    if (!data::openReportTable(table) || !reports::findReportRow(table, "Bench")) std::exit(1);
    const reports::ReportRow row = reports::readReportRow(table);
    reports::loadReportFile(print_run::layoutFilePath(print_run::LayoutKind::Report, row.binary), &owner, header,
                            detail, footer, settings, 96);
  }
  long printed = 0;
  print::PrintJob job;
  job.onPrint = [&](print::Canvas& c) {
    if (builtIn) {
      reports::positionBuiltIn(records, 4, false);
      reports::BuiltInInput in;
      in.report = 4;
      in.printMemo = in.printCodes = true;
      in.records = &records;
      in.title = "Report 4";
      printed = reports::printBuiltInReport(c, in).records;
    } else {
      records.first();
      reports::UserReportInput in;
      in.settings = settings;
      in.header = &header;
      in.detail = &detail;
      in.footer = &footer;
      in.records = &records;
      printed = reports::printUserReport(c, in).records;
    }
  };
  print::PageStream stream;
  job.runToStream(stream);
  Sample out;
  for (int p = 0; p < stream.pageCount(); ++p) {
    print::FontSpec font;
    for (const print::Op& op : stream.page(p).ops) {
      if (const auto* f = std::get_if<print::op::Font>(&op)) font = f->font;
      if (const auto* t = std::get_if<print::op::Text>(&op)) out.runs.push_back({font, t->baseline, t->text});
      if (const auto* t = std::get_if<print::op::ClippedText>(&op)) out.runs.push_back({font, t->baseline, t->text});
    }
  }
  out.runsPerRecord = double(out.runs.size()) / double(std::max(1L, printed));
  return out;
}

// The floor: `pages` pages of `runs` text runs in all, drawn straight onto a
// QPdfWriter: the report's own runs (the sample's over and over), each in
// its font and at its place, and nothing else.
std::string floorRun(const std::string& pdf, long pages, long runs, const std::vector<TextRun>& sample) {
  int argc = 1;
  static char name[] = "report_bench";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QPdfWriter writer(QString::fromStdString(pdf));
  writer.setPageSize(QPageSize(QPageSize::Letter));
  writer.setResolution(1200);
  QPainter p(&writer);
  // A font made once: the painter is given a new one only where the runs change it.
  std::vector<std::pair<print::FontSpec, QFont>> fonts;
  auto fontOf = [&](const print::FontSpec& wanted) -> const QFont& {
    for (const auto& f : fonts)
      if (f.first == wanted) return f.second;
    fonts.emplace_back(wanted, print::qfontFor(wanted));
    return fonts.back().second;
  };
  const print::FontSpec* current = nullptr;
  const long perPage = std::max(1L, runs / std::max(1L, pages));
  long drawn = 0;
  std::size_t next = 0;
  for (long page = 0; page < pages; ++page) {
    if (page) writer.newPage();
    for (long i = 0; i < perPage && drawn < runs; ++i, ++drawn) {
      const TextRun& run = sample[next];
      next = (next + 1) % sample.size();
      if (!current || !(*current == run.font)) {
        p.setFont(fontOf(run.font));
        current = &run.font;
      }
      p.drawText(run.baseline * 1200.0, run.text);
    }
  }
  p.end();
  return std::to_string(drawn) + " runs\n";
}

}  // namespace

// The user report printed from the Print Report window's designer tab.
std::vector<WindowRunKind> windowKinds() {
  return {{"report", "reports::TReportSetup", [](app::TAddressMain& w) { w.mnuPrintReportsClick(); },
           [](QDialog& d) {
             auto& w = static_cast<reports::TReportSetup&>(d);
             w.PageControl->setCurrentIndex(1);
             QApplication::processEvents();
             printAll(d, &reports::TReportSetup::ReportGrid, &reports::TReportSetup::PrintNowClick);
           }}};
}

int main(int argc, char** argv) {
  if (isWindowRun(argc, argv)) return windowRun(argc, argv, windowKinds());
  if (argc < 2) {
    static char def[] = "100000";
    static char* args[] = {argv[0], def, nullptr};
    argv = args;
    argc = 2;
  }
  BenchSetup setup(argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const long small = std::max(1000L, setup.records / 10);
  std::filesystem::create_directories(setup.file("DATA"));
  std::filesystem::create_directories(setup.file("SYSDATA"));
  platform::setHomeFolder(setup.folder);
  setenv("QUILLVANE_HOME", setup.folder.c_str(), 1);
  std::string dbf[2];
  const long counts[2] = {small, setup.records};
  for (int i = 0; i < 2; ++i) {
    const std::string csv = setup.file("addresses" + std::to_string(i) + ".csv");
    dbf[i] = setup.file("DATA/ADD000" + std::to_string(i + 1) + ".DBF");
    generateCsv(csv, counts[i]);
    if (!data::createAddressFile(dbf[i], data::defaultFieldWidths())) return 1;
    run({QVDBF_PATH, "append-csv", dbf[i], csv});
  }
  Sample samples[2];
  {
    QApplication app(argc, argv);
    design::RegisterElementClasses();
    writeUserReport();
    samples[0] = sampleRuns(dbf[0], 2000, true);
    samples[1] = sampleRuns(dbf[0], 2000, false);
  }

  // CPU seconds beside the wall time: on a shared machine the wall time
  // holds the waits for the other work's turns as well.
  std::printf("%-44s %8s %7s %8s %8s %9s %9s\n", "run", "records", "pages", "seconds", "CPU s", "pages/s",
              "peak MiB");
  auto line = [](const std::string& what, long records, long pages, const Measure& m) {
    std::printf("%-44s %8ld %7ld %8.2f %8.2f %9.1f %9.1f\n", what.c_str(), records, pages, m.seconds, m.cpuSeconds,
                double(pages) / m.seconds, double(m.maxRssKb) / 1024.0);
  };
  const char* names[2] = {"built-in report 4 (codes, memo)", "user report (header, detail, memo, footer)"};
  for (int kind = 0; kind < 2; ++kind) {
    Measure at[2];
    long pages[2] = {0, 0}, records[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      std::vector<std::string> args = {QUILLVANE_PATH, "report", "--file", dbf[i], "--pdf", setup.file("r.pdf")};
      if (kind == 0) args.insert(args.end(), {"--builtin", "4", "--codes", "--memo"});
      else args.insert(args.end(), {"--report", "Bench"});
      at[i] = run(args);
      records[i] = countAfter(at[i].output, ", ");
      pages[i] = countAfter(at[i].output, "records, ");
      line(names[kind], records[i], pages[i], at[i]);
    }
    const long runs = long(samples[kind].runsPerRecord * double(records[1]));
    const Measure floor =
        inChild([&] { return floorRun(setup.file("floor.pdf"), pages[1], runs, samples[kind].runs); });
    line("  floor: " + std::to_string(runs) + " text runs on QPdfWriter", records[1], pages[1], floor);
    const double ratio = at[1].seconds / floor.seconds, cpuRatio = at[1].cpuSeconds / floor.cpuSeconds;
    std::printf("  %.2f x the floor (%.2f x its CPU time; within 1.5 wanted: %s); peak %.1f MiB at %ld records, "
                "%.1f MiB at %ld (%s)\n",
                ratio, cpuRatio, ratio <= 1.5 ? "ok" : "OVER", double(at[0].maxRssKb) / 1024.0, records[0],
                double(at[1].maxRssKb) / 1024.0, records[1],
                at[1].maxRssKb < at[0].maxRssKb * 3 / 2 ? "flat" : "GROWS");
    // The user report from its window too, the main window on the larger file.
    if (kind == 1) {
      {
        data::Settings settings;
        data::writeRecentFiles(settings, {dbf[1]});
        settings.writeBool("Misc", "GettingStarted", true);
      }
      std::string said;
      const double seconds = bestWindowSeconds(argv[0], "report", setup.folder, &said);
      std::printf("    %s", said.c_str());
      printWindowRatio("Print Report window (user report) -> PDF", seconds, at[1].seconds);
    }
  }
  return 0;
}
