/*
 * Gives the run frame's status window the envelope wording. envelopeTexts fills the StatusTexts,
 * and the constructor passes them to PrintRunStatus with the printing flag, which picks print or
 * preview behaviour.
 */
#include "envelope_form.h"

namespace envelopes {

namespace {

print_run::StatusTexts envelopeTexts() {
  print_run::StatusTexts t;
  t.objectName = QStringLiteral("TEnvelopeForm");
  t.printCompleted = t.previewCompleted = QStringLiteral("\nEnvelope Print Completed!");
  t.printCanceled = QStringLiteral("\nEnvelope Print Canceled!");
  t.previewCanceled = QStringLiteral("\nEnvelope Preview Canceled!");
  t.printCaption = QStringLiteral("Print Status");
  t.previewCaption = QStringLiteral("Preview Status");
  // Preview uses the same format, so its status also reads "Printing Page".
  t.printFormat = t.previewFormat = QStringLiteral("Printing Page %p\n\n");
  t.previewStopped = QStringLiteral("\nPreview Stopped!");
  t.initialText = QStringLiteral("Printing Status");
  t.closeWhenPrinted = true;
  return t;
}

}  // namespace

TEnvelopeForm::TEnvelopeForm(bool printing, QWidget* parent)
    : print_run::PrintRunStatus(printing, envelopeTexts(), parent) {}

}  // namespace envelopes
