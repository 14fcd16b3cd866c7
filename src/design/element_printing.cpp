#include "element_printing.h"

#include "design/layout_to_print.h"
#include "design/elements/data_label.h"
#include "design/element_classes.h"
#include "design/elements/image_element.h"
#include "design/screen_ppi.h"
#include "print/canvas.h"

namespace design {

namespace {

// Text that is the same on every piece (a typed caption, the return
// address): when it is cut, no record is to blame, so the run says the
// element once rather than counting the records it printed with.
bool sameOnEveryPiece(const TGGraphicControl& e) {
  const QString kind = e.ClassName();
  return kind == QLatin1String("TGPLabel") || kind == QLatin1String("TGMultiLineLabel") ||
         kind == QLatin1String("TGReturnAddressLabel");
}

QString whereItStands(const TGGraphicControl& e, const LayoutToPrint& panel) {
  const double ppi = PixelsPerInch();
  const QRect at = e.StoredBounds();
  return QStringLiteral(" at %1\" across, %2\" down%3")
      .arg(at.left() / ppi, 0, 'f', 2)
      .arg(at.top() / ppi, 0, 'f', 2)
      .arg(panel.LayoutFileName().isEmpty() ? QString() : QStringLiteral(" in the layout file ") + panel.LayoutFileName());
}

}  // namespace

FitOutcome PrintElementsFitted(LayoutToPrint& panel, print::Canvas& canvas, double left, double top) {
  panel.PrintElements(canvas, left, top);
  FitOutcome worst = FitOutcome::AsDesigned;
  for (const TGGraphicControl* e : panel.elements()) {
    // A picture that prints nothing is said once, by where it stands (the
    // names of elements are made anew on every load), with its layout.
    if (const auto* image = dynamic_cast<const TGImage*>(e); image && !image->WhyNotPrinted().isEmpty())
      canvas.notice(QStringLiteral("The picture%1 was left out: %2.").arg(whereItStands(*e, panel), image->WhyNotPrinted()));
    FitOutcome fit = e->LastPrintFit();
    // A value that keeps its size is cut at its field's end.
    if (const auto* field = dynamic_cast<const TGPDLabel*>(e); field && field->LastValueCut()) fit = FitOutcome::Cut;
    if (fit == FitOutcome::Cut && sameOnEveryPiece(*e)) {
      const ElementClass* kind = FindElementClass(e->ClassName());
      canvas.notice(QStringLiteral("The %1%2 does not fit: part of it is cut off, ending in \"\u2026\".")
                        .arg(kind ? QString::fromLatin1(kind->noun) : QStringLiteral("text"), whereItStands(*e, panel)));
      continue;
    }
    if (fit == FitOutcome::Cut) worst = fit;
    else if (fit == FitOutcome::Shrunk && worst != FitOutcome::Cut) worst = fit;
  }
  return worst;
}

}  // namespace design
