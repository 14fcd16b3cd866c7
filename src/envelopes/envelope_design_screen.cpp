#include "envelope_design_screen.h"

#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

#include "choose_envelope_layout.h"
#include "envelope_sizes.h"
#include "new_envelope.h"
#include "place_elements.h"
#include "platform/prompts.h"
#include "design/screen_ppi.h"

namespace envelopes {

namespace {

using P = design::TEnvelopePanel;
using design::DesignerKind;
using design::PaletteTool;

DesignerKind envelopeKind() {
  DesignerKind k;
  k.caption = QStringLiteral("Envelope Design Screen");
  k.className = QStringLiteral("TEnvelopeDesignScreen");
  k.fontSection = "";  // an envelope's default font is not kept
  k.palette = {
      {"Pointerbutton", "Selection tool", "\u2196", P::psPointing},
      {"DrawLabelButton", "Text tool", "A", P::psLabel},
      {"DrawMLTextButton", "Multi-line text tool", "\u2261", P::psMultiLineLabel},
      {"DrawRectanglebutton", "Rectangle tool", "\u25AD", P::psRectangle},
      {"DrawEllipseButton", "Ellipse tool", "\u25CB", P::psEllipse},
      {"DrawRoundrectbutton", "Round Rectangle tool", "\u25A2", P::psRoundRectangle},
      {"DrawLinebutton", "Line Tool", "\u2571", P::psLine},
      {"DrawImageButton", "Clip Art Tool", "\u263A", P::psImage},
  };
  for (const PaletteTool& t : design::postalBarcodeTools(P::psPostNetBarCode, P::psIntelligentMailBarCode))
    k.palette.push_back(t);
  k.palette.insert(k.palette.end(),
                   {{"DrawFIMBarcodeButton", "FIM Barcode tool", "FIM", P::psFIMBarCode},
                    {"DrawFieldButton", "Database Field tool", "[F]", P::psDataLabel},
                    {"DrawAddressButton", "Database Mailing Address tool", "\u2709", P::psAddressLabel},
                    {"DrawReturnAddressButton", "Return Address tool", "\u2302", P::psReturnAddress}});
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
  LayoutCaption->setText(QStringLiteral("Layout:"));
}

void TEnvelopeDesignScreen::SizePanel() {
  const auto size = envelopeSize(code_);
  if (!size) return;
  const double zoom = Zoom();
  if (zoom != 1.0) SetZoom(1.0);
  const double ppi = design::PixelsPerInch();
  const QSize target(int(std::nearbyint(ppi * size->width)), int(std::nearbyint(ppi * size->height)));
  panel_->resize(target);
  panel_->update();
  if (zoom != 1.0) SetZoom(zoom);
}

void TEnvelopeDesignScreen::fitWindow() {
  QScreen* s = screen();
  if (!s || !isVisible()) return;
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
    addFirstElements(*panel_);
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
  const QString unplaced = unplacedElementsMessage(placeElementsOnEnvelope(*panel_));
  panel_->update();
  ShowSave();
  if (!unplaced.isEmpty()) platform::prompts().info(unplaced.toStdString());
}

}  // namespace envelopes
