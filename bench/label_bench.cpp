// Label runs to PDF through the headless command, beside gLabels 3.4
// (`glabels-3-batch`, Debian package glabels, installed for this benchmark
// only) printing the same first 3,000 records from CSV with an equivalent
// layout: Avery 5160, an address block and a POSTNET barcode on each label.
// Prints time, labels per second and peak memory of each run; then the same
// address labels on Avery 5163 without a barcode, with POSTNET and with an
// Intelligent Mail barcode.
//
//   build/bench/label_bench [RECORDS=30000] [FOLDER]
#include <QApplication>
#include <QRect>
#include <cmath>
#include <fstream>

#include "design/element_menus.h"
#include "address_home.h"
#include "data/data_set.h"
#include "data/address_file.h"
#include "data/delivered_data.h"
#include "design/elements/imail_element.h"
#include "design/elements/postnet_element.h"
#include "design/graphic_control.h"
#include "design/panel_kinds.h"
#include "design/screen_ppi.h"
#include "labels/label_stock.h"

using namespace qvbench;

namespace {

// The layout: an address block over a POSTNET barcode, as a user draws it.
void writeLayout(const std::string& path) {
  // The panel is sized in screen pixels: the default stock's label width and height in inches
  // times the pixels per inch, rounded to the nearest whole pixel, so a 2.625 by 1 inch label at
  // 96 ppi would give 252 by 96.
  const labels::LabelStock stock;
  const double ppi = design::PixelsPerInch();
  const int w = int(std::nearbyint(stock.lblWidth * ppi)), h = int(std::nearbyint(stock.lblHeight * ppi));
  design::TGLabelPanel panel;
  panel.resize(w, h);
  panel.SetPanelState(design::TGLabelPanel::psAddressLabel);
  // The block runs from the corner (5, 5) to (w-10, h-30), which leaves the band from h-24 to h-8
  // free for the barcode made below it.
  const QRect block(QPoint(5, 5), QPoint(w - 10, h - 30));
  panel.CreateElementInRect(block);
  // Made without a record, the block would size itself to no lines.
  panel.elements().back()->SetBounds(block.left(), block.top(), block.width(), block.height());
  // The panel state chooses what CreateElementInRect makes: an address block first, then a POSTNET
  // barcode in the lower band.
  panel.SetPanelState(design::TGLabelPanel::psPostNetBarCode);
  panel.CreateElementInRect(QRect(QPoint(5, h - 24), QPoint(w - 10, h - 8)));
  panel.SaveToFile(path);
}

// Chooses which barcode, if any, writeMailLayout places under the address block.
enum class MailBarcode { None, PostNet, Imb };

// The barcode comparison's layouts on Avery 5163 (4 x 2 inches): an address
// block, alone or over an 11-digit POSTNET or an Intelligent Mail barcode
// (record-number serials, ZIP+4 and delivery point routing).
void writeMailLayout(const std::string& path, MailBarcode barcode) {
  const double ppi = design::PixelsPerInch();
  // The size is fixed at 4 by 2 inches for Avery 5163 rather than taken from a LabelStock.
  const int w = int(std::nearbyint(4.0 * ppi)), h = int(std::nearbyint(2.0 * ppi));
  design::TGLabelPanel panel;
  panel.resize(w, h);
  panel.SetPanelState(design::TGLabelPanel::psAddressLabel);
  const QRect block(5, 5, w - 15, 100);
  panel.CreateElementInRect(block);
  panel.elements().back()->SetBounds(block.left(), block.top(), block.width(), block.height());
  // With the panel in the pointing state, each barcode is built by hand with its fields and coding
  // set, then placed with PlaceNewElement at the same rectangle.
  panel.SetPanelState(design::TGLabelPanel::psPointing);
  if (barcode == MailBarcode::PostNet) {
    auto* bar = new design::TGPostNetBarCode(panel.Owner());
    bar->SetZipCodeField(QStringLiteral("ZIP"));
    bar->SetAddressField(QStringLiteral("STREET"));
    bar->SetBarCodeType(design::PostNetType::ElevenDigit);
    panel.PlaceNewElement(bar, QRect(10, 110, 283, 14));
  } else if (barcode == MailBarcode::Imb) {
    auto* bar = new design::TGIntelligentMailBarCode(panel.Owner());
    design::BuildMenu(bar);
    bar->SetBarcodeIdentifier(QStringLiteral("00"));
    bar->SetServiceType(QStringLiteral("300"));
    bar->SetMailerIdentifier(QStringLiteral("123456"));
    bar->SetSerialSource(design::ImbSerialSource::RecordNumber);
    bar->SetZipCodeField(QStringLiteral("ZIP"));
    bar->SetAddressField(QStringLiteral("STREET"));
    bar->SetRoutingCode(design::ImbRouting::ElevenDigit);
    panel.PlaceNewElement(bar, QRect(10, 110, 283, 14));
  }
  panel.SaveToFile(path);
}

// The generated addresses again with ZIP+4 codes (the eleventh field).
void writeZipPlus4Csv(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  std::string line;
  // For each line, the scan stops at the eleventh comma, the end of the eleventh field, and the
  // ZIP+4 suffix goes just before it; a line with fewer commas is copied unchanged.
  for (long n = 0; std::getline(in, line); ++n) {
    std::size_t at = 0;
    for (int field = 0; field < 11 && at != std::string::npos; ++field) at = line.find(',', at + (field ? 1 : 0));
    char plus4[8];
    std::snprintf(plus4, sizeof plus4, "-%04ld", (n * 37) % 10000);
    if (at != std::string::npos) line.insert(at, plus4);
    out << line << "\n";
  }
}

// Drops the trailing blanks of a padded field, then quotes it and doubles inner quotes: `Ann "B"
// ` becomes `"Ann ""B"""`.
std::string csvField(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The first `records` addresses as gLabels reads them (a key line first).
void writeGlabelsCsv(const std::string& dbf, const std::string& csv, long records) {
  xbase::Environment env;
  data::DataSet ds(env);
  // The address view is declared before the table is opened; if the open fails the process exits.
  ds.declare(data::DataSet::addressRecordView());
  if (!ds.openTableFile(dbf, xbase::OpenMode::SharedReadOnly)) std::exit(1);
  std::ofstream out(csv, std::ios::binary);
  const char* fields[] = {"FNAME", "LNAME", "ORG", "STREET", "STREET2", "CITY", "STATE", "ZIP"};
  out << "FNAME,LNAME,ORG,STREET,STREET2,CITY,STATE,ZIP\n";
  long n = 0;
  // Stops at the end of the data set or once `records` rows are written, whichever comes first; n
  // counts the rows written.
  for (bool more = ds.first(); more && n < records; more = ds.next(), ++n) {
    for (std::size_t i = 0; i < std::size(fields); ++i) out << (i ? "," : "") << csvField(ds.text(fields[i]));
    out << "\n";
  }
}

// The merge element names the CSV path and reads its first line as keys, matching the header line
// that writeGlabelsCsv writes.
void writeGlabelsFile(const std::string& path, const std::string& csv) {
  std::ofstream out(path, std::ios::binary);
  out << R"(<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Avery" part="5160" size="US-Letter" description="Address Labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="2.625in" height="1in" round="0.0625in" x_waste="0in" y_waste="0in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="3" ny="10" x0="0.188in" y0="0.5in" dx="2.765in" dy="1.01in"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="0.05in" y="0.05in" w="2.5in" h="0.65in" justify="Left" valign="Top" auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span font_family="Liberation Sans" font_size="10" font_weight="Regular" font_italic="False" color="0x000000ff" line_spacing="1"><Field name="FNAME"/> <Field name="LNAME"/><NL/><Field name="ORG"/><NL/><Field name="STREET"/><NL/><Field name="STREET2"/><NL/><Field name="CITY"/>, <Field name="STATE"/> <Field name="ZIP"/></Span>
    </Object-text>
    <Object-barcode x="0.05in" y="0.75in" w="2.5in" h="0.17in" style="POSTNET" backend="built-in" text="False" checksum="True" color="0x000000ff" field="ZIP" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"/>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src=")" << csv << R"("/>
</Glabels-document>
)";
}

// The rate is labels divided by wall seconds; the flush makes each line appear before the next
// measured run starts.
void reportLabels(const char* what, long labels, const Measure& m) {
  std::printf("%-40s %8.2f s %10.0f labels/s %8.1f MiB peak\n", what, m.seconds, double(labels) / m.seconds,
              double(m.maxRssKb) / 1024.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Without an argument the run uses 30000 records; the arrays are static so argv and argc stay
  // valid for BenchSetup and for QApplication, which keeps references to them.
  if (argc < 2) {
    static char def[] = "30000";
    static char* args[] = {argv[0], def, nullptr};
    argv = args;
    argc = 2;
  }
  BenchSetup setup(argc, argv);
  // The offscreen platform has to be set before QApplication is constructed for it to take effect.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string dbf = makeAddressHome(setup);
  if (dbf.empty()) return 1;
  // Points the commands run below at the benchmark folder, so the new layout and its files are
  // made there.
  setenv("QUILLVANE_HOME", setup.folder.c_str(), 1);
  run({QUILLVANE_PATH, "labels", "--new", "Bench"});
  // Replaces the file of the Bench layout just created, taken to be the first BIN file, with the
  // drawn layout.
  writeLayout(setup.file("SYSDATA/BIN00001.L"));

  // Deleted records are not printed: rates count the labels the run reports.
  auto labelsRun = [&](const char* what, std::vector<std::string> extra) {
    std::vector<std::string> command{QUILLVANE_PATH, "labels", "--file", dbf, "--layout", "Bench", "--pdf",
                                  setup.file("out.pdf")};
    command.insert(command.end(), extra.begin(), extra.end());
    Measure m = run(command);
    long labels = 0;
    // The label count is the number after " records, " in the command's output, 10 characters past
    // the match; without the marker it stays 0 and the rate shows 0.
    const std::size_t at = m.output.find(" records, ");
    if (at != std::string::npos) labels = std::atol(m.output.c_str() + at + 10);
    reportLabels(what, labels, m);
    std::printf("    %s", m.output.c_str());
    return std::make_pair(m, labels);
  };
  // Caps the small run at 3,000 labels, or at every record when fewer exist.
  const long small = std::min(3000L, setup.records);
  const auto [few, fewLabels] = labelsRun("quillvane labels, 3,000", {"--limit", std::to_string(small)});
  const auto [many, manyLabels] = labelsRun("quillvane labels, every record", {});
  labelsRun("quillvane labels, every record presorted", {"--presort"});
  labelsRun("quillvane labels, 100,000 (25,000 x 4 copies)", {"--limit", "25000", "--copies", "4"});
  // Compares how the time grows with how the label count grows between the two runs.
  std::printf("cost of every record against 3,000: %.2f times for %.2f times the labels\n",
              many.seconds / few.seconds, double(manyLabels) / double(fewLabels));

  // The barcodes' cost: the same labels without a barcode, with POSTNET and
  // with the Intelligent Mail barcode, over ZIP+4 addresses, taking turns,
  // best of five each.
  {
    // The template catalogue has to exist before a layout can name the Avery 5163 template.
    data::prepareHome();  // the template catalogue
    const std::string csv4 = setup.file("addresses4.csv"), dbf4 = setup.file("DATA/ADD0002.DBF");
    writeZipPlus4Csv(setup.file("addresses.csv"), csv4);
    // The second address file is created with the default field widths, then filled from the ZIP+4
    // CSV.
    if (!data::createAddressFile(dbf4, data::defaultFieldWidths())) return 1;
    run({QVDBF_PATH, "append-csv", dbf4, csv4});
    const char* names[] = {"Mail", "Mail POSTNET", "Mail IMb"};
    const MailBarcode kinds[] = {MailBarcode::None, MailBarcode::PostNet, MailBarcode::Imb};
    for (int k = 0; k < 3; ++k) {
      // The three layouts are created in order, and their files are written as BIN00002 to
      // BIN00004 (k + 2).
      run({QUILLVANE_PATH, "labels", "--new", names[k], "--template", "Avery 5163  Shipping"});
      char bin[32];
      std::snprintf(bin, sizeof bin, "SYSDATA/BIN%05d.L", k + 2);
      writeMailLayout(setup.file(bin), kinds[k]);
    }
    const std::string limit = std::to_string(std::min(10000L, setup.records));
    // Each best time starts at 1e9 so the first round always replaces it; the label count is kept
    // from the last run of each kind.
    double best[3] = {1e9, 1e9, 1e9};
    long labels[3] = {0, 0, 0};
    // The kinds take turns within each round, so slow spells of the machine fall on all three
    // alike.
    for (int round = 0; round < 5; ++round)
      for (int k = 0; k < 3; ++k) {
        Measure m = run({QUILLVANE_PATH, "labels", "--file", dbf4, "--layout", names[k], "--pdf",
                         setup.file("mail.pdf"), "--limit", limit});
        const std::size_t at = m.output.find(" records, ");
        if (at != std::string::npos) labels[k] = std::atol(m.output.c_str() + at + 10);
        best[k] = std::min(best[k], m.seconds);
      }
    const char* what[] = {"Avery 5163, address block", "Avery 5163, address block + POSTNET",
                          "Avery 5163, address block + IMb"};
    for (int k = 0; k < 3; ++k)
      std::printf("%-40s %8.2f s %10.0f labels/s\n", what[k], best[k], double(labels[k]) / best[k]);
    for (int k = 1; k < 3; ++k)
      std::printf("%s adds %.0f us a label (%+.0f%%)\n", k == 1 ? "POSTNET" : "the Intelligent Mail barcode",
                  (best[k] - best[0]) * 1e6 / double(std::max(1L, labels[k])), (best[k] / best[0] - 1) * 100);
  }

  // `command -v` succeeds only when glabels-3-batch is on the PATH; without it the comparison is
  // skipped and the program still exits 0.
  if (std::system("command -v glabels-3-batch >/dev/null 2>&1") != 0) {
    std::printf("glabels-3-batch not installed (apt-get install glabels): no comparison\n");
    return 0;
  }
  const std::string csv = setup.file("glabels.csv"), glabels = setup.file("bench.glabels");
  // gLabels gets the same first `small` records that the 3,000-label run printed.
  writeGlabelsCsv(dbf, csv, small);
  writeGlabelsFile(glabels, csv);
  Measure g = run({"glabels-3-batch", "-o", setup.file("glabels.pdf"), glabels});
  reportLabels("glabels-3-batch, 3,000 from CSV", small, g);
  // A ratio above 1 means the quillvane run took less time than gLabels.
  std::printf("quillvane is %.1f times faster on 3,000 labels\n", g.seconds / few.seconds);
  return 0;
}
