// Layout files and label printing: writing and reading a layout of 1024
// elements, and the cost of one printed label (refresh from a record, then
// print an address block, a data field, a counter and a POSTNET code on an
// inch canvas recording pages), as a label run does for every record; and
// a run of labels holding an address block with and without an Intelligent
// Mail barcode, to a PDF file, checking that every label got its 65 bars.
// usage: layout_bench [LABELS [IMB_LABELS]]   (defaults 20000 and 1000)
#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "design/element_classes.h"
#include "design/element_list_panel.h"
#include "design/elements/address_label.h"
#include "design/elements/counter_label.h"
#include "design/elements/data_label.h"
#include "design/elements/imail_element.h"
#include "design/elements/postnet_element.h"
#include "design/label_object_filer.h"
#include "design/screen_ppi.h"
#include "print/print_job.h"

namespace {

double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// One address record of a run, with a ZIP+4 code.
std::map<std::string, std::string> addressRecord(int i) {
  const std::string n = std::to_string(i);
  char zip[16];
  std::snprintf(zip, sizeof zip, "%05d-%04d", 10000 + i * 7 % 89999, i % 10000);
  return {{"PREFIX", ""}, {"FNAME", "Ann"}, {"MIDDLE", "B"}, {"LNAME", "Cole" + n}, {"TITLE", ""},
          {"ORG", "Cole Veterinary"}, {"STREET", n + " Main St"}, {"STREET2", ""}, {"CITY", "Boise"},
          {"STATE", "ID"}, {"ZIP", zip}, {"COUNTRY", ""}, {"PHONE", ""}, {"CODES", n}};
}

struct LabelRun {
  double seconds = 0;
  std::size_t bars = 0;  // filled rectangles of the barcode
  QStringList notices;
};

// `labels` labels of the panel's elements, 30 to a Letter page, to a PDF file;
// the bars are counted on a second, recorded run.
LabelRun printLabels(design::ElementListPanel& panel, int labels, const QString& pdf) {
  LabelRun run;
  auto draw = [&](print::Canvas& canvas) {
    for (design::TGGraphicControl* e : panel.elements()) e->ResetCount();
    for (int i = 0; i < labels; ++i) {
      if (i > 0 && i % 30 == 0) canvas.newPage();
      panel.setRecord(addressRecord(i));
      panel.setRecordNumber(i + 1);
      for (design::TGGraphicControl* e : panel.elements()) e->RefreshData();
      const double x = 0.1875 + (i % 3) * 2.75, y = 0.5 + (i / 3 % 10) * 1.0;
      for (design::TGGraphicControl* e : panel.elements()) e->PrintOn(canvas, x, y);
      for (design::TGGraphicControl* e : panel.elements()) e->Advance();
    }
  };
  print::PrintJob job;
  job.onPrint = draw;
  const auto t = std::chrono::steady_clock::now();
  job.runToPdf(pdf);
  run.seconds = since(t);
  run.notices = job.notices();
  print::PrintJob recorded;
  recorded.onPrint = draw;
  print::PageStream stream;
  recorded.runToStream(stream);
  for (int p = 0; p < stream.pageCount(); ++p)
    for (const print::Op& op : stream.page(p).ops)
      if (const auto* fills = std::get_if<print::op::Fills>(&op)) run.bars += fills->r.size();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int labels = argc > 1 ? std::atoi(argv[1]) : 20000;
  design::SetPixelsPerInch(96);
  design::RegisterElementClasses();

  QObject owner;
  design::ElementListPanel panel(QSize(254, 96));
  panel.setRecord({}, {{"LNAME", 'C', "Last Name"}});
  auto* address = new design::TGDMultiLineAddressLabel(&owner);
  address->SetBounds(4, 4, 240, 64);
  auto* field = new design::TGPDLabel(&owner);
  field->SetDataFieldDescript("Last Name");
  field->SetBounds(150, 70, 100, 20);
  auto* counter = new design::TGCounterLabel(&owner);
  counter->SetBounds(4, 70, 80, 20);
  auto* bar = new design::TGPostNetBarCode(&owner);
  bar->SetZipCodeField("ZIP");
  bar->SetAddressField("STREET");
  bar->SetBounds(4, 84, 270, 12);
  for (design::TGGraphicControl* e : std::initializer_list<design::TGGraphicControl*>{address, field, counter, bar}) {
    e->SetPanel(&panel);
    panel.adopt(e);
  }

  // Layouts of 1024, 4096 and 20480 elements written and read back: reading
  // should grow in step with the elements.
  for (int copies : {256, 1024, 5120}) {
    std::vector<design::TGGraphicControl*> many;
    for (int i = 0; i < copies; ++i)
      for (design::TGGraphicControl* e : panel.elements()) many.push_back(e);
    auto t = std::chrono::steady_clock::now();
    const std::string bytes = design::TGLabelObjectFiler::ElementList(many);
    const double written = since(t);
    t = std::chrono::steady_clock::now();
    QObject readOwner;
    design::ElementListPanel readPanel;
    design::LayoutReader reader(bytes);
    design::TGLabelObjectFiler::ReadElements(reader, &readOwner, readPanel);
    const double read = since(t);
    std::printf("layout of %zu elements (%zu bytes): written in %.1f ms, read in %.1f ms (%.1f us per element)\n",
                many.size(), bytes.size(), written * 1000, read * 1000, read * 1e6 / double(many.size()));
  }

  // A run of labels, 30 to a Letter page (3 across, 10 down).
  print::PrintJob job;
  print::PageStream stream;
  auto t = std::chrono::steady_clock::now();
  job.onPrint = [&](print::Canvas& canvas) {
    for (int i = 0; i < labels; ++i) {
      if (i > 0 && i % 30 == 0) canvas.newPage();
      const std::string n = std::to_string(i);
      panel.setRecord({{"PREFIX", ""}, {"FNAME", "Ann"}, {"MIDDLE", "B"}, {"LNAME", "Cole" + n}, {"TITLE", ""},
                       {"ORG", "Cole Veterinary"}, {"STREET", n + " Main St"}, {"STREET2", ""}, {"CITY", "Boise"},
                       {"STATE", "ID"}, {"ZIP", "83702-1234"}, {"COUNTRY", ""}, {"PHONE", ""}},
                      {{"LNAME", 'C', "Last Name"}});
      for (design::TGGraphicControl* e : panel.elements()) e->RefreshData();
      const double x = 0.1875 + (i % 3) * 2.75, y = 0.5 + (i / 3 % 10) * 1.0;
      for (design::TGGraphicControl* e : panel.elements()) e->PrintOn(canvas, x, y);
      for (design::TGGraphicControl* e : panel.elements()) e->Advance();
    }
  };
  job.runToStream(stream);
  const double printed = since(t);
  std::printf("%d labels on %d pages: %.2f s, %.0f labels/s (%.1f us each)\n", labels, stream.pageCount(), printed,
              labels / printed, printed / labels * 1e6);

  // Address labels to a PDF file, with and without an Intelligent Mail
  // barcode (ZIP+4 and delivery point routing, the record number as serial).
  const int imbLabels = argc > 2 ? std::atoi(argv[2]) : 1000;
  QTemporaryDir dir;
  design::ElementListPanel plain(QSize(254, 96)), withImb(QSize(254, 96));
  for (design::ElementListPanel* p : {&plain, &withImb}) {
    auto* block = new design::TGDMultiLineAddressLabel(&owner);
    block->SetBounds(4, 4, 240, 64);
    block->SetPanel(p);
    p->adopt(block);
  }
  auto* imb = new design::TGIntelligentMailBarCode(&owner);
  imb->SetBarcodeIdentifier("00");
  imb->SetServiceType("300");
  imb->SetMailerIdentifier("567094");
  imb->SetSerialSource(design::ImbSerialSource::RecordNumber);
  imb->SetZipCodeField("ZIP");
  imb->SetAddressField("STREET");
  imb->SetBounds(4, 72, 283, 14);
  imb->SetPanel(&withImb);
  withImb.adopt(imb);
  // Alternating runs, best of three each, so the machine's noise shows as spread.
  double best[2] = {1e9, 1e9};
  LabelRun last[2];
  for (int round = 0; round < 3; ++round)
    for (int k = 0; k < 2; ++k) {
      last[k] = printLabels(k ? withImb : plain, imbLabels, dir.filePath(k ? "imb.pdf" : "plain.pdf"));
      best[k] = std::min(best[k], last[k].seconds);
    }
  std::printf("%d address labels to PDF: %.3f s without a barcode, %.3f s with an Intelligent Mail barcode "
              "(%+.1f%%, %.1f us more per label)\n",
              imbLabels, best[0], best[1], (best[1] / best[0] - 1) * 100, (best[1] - best[0]) / imbLabels * 1e6);
  const bool everyLabel = last[1].bars == std::size_t(imbLabels) * design::kImbBarCount && last[1].notices.isEmpty();
  std::printf("bars printed: %zu (%s)\n", last[1].bars, everyLabel ? "65 on every label" : "MISSING CODES");
  for (const QString& n : last[1].notices) std::printf("  %s\n", qPrintable(n));
  return everyLabel ? 0 : 1;
}
