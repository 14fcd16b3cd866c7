/*
 * Supplies the letter wording for the run frame's status window: TLetterPrint is a PrintRunStatus
 * built from the texts that letterTexts fills in.
 */
#include "letter_status.h"

namespace letters {

namespace {

print_run::StatusTexts letterTexts() {
  print_run::StatusTexts t;
  t.objectName = QStringLiteral("TLetterPrint");
  t.cancelQuestion = "Cancel print job?";
  t.printCaption = QStringLiteral("Print Status Screen");
  t.previewCaption = QStringLiteral("Preview Status");
  // %p stands for the page number in the progress text.
  t.printFormat = QStringLiteral("Printing page %p");
  t.previewFormat = QStringLiteral("Preparing Preview Page %p");
  // Print and preview end with the same completed text; only the cancel texts differ between them.
  t.printCompleted = t.previewCompleted = QStringLiteral("Letter Print Completed!");
  t.printCanceled = QStringLiteral("Letter Print Canceled!");
  t.previewCanceled = QStringLiteral("Letter Preview Canceled!");
  t.printFailed = QStringLiteral("Letter Print Failed!");
  t.previewStopped = QStringLiteral("Preview Stopped at page %1!");
  return t;
}

}  // namespace

TLetterPrint::TLetterPrint(bool printing, QWidget* parent)
    : print_run::PrintRunStatus(printing, letterTexts(), parent) {}

}  // namespace letters
