/*
 * Gives the label, envelope and report panels their palette behaviour. Each registers its kind's
 * element classes when built, and keeps a palette state whose change switches the cursor between
 * pointing and dragging. A drag creates the element that the element kinds' table names for that
 * state. The envelope panel also paints postal zones and unprintable margins over its sheet. The
 * report panel frames data fields, refuses kinds its band may not hold, and pulls back or drops
 * elements lying beyond its band.
 */
#include "panel_kinds.h"

#include <QPainter>
#include <cmath>

#include "element_classes.h"
#include "element_kinds.h"
#include "elements/data_label.h"
#include "screen_ppi.h"
#include "platform/prompts.h"

namespace design {

namespace {

void showStateCursor(TGBasePanel& panel, bool pointing) {
  panel.SetPointing(pointing);
  panel.SetScreenCursor(pointing ? TGBasePanel::Default : TGBasePanel::Drag);
}

}  // namespace

TGLabelPanel::TGLabelPanel(QObject* owner, QWidget* parent) : TGDataPanel(owner, parent) {
  RegisterElementClasses(PanelKind::Label);
}

void TGLabelPanel::SetPanelState(TLPanelState state) {
  if (state == state_) return;
  state_ = state;
  showStateCursor(*this, state == psPointing);
}

void TGLabelPanel::CreateElementInRect(QRect rect) {
  // A state for which the table gives no kind creates nothing.
  if (const ElementKind* kind = KindForState(PanelKind::Label, state_)) CreateKind(*kind, rect, false);
}

TEnvelopePanel::TEnvelopePanel(QObject* owner, QWidget* parent) : TGDataPanel(owner, parent) {
  RegisterElementClasses(PanelKind::Envelope);
}

void TEnvelopePanel::SetPanelState(TLPanelState state) {
  if (state == state_) return;
  state_ = state;
  showStateCursor(*this, state == psPointing);
}

void TEnvelopePanel::CreateElementInRect(QRect rect) {
  if (const ElementKind* kind = KindForState(PanelKind::Envelope, state_)) CreateKind(*kind, rect, false);
}

int TEnvelopePanel::AddressAreaLeft() const {
  // Inches become truncated pixels at the current zoom, but the panel width is taken back to 100 %
  // before the compare. At 96 ppi and zoom 1 the limit is 984, so a 912-pixel envelope starts the
  // area at 48 and a 1152-pixel one at 1152 - 936 = 216.
  const double ppi = PixelsPerInch(), scale = GetScale();
  auto f = [&](double inches) { return static_cast<int>(std::trunc(ppi * inches * scale)); };
  // Envelopes narrower than 10.25 inches start the area half an inch in; wider ones 9.75 inches from the right.
  return static_cast<int>(std::trunc(width() / scale)) < static_cast<int>(std::trunc(ppi * 10.25)) ? f(0.5)
                                                                                                     : width() - f(9.75);
}

void TEnvelopePanel::PaintOverSheet(QPainter& p) {
  const double ppi = PixelsPerInch(), scale = GetScale();
  auto f = [&](double inches) { return static_cast<int>(std::trunc(ppi * inches * scale)); };
  const int W = width(), H = height();
  // The return address area spans the top-left half, down to 2.75 inches above the bottom or a
  // third of the height, whichever is higher. The barcode clear zone runs 4 to 0.5 inches from the
  // right in the bottom 0.625 inch, with the address area above it. The FIM area runs 3 to 2
  // inches from the right and is 0.625 inch tall.
  if (ShowTemplate) {
    p.save();
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.setBrush(QColor(239, 239, 239));
    QFont font = ElementFont::of(QStringLiteral("Arial"), std::max(1, static_cast<int>(std::trunc(scale * 8)))).screenFont();
    p.setFont(font);
    const int xa = AddressAreaLeft();
    auto box = [&](int l, int t, int r, int b) { p.drawRect(QRect(l, t, r - l - 1, b - t - 1)); };
    box(1, 1, W / 2, std::min(H - f(2.75), H / 3));
    box(W - f(4), H - f(0.625), W - f(0.5), H - 1);
    box(xa, H - f(2.75), W - f(0.5), H - f(0.625));
    box(W - f(3), 1, W - f(2), f(0.625));
    // An opaque background puts each caption on grey over the box lines; the ascent is added
    // because text is drawn from its baseline.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(QColor(192, 192, 192));
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    auto caption = [&](int x, int y, const char* text) { p.drawText(QPoint(x, y + fm.ascent()), QString::fromLatin1(text)); };
    caption(3, 3, "[Return Address Area]");
    caption(W - f(4) + 2, H - f(0.625) + 2, "[Barcode Clear Zone]");
    caption(xa + 2, H - f(2.75) + 2, "[Address Area]");
    caption(W - f(3) + 2, 3, "[FIM Area]");
    p.restore();
  }
  if (ShowUnprintable) {
    p.save();
    QPen pen(QColor(255, 0, 0), 1);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    auto t = [&](int v) { return static_cast<int>(std::trunc(v * scale)); };
    // Margins and page size are kept at 100 %, so each is scaled to the zoom before drawing.
    const int l = t(MarginLeft), top = t(MarginTop), r = t(PageWidth - MarginRight), b = t(PageHeight - MarginBottom);
    p.drawRect(QRect(l, top, r - l - 1, b - top - 1));
    p.restore();
  }
}

TReportPanel::TReportPanel(QObject* owner, QWidget* parent) : TGDataPanel(owner, parent) {
  RegisterElementClasses(PanelKind::Report);
}

void TReportPanel::PaintOverSheet(QPainter& p) {
  p.save();
  p.setPen(QPen(QColor(176, 196, 222), 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  // Only TGPDLabel elements are framed, with the rectangle shrunk by one pixel on the right and
  // bottom.
  for (const TGGraphicControl* e : elements())
    if (dynamic_cast<const TGPDLabel*>(e)) p.drawRect(e->BoundsRect().adjusted(0, 0, -1, -1));
  p.restore();
}

void TReportPanel::SetPanelState(TRPanelState state) {
  if (state == state_) return;
  state_ = state;
  showStateCursor(*this, state == psPointing);
}

void TReportPanel::CreateElementInRect(QRect rect) {
  const ElementKind* kind = KindForState(PanelKind::Report, state_);
  if (!kind) return;
  // reportBands holds one bit per band kind, so a kind allowed in the detail band has bit 1 <<
  // rpkDetail, that is 2; a disallowed kind gets a beep and its message instead.
  if (!(kind->reportBands & (1u << PAnelKind))) {
    platform::prompts().beep();
    platform::prompts().info(kind->reportBandMessage);
    return;
  }
  CreateKind(*kind, rect, true);
}

void TReportPanel::ElementMouseDown(TGGraphicControl* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                    QPoint p) {
  TGDataPanel::ElementMouseDown(sender, button, shift, p);
  // After the base handling, the owner's callback, when set, is told of the press with this band.
  if (ControlMouseDownEvent) ControlMouseDownEvent(this);
}

void TReportPanel::PanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint p) {
  if (!AcceptsPress) {
    platform::prompts().beep();
    return;
  }
  TGDataPanel::PanelMouseDown(button, modifiers, p);
}

// Elements past the sheet's right or bottom edge are moved back onto that edge with their size
// kept, so on a sheet 100 high a top of 130 becomes 100. Only bounds that changed are set.
void TReportPanel::ClampElements() {
  Handle()->ClearSelection();
  const QSize sheet = SheetSize();
  const auto all = elements();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    QRect r = (*it)->StoredBounds();
    if (r.top() > sheet.height()) r.moveTop(sheet.height());
    if (r.left() > sheet.width()) r.moveLeft(sheet.width());
    if (r != (*it)->StoredBounds()) (*it)->SetStoredBounds(r);
  }
}

void TReportPanel::DropStrayElements() {
  Handle()->ClearSelection();
  const QSize sheet = SheetSize();
  const auto all = elements();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const QRect r = (*it)->StoredBounds();
    // More than 10 pixels beyond the sheet counts as stray: on a 200-wide sheet a left of 211 is
    // freed and 210 is kept. The loop walks a local copy of the list, so freeing elements does not
    // disturb it.
    if (r.top() > sheet.height() + 10 || r.left() > sheet.width() + 10) FreeElement(*it);
  }
}

}  // namespace design
