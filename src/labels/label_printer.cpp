/*
 * Gives the shared print-run status window the label run's object name, its cancel question, and
 * the completed and canceled texts for print and for preview.
 */
#include "label_printer.h"

namespace labels {

TLabelPrinter::TLabelPrinter(bool printing, QWidget* parent)
    : print_run::PrintRunStatus(printing,
                                {QStringLiteral("TLabelPrinter"), "Cancel Label Printing?",
                                 QStringLiteral("\nLabel Print Completed!"), QStringLiteral("\nLabel Preview Completed!"),
                                 QStringLiteral("\nLabel Print Canceled!"), QStringLiteral("\nLabel Preview Canceled!")},
                                parent) {}

}  // namespace labels
