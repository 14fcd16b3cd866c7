/*
 * The label designer window. It builds on TDesignScreen with a label-specific kind: caption,
 * palette, and hooks that create and drive a TGLabelPanel. It sizes that panel to the stock in
 * inches at the screen's pixels per inch, and draws the stock's art greyed behind the elements.
 * Change Layout runs the choose dialog, then either the template picker or the hand-entry editor.
 * It copies the result into stock_, resizes the panel, refits filling address blocks and drops
 * barcodes the new width cannot hold. ToolChosen refuses the barcode tools on labels that are too
 * narrow.
 */
#include "label_design_screen.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdio>

#include "choose_label_layout.h"
#include "design/elements/imail_code.h"
#include "design/elements/imail_element.h"
#include "design/elements/postnet_element.h"
#include "design/element_kinds.h"
#include "design/screen_ppi.h"
#include "label_edit.h"
#include "new_layout.h"
#include "platform/modal.h"
#include "platform/prompts.h"
#include "select_label.h"

namespace labels {

namespace {

constexpr double kPostnetWidth = 2.85;  // inches a POSTNET barcode needs

// The narrowest label an Intelligent Mail barcode fits on, said to the user.
std::string imbTooNarrow() {
  // 160 bytes hold the fixed sentence plus the width at two decimals; snprintf truncates rather
  // than writing past the buffer.
  char text[160];
  std::snprintf(text, sizeof text,
                "This label is not wide enough for an \rIntelligent Mail barcode. At least %.2f inches are needed",
                design::kImbLabelWidth);
  return text;
}

using P = design::TGLabelPanel;
using design::DesignerKind;

// Both hooks cast back to TGLabelPanel, so the base screen must only hand them panels that
// makePanel created.
DesignerKind labelKind() {
  DesignerKind k;
  k.caption = QStringLiteral("Label Design Screen");
  k.className = QStringLiteral("TLabelDesignScreen");
  k.fontSection = "Label";
  k.palette = design::PaletteOf(design::PanelKind::Label);
  k.setPanelState = [](design::TGDataPanel& panel, int state) {
    // The base passes the state as a plain int; it is converted back to the label panel's own
    // state enum.
    static_cast<P&>(panel).SetPanelState(P::TLPanelState(state));
  };
  k.makePanel = [](QObject* owner) -> design::TGDataPanel* { return new P(owner); };
  return k;
}

}  // namespace

QImage artPicture(const std::string& name, QSize size) {
  // The resource name is the part before the first dot, upper-cased: "av5196.bmp" becomes
  // ":/art/AV5196.png". A name with no dot is used whole, because find returns npos and substr
  // then takes everything.
  std::string resource = name.substr(0, name.find('.'));
  for (char& c : resource) c = char(std::toupper(static_cast<unsigned char>(c)));
  QImage bitmap(QStringLiteral(":/art/") + QString::fromStdString(resource) + QStringLiteral(".png"));
  // No image when the resource is missing or when the requested size is empty, for example a panel
  // that has not yet been sized.
  if (bitmap.isNull() || size.isEmpty()) return {};
  // RGB32 lets each scanline be walked as QRgb values; the alpha byte is masked off by the &
  // 0xFFFFFF test.
  bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
  // The top-left part of the label's size: white stays white, every other
  // colour becomes light grey, so the art never hides the elements.
  const QRect part = QRect(QPoint(0, 0), size).intersected(bitmap.rect());
  for (int y = part.top(); y <= part.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    for (int x = part.left(); x <= part.right(); ++x)
      line[x] = (line[x] & 0xFFFFFF) == 0xFFFFFF ? qRgb(255, 255, 255) : qRgb(192, 192, 192);
  }
  return bitmap.copy(part);
}

TLabelDesignScreen::TLabelDesignScreen(QWidget* parent)
    : design::TDesignScreen(labelKind(), parent), panel_(static_cast<design::TGLabelPanel*>(Panel())) {
  ChangeLayoutButton = new QPushButton(QStringLiteral("Change Layout"), this);
  ChangeLayoutButton->setObjectName(QStringLiteral("ChangeLayoutButton"));
  ChangeLayoutButton->setAutoDefault(false);
  SideControls()->addWidget(ChangeLayoutButton);
  connect(ChangeLayoutButton, &QPushButton::clicked, this, &TLabelDesignScreen::ChangeLayoutButtonClick);
  // Toggling "Show art" redraws. The QSignalBlockers in ChangeLayoutButtonClick stop this while
  // the state is set, so that DrawArt runs only once.
  connect(ShowArtButton, &QToolButton::toggled, this, [this] { DrawArt(); });
}

void TLabelDesignScreen::SizePanel(const std::string& shape, double width, double height) {
  const double zoom = Zoom();
  // The size is applied at zoom 1 and the zoom is restored afterwards. The target is therefore
  // unzoomed pixels: 2.625 x 1 inches at 96 ppi gives 252 x 96.
  if (zoom != 1.0) SetZoom(1.0);
  const int ppi = design::PixelsPerInch();
  const QSize target(int(std::nearbyint(ppi * width)), int(std::nearbyint(ppi * height)));
  // The panel is reshaped only when its size or shape changed. "RR" gives a rounded rectangle,
  // "SR" a rectangle, and any other code an ellipse.
  if (panel_->size() != target || shape != lastShape_) {
    panel_->SetShape(shape == "RR"   ? design::LabelShape::RoundRect
                     : shape == "SR" ? design::LabelShape::Rectangle
                                     : design::LabelShape::Ellipse);
    panel_->resize(target);
    panel_->update();
    lastShape_ = shape;
  }
  if (zoom != 1.0) SetZoom(zoom);
}

void TLabelDesignScreen::SetLayoutCaption() {
  // Maker "USER" marks a stock typed by hand (TLabelEdit::TakeValues sets it); any other stock is
  // named by its template description.
  LayoutCaption->setText(QStringLiteral("Layout: ") + (stock_.manufac == "USER"
                                                           ? QStringLiteral("User Defined Label Layout")
                                                           : QString::fromStdString(stock_.tplDescrip)));
}

void TLabelDesignScreen::DrawArt() {
  if (ShowArtButton->isChecked() && !stock_.art.empty()) {
    // The art is cut to the label's unzoomed size: a 504-pixel-wide panel at zoom 2 gives 252
    // pixels.
    const QSize size(int(panel_->width() / Zoom()), int(panel_->height() / Zoom()));
    panel_->SetPicture(artPicture(stock_.art, size));
  } else {
    panel_->SetPicture(QImage());
  }
  panel_->update();
}

void TLabelDesignScreen::FirstActivation() {
  SizePanel(stock_.lblShape, stock_.lblWidth, stock_.lblHeight);
  SetLayoutCaption();
  const bool art = !stock_.art.empty();
  // The art button is usable, and pressed from the start, only when the stock names an art
  // picture.
  ShowArtButton->setEnabled(art);
  ShowArtButton->setChecked(art);
  DrawArt();
  if (newLayout_) {
    // A new layout starts with an address block filling the label; it is
    // the user's to save as it is.
    addFirstAddressBlock(panel_->Document(), panel_->size(), panel_->PanelFont());
    panel_->RefreshDataValues();
    panel_->SelectAll();
    CountFirstActivationAsChange();
    // The message speaks of the window: it comes once the window is on the screen.
    if (isVisible()) QTimer::singleShot(0, this, [this] { ShowNewLayoutMessage(0); });
    else ShowNewLayoutMessage(0);
  }
}

void TLabelDesignScreen::ShowNewLayoutMessage(int tries) {
  // While the window is visible but not yet exposed, this polls every 25 ms for up to 40 tries,
  // about one second. After that the message is shown regardless.
  if (isVisible() && windowHandle() && !windowHandle()->isExposed() && tries < 40) {
    QTimer::singleShot(25, this, [this, tries] { ShowNewLayoutMessage(tries + 1); });
    return;
  }
  platform::prompts().info(
      "A new label has been created using the Avery 5160\rformat. To change to another label format, click on\r"
      "the Change Layout button.\r\rA Database Mailing Address object has already been \radded to the label.\r\r"
      "For additional assistance, click the Help button");
}

bool TLabelDesignScreen::ToolChosen(int index) {
  // The index selects a palette button, and the tool is recognised by the button's object name.
  // Returning false refuses the tool after telling the user why.
  const QString tool = PaletteButtons[std::size_t(index)]->objectName();
  if (tool == QStringLiteral("DrawPostNetBarCodeButton")) {
    // The 1e-6 tolerance lets a single-precision 2.85 pass: as a float it is about 2.8499999,
    // which is only about 1e-7 short.
    if (stock_.lblWidth >= kPostnetWidth - 1e-6) return true;
    platform::prompts().info("This label is not wide enough for a \rpostnet barcode. At least 2.85 inches are needed");
    return false;
  }
  if (tool == QStringLiteral("DrawIntelligentMailBarCodeButton")) {
    // A code wider than the label would run onto its neighbour.
    if (stock_.lblWidth >= design::kImbLabelWidth - 1e-6) return true;
    platform::prompts().info(imbTooNarrow());
    return false;
  }
  return true;
}

void TLabelDesignScreen::ChangeLayoutButtonClick() {
  // The art state is remembered before anything changes, because both branches reset the button.
  const bool artWasDown = ShowArtButton->isChecked();
  const double ppi = design::PixelsPerInch();
  // The label's pixel size before and after the change feeds refitFillingBlocks.
  auto labelPixels = [ppi](const LabelStock& s) {
    return QSize(int(std::nearbyint(ppi * s.lblWidth)), int(std::nearbyint(ppi * s.lblHeight)));
  };
  const QSize before = labelPixels(stock_);
  TChooseLabelLayout choose(this);
  // Cancelling any of the dialogs returns here with stock_ and the panel untouched.
  if (platform::runModal(choose) != QDialog::Accepted) return;
  if (choose.rbTemplate->isChecked()) {
    TSelectLabel select(stock_, this);
    // If the template selector did not open, the method returns silently with nothing changed.
    if (!select.Opened() || platform::runModal(select) != QDialog::Accepted) return;
    select.TakeTemplate(stock_);
    SizePanel(stock_.lblShape, stock_.lblWidth, stock_.lblHeight);
    const bool art = !stock_.art.empty();
    ShowArtButton->setEnabled(art);
    {
      // The blocker keeps setChecked from firing the toggled redraw; DrawArt then runs once,
      // explicitly.
      const QSignalBlocker block(ShowArtButton);
      ShowArtButton->setChecked(art);
    }
    DrawArt();
  } else {
    // A stock typed by hand ends with no art (TakeValues clears it), so the art button is released
    // and disabled.
    TLabelEdit edit(stock_, this);
    if (platform::runModal(edit) != QDialog::Accepted) return;
    edit.TakeValues(stock_);
    SizePanel(stock_.lblShape, stock_.lblWidth, stock_.lblHeight);
    {
      const QSignalBlocker block(ShowArtButton);
      ShowArtButton->setChecked(false);
    }
    ShowArtButton->setEnabled(false);
    DrawArt();
  }
  SaveButton->show();
  // An address block that filled the old label fills the new one.
  refitFillingBlocks(panel_->Document(), before, labelPixels(stock_));
  panel_->ClampElements();
  // Art that was showing before stays shown when the new stock still has art.
  if (artWasDown && ShowArtButton->isEnabled()) {
    const QSignalBlocker block(ShowArtButton);
    ShowArtButton->setChecked(true);
    DrawArt();
  }
  SetLayoutCaption();
  // Only the first POSTNET barcode found is removed, with one warning, because the loop breaks
  // after it.
  if (stock_.lblWidth < kPostnetWidth - 1e-6) {
    for (design::TGGraphicControl* e : panel_->elements()) {
      if (auto* bar = dynamic_cast<design::TGPostNetBarCode*>(e)) {
        platform::prompts().info(
            "Warning: This label is not wide enough for a \rpostnet barcode. At least 2.85 inches are needed");
        panel_->unselect(bar);
        panel_->remove(bar);
        break;
      }
    }
  }
  // An Intelligent Mail barcode on a label too narrow for it would print
  // across the next label: it goes the same way, with the same warning.
  if (stock_.lblWidth < design::kImbLabelWidth - 1e-6) {
    // Intelligent Mail codes are collected first and removed after the walk over the elements. One
    // warning is shown, however many codes there are.
    std::vector<design::TGGraphicControl*> codes;
    for (design::TGGraphicControl* e : panel_->elements())
      if (dynamic_cast<design::TGIntelligentMailBarCode*>(e)) codes.push_back(e);
    if (!codes.empty()) platform::prompts().info("Warning: " + imbTooNarrow());
    for (design::TGGraphicControl* e : codes) {
      panel_->unselect(e);
      panel_->remove(e);
    }
  } else {
    // A label that takes the code: it is moved onto it, the sides clear.
    for (design::TGGraphicControl* e : panel_->elements())
      if (auto* code = dynamic_cast<design::TGIntelligentMailBarCode*>(e)) code->KeepInsideLabel();
  }
}

}  // namespace labels
