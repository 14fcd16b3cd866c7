#include "report_run.h"

#include <QObject>
#include <memory>

#include "builtin_reports.h"
#include "data/data_set.h"
#include "data/short_date.h"
#include "design/data_set_records.h"
#include "design/element_classes.h"
#include "design/layout_document.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "platform/home.h"
#include "print/pdf_chooser.h"
#include "platform/prompts.h"
#include "print_run/layout_files.h"
#include "print_run/print_run.h"
#include "print_run/printer_settings.h"
#include "report_file.h"
#include "report_status.h"
#include "user_report.h"
#include "xbase/file.h"

namespace reports {

namespace {

print_run::WindowRun windowRun(const ReportRunRequest& r) {
  print_run::WindowRun run;
  run.records = r.addresses;
  // The lists' "All records" leave out a PREFIX of DELETED too.
  run.choice = r.records == RecordChoice::All ? RecordChoice::AllButDeletedPrefix : r.records;
  run.startFromCurrent = r.records != RecordChoice::Current && r.startFromCurrent;
  run.checkPaper = false;  // the reports print on the paper of the printer's settings
  run.sheet = print_run::PrinterSettings().page();
  run.printing = r.printing;
  run.pdfFile = r.printing ? r.pdfFile : QString();
  run.pdfName = r.pdfName;
  run.previewCaption = QStringLiteral("Preview Report");
  run.parent = r.parent;
  return run;
}

}  // namespace

bool runBuiltInReport(const ReportRunRequest& r, int report, const QString& title, bool memo, bool codes) {
  if (!r.addresses || !r.addresses->active()) return false;
  print_run::WindowRun run = windowRun(r);
  run.makeStatus = [](bool printing, QWidget* parent) {
    return std::make_unique<TBuiltInReportPrint>(printing, parent);
  };
  const uint32_t current = r.addresses->recno();
  BuiltInInput in;
  in.report = report;
  in.title = title;
  in.printMemo = memo;
  in.printCodes = codes;
  in.date = todayText();
  return print_run::runInWindow(run, [&](print::Canvas& canvas, const print_run::PageLoopContext& context) {
    // The frame stood on the current record only when it is in the selection.
    const bool fromCurrent = run.startFromCurrent && context.records->recno() == current && current != 0;
    long leftOut = 0;
    try {
      leftOut = positionBuiltIn(*context.records, report, fromCurrent);
    } catch (const std::exception& e) {
      platform::prompts().error(e.what());
      return;
    }
    BuiltInInput input = in;
    input.records = context.records;
    input.leftOut = leftOut;
    printBuiltInReport(canvas, input, context.keepGoing);
  });
}

bool runUserReport(const ReportRunRequest& r, const std::string& descript, const std::string& binary,
                   bool onePerPage) {
  if (!r.addresses || !r.addresses->active()) return false;
  const int ppi = design::PixelsPerInch();
  QObject owner;
  // The bands, as documents: printed as the report command prints them. A
  // value longer than its field keeps its size and is cut, as on a report band.
  design::RegisterElementClasses(design::PanelKind::Report);
  design::LayoutDocument header({}, &owner), detail({}, &owner), footer({}, &owner);
  design::DataSetRecords source(*r.addresses);
  for (design::LayoutDocument* band : {&header, &detail, &footer}) {
    band->SetDataSet(&source);
    band->SetShrinksDataToFit(false);
  }
  TReportRecord settings = newReportRecord(ppi);
  // Empty bands are no report: the user must hear the layout is gone.
  const std::string path = existingReportLayout(binary);
  if (path.empty()) {
    platform::prompts().info(kRemovedReportFile);
    return false;
  }
  std::vector<std::string> adjusted;
  try {
    loadReportFile(path, &owner, header, detail, footer, settings, ppi, &adjusted);
  } catch (const std::exception& e) {
    platform::prompts().error(print_run::damagedLayoutMessage(
        "report", platform::fromFileText(descript).toStdString(), path, e.what()));
    return false;
  }
  print_run::WindowRun run = windowRun(r);
  run.sheet = reportPaperSize(settings, ppi, run.sheet);
  run.makeStatus = [](bool printing, QWidget* parent) {
    return std::make_unique<TUserDefinedReportPrint>(printing, parent);
  };
  UserReportInput in;
  in.settings = settings;
  in.header = &header;
  in.detail = &detail;
  in.footer = &footer;
  in.onePerPage = onePerPage;
  in.ppi = ppi;
  in.notices = adjusted;
  // What has to change for the design to print is asked before the job,
  // not told after hundreds of pages.
  if (r.printing) {
    const std::vector<std::string> changes = userReportChanges(in);
    if (!changes.empty()) {
      std::string text = "The report cannot print exactly as designed:";
      for (const std::string& c : changes) text += "\n- " + c;
      text += "\n\nPrint anyway?";
      if (!platform::prompts().ask("Print Report", text, false)) return false;
    }
  }
  return print_run::runInWindow(run, [&](print::Canvas& canvas, const print_run::PageLoopContext& context) {
    if (settings.group.used()) {
      const std::string tag = groupTag(settings.group);
      try {
        // Started from the current record, the run goes on from it in the
        // group's order; else from the group order's first.
        const uint32_t from = context.records->recno();
        if (!tag.empty()) context.records->cursor().setOrder(tag);
        if (run.startFromCurrent && from != 0)
          context.records->go(from);
        else
          context.records->first();
      } catch (const std::exception& e) {
        platform::prompts().error(e.what());
        return;
      }
    }
    UserReportInput input = in;
    input.records = context.records;
    printUserReport(canvas, input, context.keepGoing);
  });
}

bool runRecordPrintout(data::DataSet& addresses, const std::array<bool, kRecordFields>& chosen, bool printing,
                       QWidget* parent) {
  if (!addresses.active() || addresses.recno() == 0) return false;
  ReportRunRequest r;
  r.addresses = &addresses;
  r.records = RecordChoice::Current;
  r.printing = printing;
  r.pdfName = print::proposedPdfName(QStringLiteral("Record printout"), QStringLiteral("printout"));
  r.parent = parent;
  print_run::WindowRun run = windowRun(r);
  run.makeStatus = [](bool p, QWidget* w) { return std::make_unique<TSingleRecordPrint>(p, w); };
  RecordPrintInput in;
  in.chosen = chosen;
  in.date = todayText();
  return print_run::runInWindow(run, [&](print::Canvas& canvas, const print_run::PageLoopContext& context) {
    RecordPrintInput input = in;
    input.records = context.records;
    printSingleRecord(canvas, input);
  });
}

}  // namespace reports
