// Envelope runs to PDF through the headless command, beside label runs of
// the same records in the same run: 10,000 #10 envelopes (the return
// address, an address block, a POSTNET barcode and a FIM mark on each) and
// 10,000 labels of the label benchmark's layout (Avery 5160, an address
// block over a POSTNET barcode). Prints time, pieces per second and peak
// memory of each run (the best time and CPU time of three, the highest
// peak), the cost of an envelope against a label, and each run against its
// floor (pdf_floor.h: the same pages, recorded, written by the renderer alone).
//
//   build/bench/envelope_bench [RECORDS=10000] [FOLDER]
#include <QApplication>
#include <QRect>
#include <cmath>
#include <fstream>

#include "design/element_menus.h"
#include "address_home.h"
#include "pdf_floor.h"
#include "data/address_file.h"
#include "design/data_set_records.h"
#include "design/element_classes.h"
#include "design/layout_document.h"
#include "envelopes/envelope_loop.h"
#include "labels/label_print_loop.h"
#include "envelopes/qv_envelopes.h"
#include "labels/label_setup_screen.h"
#include "window_run.h"
#include "design/elements/fim_element.h"
#include "design/elements/postnet_element.h"
#include "design/graphic_control.h"
#include "design/panel_kinds.h"
#include "design/screen_ppi.h"
#include "labels/label_stock.h"

using namespace qvbench;

namespace {

// The envelope layout the command makes (return address, address block),
// with a POSTNET barcode in the barcode clear zone and a FIM mark in the FIM area.
void addBarcodes(const std::string& path) {
  const double ppi = design::PixelsPerInch();
  design::TEnvelopePanel panel;
  panel.LoadFromFile(path);
  const int w = int(std::nearbyint(9.5 * ppi)), h = int(std::nearbyint(4.125 * ppi));
  panel.resize(w, h);
  auto* postnet = new design::TGPostNetBarCode(panel.Owner());
  design::BuildMenu(postnet);
  postnet->SetZipCodeField(QStringLiteral("ZIP"));
  postnet->SetAddressField(QStringLiteral("STREET"));
  panel.PlaceNewElement(postnet, QRect(w - int(3.9 * ppi), h - int(0.5 * ppi), 283, 14));
  auto* fim = new design::TGFIMBarCode(panel.Owner());
  design::BuildMenu(fim);
  panel.PlaceNewElement(fim, QRect(w - int(2.9 * ppi), 0, 60, 60));
  panel.SaveToFile(path);
}

// The label benchmark's layout: an address block over a POSTNET barcode.
void writeLabelLayout(const std::string& path) {
  const labels::LabelStock stock;
  const double ppi = design::PixelsPerInch();
  const int w = int(std::nearbyint(stock.lblWidth * ppi)), h = int(std::nearbyint(stock.lblHeight * ppi));
  design::TGLabelPanel panel;
  panel.resize(w, h);
  panel.SetPanelState(design::TGLabelPanel::psAddressLabel);
  const QRect block(QPoint(5, 5), QPoint(w - 10, h - 30));
  panel.CreateElementInRect(block);
  panel.elements().back()->SetBounds(block.left(), block.top(), block.width(), block.height());
  panel.SetPanelState(design::TGLabelPanel::psPostNetBarCode);
  panel.CreateElementInRect(QRect(QPoint(5, h - 24), QPoint(w - 10, h - 8)));
  panel.SaveToFile(path);
}

// Every generated record not deleted, so that each prints.
void undelete(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {}), out;
  in.close();
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    std::size_t at = 0;
    for (int field = 0; field < 20 && at != std::string::npos; ++field) at = line.find(',', at + (field ? 1 : 0));
    if (at != std::string::npos && at + 1 < line.size() && line[at + 1] == 'T') line[at + 1] = 'F';
    out += line + "\n";
    start = end + 1;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
}

long countAfter(const std::string& output, const char* word) {
  const std::size_t at = output.find(word);
  return at == std::string::npos ? 0 : std::atol(output.c_str() + at + std::strlen(word));
}

// A print job of the first `records` records' envelopes or labels, as the
// commands lay them out: the layout read into a document, the page loop
// run on the job's canvas.
struct RecordedRun {
  xbase::Environment env;
  data::DataSet records{env};
  design::DataSetRecords source{records};
  design::LayoutDocument layout;
};

// The records the query picks, and the layout of `kind` read over them.
void openRun(RecordedRun& r, const std::string& dbf, const std::string& query, design::PanelKind kind,
             const std::string& layoutPath) {
  bool valid = false;
  if (!data::openAddressFile(r.records, dbf, valid)) std::exit(1);
  r.records.cursor().setQuery(query);
  r.records.first();
  design::RegisterElementClasses(kind);
  r.layout.SetDataSet(&r.source);
  r.layout.LoadFromFile(layoutPath);
}

void envelopeJob(print::PrintJob& job, RecordedRun& r, const std::string& dbf, const std::string& layoutPath,
                 long records) {
  openRun(r, dbf, "NOT ISDEL .AND. RECNO()<=" + std::to_string(records), design::PanelKind::Envelope, layoutPath);
  const QSizeF envelope(9.5, 4.125);
  job.setPaper(envelope);
  job.onPrint = [&r, envelope](print::Canvas& canvas) {
    envelopes::EnvelopeLoopInput in;
    in.panel = &r.layout;
    in.records = &r.records;
    in.envelope = envelope;
    in.page = envelope;
    envelopes::composeEnvelopes(canvas, in);
  };
}

void labelJob(print::PrintJob& job, RecordedRun& r, const std::string& dbf, const std::string& layoutPath,
              long records) {
  openRun(r, dbf, "NOT ISDEL", design::PanelKind::Label, layoutPath);
  const labels::LabelStock stock;
  job.setPaper(QSizeF(stock.sheetWidth, stock.sheetDepth));
  job.onPrint = [&r, stock, records](print::Canvas& canvas) {
    labels::LabelLoopInput in;
    in.panel = &r.layout;
    in.records = &r.records;
    in.stock = stock;
    in.limit = records;
    labels::composeLabels(canvas, in);
  };
}

}  // namespace

// The two print windows, from the main window's Print menu.
std::vector<WindowRunKind> windowKinds() {
  return {{"envelopes", "envelopes::TQVEnvelopes", [](app::TAddressMain& w) { w.mnuPrintEnvelopesClick(); },
           [](QDialog& d) {
             printAll(d, &envelopes::TQVEnvelopes::EnvelopeGrid, &envelopes::TQVEnvelopes::PrintButtonClick);
           },
           {"envelopes::TEnvelopePrePrint"}},
          {"labels", "labels::TLabelSetupScreen", [](app::TAddressMain& w) { w.mnuPrintLabelsClick(); },
           [](QDialog& d) {
             printAll(d, &labels::TLabelSetupScreen::LayoutGrid, &labels::TLabelSetupScreen::PrintButtonClick);
           },
           {"labels::TSelectSpecificLabels"}}};
}

int main(int argc, char** argv) {
  if (isWindowRun(argc, argv)) return windowRun(argc, argv, windowKinds());
  if (argc < 2) {
    static char def[] = "10000";
    static char* args[] = {argv[0], def, nullptr};
    argv = args;
    argc = 2;
  }
  BenchSetup setup(argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The records, all of them printable.
  std::filesystem::create_directories(setup.file("DATA"));
  std::filesystem::create_directories(setup.file("SYSDATA"));
  platform::setHomeFolder(setup.folder);
  const std::string csv = setup.file("addresses.csv"), dbf = setup.file("DATA/ADD0001.DBF");
  generateCsv(csv, setup.records);
  undelete(csv);
  if (!data::createAddressFile(dbf, data::defaultFieldWidths())) return 1;
  run({QVDBF_PATH, "append-csv", dbf, csv});
  setenv("QUILLVANE_HOME", setup.folder.c_str(), 1);
  {
    data::Settings s;
    s.writeString("Return Address", "Line1", "Quillvane Benchmarks");
    s.writeString("Return Address", "Line2", "12 Sender Street");
    s.writeString("Return Address", "Line3", "Springfield, IL 62701");
  }
  run({QUILLVANE_PATH, "envelopes", "--new", "Bench"});
  addBarcodes(setup.file("SYSDATA/BIN00001.E"));
  run({QUILLVANE_PATH, "labels", "--new", "Bench"});
  writeLabelLayout(setup.file("SYSDATA/BIN00001.L"));

  const std::string limit = std::to_string(setup.records);
  Measure bestEnvelopes{1e9, 0, {}, 1e9}, bestLabels{1e9, 0, {}, 1e9};
  long envelopes = 0, labelCount = 0;
  for (int round = 0; round < 3; ++round) {
    Measure e = run({QUILLVANE_PATH, "envelopes", "--file", dbf, "--layout", "Bench", "--pdf", setup.file("env.pdf")});
    envelopes = countAfter(e.output, "envelopes: ");
    if (e.seconds < bestEnvelopes.seconds) bestEnvelopes.seconds = e.seconds, bestEnvelopes.output = e.output;
    bestEnvelopes.cpuSeconds = std::min(bestEnvelopes.cpuSeconds, e.cpuSeconds);
    bestEnvelopes.maxRssKb = std::max(bestEnvelopes.maxRssKb, e.maxRssKb);
    Measure l = run({QUILLVANE_PATH, "labels", "--file", dbf, "--layout", "Bench", "--pdf", setup.file("lbl.pdf"),
                     "--limit", limit});
    labelCount = countAfter(l.output, "records, ");
    if (l.seconds < bestLabels.seconds) bestLabels.seconds = l.seconds, bestLabels.output = l.output;
    bestLabels.cpuSeconds = std::min(bestLabels.cpuSeconds, l.cpuSeconds);
    bestLabels.maxRssKb = std::max(bestLabels.maxRssKb, l.maxRssKb);
  }
  std::printf("    %s    %s", bestEnvelopes.output.c_str(), bestLabels.output.c_str());
  auto line = [](const char* what, long pieces, const Measure& m) {
    std::printf("%-52s %6.2f s (%5.2f s CPU) %7.0f /s %7.1f us each %6.1f MiB peak\n", what, m.seconds,
                m.cpuSeconds, double(pieces) / m.seconds, m.seconds * 1e6 / double(std::max(1L, pieces)),
                double(m.maxRssKb) / 1024.0);
  };
  line("envelopes #10 (return address, address, POSTNET, FIM)", envelopes, bestEnvelopes);
  line("labels Avery 5160 (address, POSTNET)", labelCount, bestLabels);
  const double ratio = (bestEnvelopes.seconds / double(std::max(1L, envelopes))) /
                       (bestLabels.seconds / double(std::max(1L, labelCount)));
  const double cpuRatio = (bestEnvelopes.cpuSeconds / double(std::max(1L, envelopes))) /
                          (bestLabels.cpuSeconds / double(std::max(1L, labelCount)));
  std::printf("an envelope costs %.2f labels in time, %.2f in CPU (at most 2 wanted): %s\n", ratio, cpuRatio,
              ratio <= 2.0 ? "ok" : "OVER");
  // Against their floors.
  {
    RecordedRun e;
    const Floor envelopeFloor = pdfFloor(
        [&](print::PrintJob& job) { envelopeJob(job, e, dbf, setup.file("SYSDATA/BIN00001.E"), setup.records); },
        setup.file("envfloor.pdf"));
    printFloorRatio("envelopes", bestEnvelopes.seconds, envelopeFloor);
    RecordedRun l;
    const Floor labelFloor = pdfFloor(
        [&](print::PrintJob& job) { labelJob(job, l, dbf, setup.file("SYSDATA/BIN00001.L"), setup.records); },
        setup.file("lblfloor.pdf"));
    printFloorRatio("labels", bestLabels.seconds, labelFloor);
  }
  // The same runs from their windows, the main window on the same file.
  {
    data::Settings settings;
    data::writeRecentFiles(settings, {dbf});
    settings.writeBool("Misc", "GettingStarted", true);
  }
  for (const char* kind : {"envelopes", "labels"}) {
    std::string said;
    const double seconds = bestWindowSeconds(argv[0], kind, setup.folder, &said);
    std::printf("    %s", said.c_str());
    printWindowRatio((std::string("Print ") + kind + " window -> PDF").c_str(), seconds,
                     std::string(kind) == "envelopes" ? bestEnvelopes.seconds : bestLabels.seconds);
  }
  return 0;
}
