/*
 * Builds the envelope designer on the generic design screen. A DesignerKind supplies the caption,
 * palette, zoom range and a factory for the envelope panel, and the constructor adds the USPS and
 * Margins toggles and the Change Size button. First activation and Change Size take the same path:
 * size the panel from the size code, pass it to the optional ShowPrinterAreas callback, then widen
 * the window. On first activation only, a new layout also gets its first elements, and that counts
 * as a change.
 */
#include "envelope_design_screen.h"

#include <QCursor>

#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

#include "choose_envelope_layout.h"
#include "envelope_sizes.h"
#include "new_envelope.h"
#include "place_elements.h"
#include "platform/prompts.h"
#include "design/element_kinds.h"
#include "design/screen_ppi.h"

namespace envelopes {

namespace {

using P = design::TEnvelopePanel;
using design::DesignerKind;

DesignerKind envelopeKind() {
  DesignerKind k;
  k.caption = QStringLiteral("Envelope Design Screen");
  k.className = QStringLiteral("TEnvelopeDesignScreen");
  k.fontSection = "";  // an envelope's default font is not kept
  k.palette = design::PaletteOf(design::PanelKind::Envelope);
  // The static_cast is valid only because makePanel below creates a P, so these two lambdas must
  // change together.
  k.setPanelState = [](design::TGDataPanel& panel, int state) {
    static_cast<P&>(panel).SetPanelState(P::TLPanelState(state));
  };
  k.makePanel = [](QObject* owner) -> design::TGDataPanel* { return new P(owner); };
  k.zoomLowest = 0.5;
  k.zoomHighest = 1.5;
  return k;
}

}  // namespace

TEnvelopeDesignScreen::TEnvelopeDesignScreen(QWidget* parent)
    : design::TDesignScreen(envelopeKind(), parent), panel_(static_cast<design::TEnvelopePanel*>(Panel())) {
  panel_->SetShape(design::LabelShape::Rectangle);
  // Envelopes have no preprinted art.
  ShowArtButton->hide();
  // The lambda captures by reference and is used only while the constructor runs.
  auto toggle = [&](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setCheckable(true);
    ToolBarControls()->addWidget(b);
    return b;
  };
  TemplateButton = toggle("TemplateButton", QStringLiteral("USPS"), QStringLiteral("Show USPS Automation Template"));
  UnprintableButton = toggle("UnprintableButton", QStringLiteral("Margins"),
                             QStringLiteral("Show current printer 's \"unprintable' \nareas (shown as red dotted line)"));
  connect(TemplateButton, &QToolButton::toggled, this, [this](bool on) {
    panel_->ShowTemplate = on;
    panel_->update();
  });
  connect(UnprintableButton, &QToolButton::toggled, this, [this](bool on) {
    panel_->ShowUnprintable = on;
    panel_->update();
  });
  ChangeSizeButton = new QPushButton(QStringLiteral("Change Size"), this);
  ChangeSizeButton->setObjectName(QStringLiteral("ChangeSizeButton"));
  ChangeSizeButton->setAutoDefault(false);
  SideControls()->addWidget(ChangeSizeButton);
  connect(ChangeSizeButton, &QPushButton::clicked, this, &TEnvelopeDesignScreen::ChangeSizeButtonClick);
  // Shows "(new layout)" until the caller gives a stored name.
  SetLayoutName(QString());
}

void TEnvelopeDesignScreen::SetLayoutName(const QString& name) {
  LayoutCaption->setText(QStringLiteral("Layout: ") + (name.isEmpty() ? QStringLiteral("(new layout)") : name));
}

void TEnvelopeDesignScreen::SizePanel() {
  const auto size = envelopeSize(code_);
  // An unknown size code leaves the panel at its current size.
  if (!size) return;
  const double zoom = Zoom();
  // The panel is resized at zoom 1 so the target is in unzoomed pixels, and the old zoom is
  // restored afterwards. For example, a 4 by 9.5 inch envelope at 96 ppi gives 384 x 912 pixels.
  if (zoom != 1.0) SetZoom(1.0);
  const double ppi = design::PixelsPerInch();
  const QSize target(int(std::nearbyint(ppi * size->width)), int(std::nearbyint(ppi * size->height)));
  panel_->resize(target);
  panel_->update();
  if (zoom != 1.0) SetZoom(zoom);
}

void TEnvelopeDesignScreen::fitWindow() {
  QScreen* s = screen();
  // With no screen, or before the window is shown, there is nothing to measure against.
  if (!s || !isVisible()) return;
  // This is the panel's width plus the window's width outside the viewport, plus 40. For example,
  // a panel of 912, a window of 800 and a viewport of 700 give 1052, and a 1920-wide screen allows
  // up to 1900. The window only grows.
  const int wanted = panel_->width() + width() - ScrollBox->viewport()->width() + 40;
  const int room = s->availableGeometry().width() - 20;
  if (width() < wanted) resize(std::min(wanted, room), height());
}

void TEnvelopeDesignScreen::FirstActivation() {
  SizePanel();
  if (ShowPrinterAreas) ShowPrinterAreas(*panel_, code_);
  fitWindow();
  if (newLayout_) {
    // The return address and address block made for the user are theirs to
    // save as they are.
    addFirstElements(panel_->Document(), panel_->size(), panel_->PanelFont());
    panel_->RefreshDataValues();
    // Counting this as a change lets a new layout with only its generated elements still be saved.
    CountFirstActivationAsChange();
  }
}

void TEnvelopeDesignScreen::ChangeSizeButtonClick() {
  const auto chosen = chooseEnvelopeSize(code_, this);
  if (!chosen) return;
  code_ = *chosen;
  SizePanel();
  if (ShowPrinterAreas) ShowPrinterAreas(*panel_, code_);
  fitWindow();
  // Pulled in only as far as the designer's clamp, an element would stay
  // cut at the new edge and print so.
  const std::vector<design::TGGraphicControl*> selected = panel_->Handle()->Selection();
  const QString unplaced = unplacedElementsMessage(placeElementsOnEnvelope(*panel_));
  // The selection stays, framed where its elements went, and the Left and
  // Top captions read their new place.
  for (design::TGGraphicControl* e : selected) panel_->Handle()->Select(e);
  UpdateCoordinates(panel_->mapFromGlobal(QCursor::pos()));
  panel_->update();
  ShowSave();
  // Empty when placeElementsOnEnvelope placed every element; otherwise it lists the ones it could
  // not place.
  if (!unplaced.isEmpty()) platform::prompts().info(unplaced.toStdString());
}

}  // namespace envelopes
