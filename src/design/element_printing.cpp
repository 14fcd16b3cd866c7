#include "element_printing.h"

#include "design/base_panel.h"
#include "design/elements/data_label.h"

namespace design {

FitOutcome PrintElementsFitted(TGBasePanel& panel, print::Canvas& canvas, double left, double top) {
  panel.PrintElements(canvas, left, top);
  FitOutcome worst = FitOutcome::AsDesigned;
  for (const TGGraphicControl* e : panel.elements()) {
    const FitOutcome fit = e->LastPrintFit();
    if (fit == FitOutcome::Cut) return fit;
    // A value that keeps its size is cut at its field's end.
    if (const auto* field = dynamic_cast<const TGPDLabel*>(e); field && field->LastValueCut()) return FitOutcome::Cut;
    if (fit == FitOutcome::Shrunk) worst = fit;
  }
  return worst;
}

}  // namespace design
