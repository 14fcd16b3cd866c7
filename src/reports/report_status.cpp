/*
 * Gives the three report status windows the same texts, differing only in their object name.
 * reportTexts fills a print_run::StatusTexts, and each constructor hands it, with the
 * print-or-preview flag, to PrintRunStatus.
 */
#include "report_status.h"

namespace reports {

namespace {

// The print and preview page formats are one string. The completed and canceled texts start with a
// newline. The stopped text holds a %1 placeholder rather than %p.
print_run::StatusTexts reportTexts(const char* className) {
  print_run::StatusTexts t;
  t.objectName = QString::fromLatin1(className);
  t.cancelQuestion = "Cancel Report Printing?";
  t.printCompleted = QStringLiteral("\nReport Print Completed!");
  t.previewCompleted = QStringLiteral("\nReport Preview Ready!");
  t.printCanceled = QStringLiteral("\nReport Print Canceled!");
  t.previewCanceled = QStringLiteral("\nReport Preview Canceled!");
  t.printCaption = QStringLiteral("Print Status");
  t.previewCaption = QStringLiteral("Preview Status");
  t.printFormat = t.previewFormat = QStringLiteral("Printing Page %p\n\n");
  t.previewStopped = QStringLiteral("\nPreview Stopped at page %1!");
  t.initialText = QStringLiteral("Print Status Screen");
  return t;
}

}  // namespace

TBuiltInReportPrint::TBuiltInReportPrint(bool printing, QWidget* parent)
    : print_run::PrintRunStatus(printing, reportTexts("TBuiltInReportPrint"), parent) {}

TUserDefinedReportPrint::TUserDefinedReportPrint(bool printing, QWidget* parent)
    : print_run::PrintRunStatus(printing, reportTexts("TUserDefinedReportPrint"), parent) {}

TSingleRecordPrint::TSingleRecordPrint(bool printing, QWidget* parent)
    : print_run::PrintRunStatus(printing, reportTexts("TSingleRecordPrint"), parent) {}

}  // namespace reports
