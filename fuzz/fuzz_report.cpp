// Reads fuzzed report layout files (three element lists and the settings
// list) as the report windows and the `report` command read ".R" files,
// then prints what was read as a user-defined report over two records.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "design/element_classes.h"
#include "design/element_list_panel.h"
#include "design/graphic_control.h"
#include "design/layout_stream.h"
#include "reports/report_file.h"
#include "print/print_job.h"
#include "reports/report_record.h"
#include "reports/user_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_report";
    static char* argv[] = {name, nullptr};
    design::RegisterElementClasses();
    return new QApplication(argc, argv);
  }();
  (void)app;
  QObject owner;
  design::ElementListPanel header, detail, footer;
  reports::TReportRecord settings = reports::newReportRecord(96);
  try {
    reports::loadReportBytes(std::string(reinterpret_cast<const char*>(data), size), &owner, header, detail, footer,
                             settings, 96);
  } catch (const design::LayoutError&) {
    return 0;
  }
  // What was read printed where a run puts it: the header above the
  // section, two records of detail, the footer below.
  detail.setRecord({{"LNAME", "Cole"}, {"ZIP", "12345-6789"}, {"MEMO", "a\r\nb"}});
  print::PageStream stream;
  print::PrintJob job;
  job.setPaper(reports::reportPaperSize(settings, 96, {8.5, 11}));
  job.onPrint = [&](print::Canvas& canvas) {
    const double left = settings.marginLeft / 96.0 + 0.125, top = settings.marginTop / 96.0;
    auto band = [&](design::ElementListPanel& panel, double y) {
      for (design::TGGraphicControl* e : panel.elements()) {
        e->RefreshData();
        e->PrintOn(canvas, left, y);
      }
    };
    band(header, top);
    band(detail, top + settings.headerHeight / 96.0);
    band(detail, top + (settings.headerHeight + settings.detailHeight) / 96.0);
    band(footer, (settings.paperHeight - settings.marginBottom - settings.footerHeight) / 96.0);
  };
  job.runToStream(stream);
  return 0;
}
