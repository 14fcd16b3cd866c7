/*
 * Draws a one-line caption, with optional shadow and highlight copies, at 0, 90, 180 or 270
 * degrees, both on screen and on a print canvas. The setters store a value and set dirty_.
 * Relayout runs only when dirty_ is set: it measures the screen font, fits the shown size to the
 * text, and works out the rectangle and starting corner of the main, shadow and highlight copies.
 * Paint and PrintOn both lay out first, ask FittedCaption whether a shrinking element needs a
 * smaller size, and draw shadow, highlight and main in that order. PrintOn also drops or elides an
 * unturned caption that runs past its box or the page.
 */
#include "base_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "design/fonts.h"
#include "design/elements/elide_line.h"
#include "design/layout_stream.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "print/canvas.h"

namespace design {

namespace {

// Stored direction identifiers, indexed by direction number 0 to 5; the direction setters reject
// any other number because it indexes these tables and those in offsets.
const char* const kHighlightNames[] = {"hdNone", "hdright", "hdLeft", "hdUpRight", "hdUpLeft", "hdUp"};
const char* const kShadowNames[] = {"sdNone", "sdRight", "sdLeft", "sdDownRight", "sdDownLeft", "sdDown"};

// Offsets of the copies by direction; the highlight's vertical ones point up.
void offsets(int direction, int depth, bool highlight, int& x, int& y) {
  // Direction 3 with depth 2 gives (2, 2) for the shadow and (2, -2) for the highlight; direction
  // 0 gives no offset.
  static const int dx[] = {0, 1, -1, 1, -1, 0};
  static const int dy[] = {0, 0, 0, 1, 1, 1};
  x = dx[direction] * depth;
  y = dy[direction] * depth * (highlight ? -1 : 1);
}

int trunc(double v) { return static_cast<int>(std::trunc(v)); }

// The corner a rotated text starts from.
QPoint textCorner(const EdgeRect& r, int angle) {
  switch (angle) {
    case 90: return {r.left, r.bottom};
    case 180: return {r.right, r.bottom};
    case 270: return {r.right, r.top};
    default: return {r.left, r.top};
  }
}

// Moves `r` by an offset given in text coordinates, turned with the text.
EdgeRect turned(const EdgeRect& r, int angle, int x, int y) {
  // At 90 degrees, an offset of (2, 3) in text coordinates moves the rectangle by (3, -2).
  switch (angle) {
    case 90: return r.moved(y, -x);
    case 180: return r.moved(-x, -y);
    case 270: return r.moved(-y, x);
    default: return r.moved(x, y);
  }
}

}  // namespace

TGBaseLabel::TGBaseLabel(QObject* owner) : TGGraphicControl(owner) {
  font_ = ElementFont::of(QStringLiteral("Arial"), 10);
  SetInitialSize(142, 33);
  // The copy offsets are derived here from the current directions and depths; after this only the
  // depth and direction setters recompute them.
  offsets(directionShadow_, depthShadow_, false, sx_, sy_);
  offsets(directionHighlight_, depthHighlight_, true, hx_, hy_);
}

void TGBaseLabel::SetAlignment(TextAlignment value) {
  alignment_ = value;
  dirty_ = true;
  Repaint();
  if (!Reading()) NotifyChanged();
}

void TGBaseLabel::SetDepthHighlight(int value) {
  depthHighlight_ = value;
  offsets(directionHighlight_, depthHighlight_, true, hx_, hy_);
  dirty_ = true;
  Repaint();
}

void TGBaseLabel::SetDepthShadow(int value) {
  depthShadow_ = value;
  offsets(directionShadow_, depthShadow_, false, sx_, sy_);
  dirty_ = true;
  Repaint();
}

void TGBaseLabel::SetDirectionHighlight(int value) {
  // Out-of-range directions are ignored because they index the offset and name tables.
  if (value < 0 || value > 5) return;
  directionHighlight_ = value;
  offsets(directionHighlight_, depthHighlight_, true, hx_, hy_);
  dirty_ = true;
  Repaint();
}

void TGBaseLabel::SetDirectionShadow(int value) {
  if (value < 0 || value > 5) return;
  directionShadow_ = value;
  offsets(directionShadow_, depthShadow_, false, sx_, sy_);
  dirty_ = true;
  Repaint();
}

void TGBaseLabel::SetColorHighlight(TColor value) {
  // A colour alone does not change the layout, so dirty_ is left as it is.
  colorHighlight_ = value;
  Repaint();
}

void TGBaseLabel::SetColorShadow(TColor value) {
  colorShadow_ = value;
  Repaint();
}

void TGBaseLabel::SetAngle(int value) {
  // Only the four quarter turns are taken; any other value, including one read from a layout, is
  // ignored.
  if (value != 0 && value != 90 && value != 180 && value != 270) return;
  if (value == angle_) return;
  angle_ = value;
  dirty_ = true;
  // Alignment applies only at 0 degrees, so turned text is always left justified.
  if (value != 0) alignment_ = TextAlignment::LeftJustify;
  const bool upright = value == 90 || value == 270;
  const QRect r = StoredBounds();
  // Swaps width and height when the box's long side does not run along the text: a 142 by 33 box
  // turned to 90 becomes 33 by 142.
  if ((!upright && r.width() < r.height()) || (upright && r.height() < r.width()))
    SetStoredBounds(QRect(r.left(), r.top(), r.height(), r.width()));
  Repaint();
}

void TGBaseLabel::SetCaption(const QString& value) {
  if (value == caption_) return;
  caption_ = value;
  dirty_ = true;
  if (!Reading()) NotifyChanged();
}

void TGBaseLabel::SetFont(const ElementFont& font) {
  font_ = font;
  dirty_ = true;
  Repaint();
}

void TGBaseLabel::SetTransparent(bool value) {
  transparent_ = value;
  if (!Reading()) NotifyChanged();
  Repaint();
}

void TGBaseLabel::SetBackColor(TColor value) {
  backColor_ = value;
  if (!Reading()) NotifyChanged();
  Repaint();
}

void TGBaseLabel::WriteProperties(LayoutWriter& w) const {
  TGGraphicControl::WriteProperties(w);
  // Most properties are written only when they differ from LeftJustify, depth 0, highlight
  // direction 4, shadow direction 3, aqua, gray and angle 0; font, transparency and back colour
  // are always written.
  if (alignment_ != TextAlignment::LeftJustify) w.identifier("Alignment", kAlignmentNames[int(alignment_)]);
  if (depthHighlight_ != 0) w.integer("DepthHighlight", depthHighlight_);
  if (depthShadow_ != 0) w.integer("DepthShadow", depthShadow_);
  if (directionHighlight_ != 4) w.identifier("DirectionHighlight", kHighlightNames[directionHighlight_]);
  if (directionShadow_ != 3) w.identifier("DirectionShadow", kShadowNames[directionShadow_]);
  if (colorHighlight_ != clAqua) w.color("colorHighlight", colorHighlight_);
  if (colorShadow_ != clGray) w.color("colorShadow", colorShadow_);
  if (angle_ != 0) w.integer("Angle", angle_);
  if (!caption_.isEmpty()) w.string("Caption", platform::toFileText(caption_));
  font_.write(w);
  w.boolean("Transparent", transparent_);
  w.color("BackColor", backColor_);
}

bool TGBaseLabel::ReadProperty(const StoredProperty& p) {
  const std::string& n = p.name;
  // Each value goes through its setter, so ranges and side effects match an edit. Font properties
  // only mark the layout dirty.
  if (n == "Alignment") SetAlignment(TextAlignment(enumOf(p.value, kAlignmentNames, 3)));
  else if (n == "DepthHighlight") SetDepthHighlight(integerIn(p.value, 0, 10));
  else if (n == "DepthShadow") SetDepthShadow(integerIn(p.value, 0, 10));
  else if (n == "DirectionHighlight") SetDirectionHighlight(enumOf(p.value, kHighlightNames, 6));
  else if (n == "DirectionShadow") SetDirectionShadow(enumOf(p.value, kShadowNames, 6));
  else if (n == "colorHighlight") SetColorHighlight(colorOf(p.value));
  else if (n == "colorShadow") SetColorShadow(colorOf(p.value));
  else if (n == "Angle") SetAngle(integerIn(p.value, 0, 359));
  else if (n == "Caption") SetCaption(platform::fromFileText(stringOf(p.value)));
  else if (font_.read(p)) dirty_ = true;
  else if (n == "Transparent") SetTransparent(booleanOf(p.value));
  else if (n == "BackColor") SetBackColor(colorOf(p.value));
  else return TGGraphicControl::ReadProperty(p);
  return true;
}

void TGBaseLabel::ApplyFont(const ElementFont& font) {
  // Unlike SetFont, this does not repaint: the caller decides when to draw.
  font_ = font;
  dirty_ = true;
}

void TGBaseLabel::BoundsChanged() {
  TGGraphicControl::BoundsChanged();
  dirty_ = true;
  // A box shrunk below one pixel in either direction is shown at no less than 1 by 1.
  if (Width() < 1 || Height() < 1) FitShownSize(QSize(std::max(1, Width()), std::max(1, Height())));
}

QString TGBaseLabel::shownText() const { return glyphText(font_.name, caption_); }

int TGBaseLabel::TextWidth(const QString& text) const { return TextWidthAt(text, Scale()); }

int TGBaseLabel::TextHeight(const QString& text) const { return TextHeightAt(text, Scale()); }

int TGBaseLabel::TextWidthAt(const QString& text, float scale) const {
  return QFontMetrics(font_.screenFont(scale)).horizontalAdvance(glyphText(font_.name, text));
}

// The height does not depend on the text: it is the ascent plus the descent of the scaled font.
int TGBaseLabel::TextHeightAt(const QString&, float scale) const {
  const QFontMetrics fm(font_.screenFont(scale));
  return fm.ascent() + fm.descent();
}

void TGBaseLabel::Relayout() {
  if (!dirty_) return;
  const QFont font = font_.screenFont(Scale());
  // The cached metrics are rebuilt only when the scaled font changes, such as after a zoom or a
  // font edit.
  if (!screenMetrics_ || screenMetrics_->font != font) {
    const QFontMetrics m(font);
    screenMetrics_.emplace(ScreenMetrics{font, m, m.ascent(), m.descent(), m.leading()});
  }
  const QFontMetrics& fm = screenMetrics_->metrics;
  // The cell height holds the internal leading once; the line counts it twice.
  const int cell = screenMetrics_->ascent + screenMetrics_->descent;
  const int internal = std::max(0, cell - font.pixelSize());
  // With ascent 13, descent 3, pixel size 13 and no leading: cell 16, internal 3, line height 19.
  const int lineH = cell + internal + screenMetrics_->leading;
  // Measuring shapes the text: printed record after record, a left-aligned
  // upright caption in a box of its own size never needs its width.
  int measured = -1;
  auto textWidth = [&] {
    // The trailing blank leaves room after the last glyph.
    if (measured < 0) measured = fm.horizontalAdvance(shownText() + QLatin1Char(' '));
    return measured;
  };

  // px and py pad the left and top so copies offset up or left stay in the box. h adds the
  // shadow's drop and the highlight's rise: a shadow down 2 and a highlight up 2 give lineH + 4.
  int px = 0, py = 0;
  if (sx_ < 0) px = -sx_;
  if (hx_ < 0) px = std::max(px, -hx_);
  if (sy_ < 0) py = -sy_;
  if (hy_ < 0) py = std::max(py, -hy_);
  const int h = lineH + sy_ - hy_;

  int w = Width(), ht = Height();
  // Along the text, a width of 5 or less becomes the text width. Across it, the height is held
  // between h and 1.2 h, truncated: with h at 20, 33 becomes 24 and 15 becomes 20. At 180 degrees
  // the width is also capped at twice the text width.
  if (angle_ == 0 || angle_ == 180) {
    if (angle_ == 180 && 2 * textWidth() < w) w = 2 * textWidth();
    if (w <= 5) w = textWidth();
    if (ht > h * 1.2) ht = trunc(h * 1.2);
    if (ht < h) ht = h;
  } else {
    if (ht > textWidth() * 1.2) ht = trunc(textWidth() * 1.2);
    if (ht < 5) ht = textWidth();
    if (w > h * 1.2) w = trunc(h * 1.2);
    if (w < h) w = h;
  }
  // Fitted to the text as the zoom shows it; zoomed, the stored size stays.
  if (w != Width() || ht != Height()) FitShownSize(QSize(w, ht));

  // The main copy's rectangle is one line deep, inset by the padding; for turned text it lies
  // across the box.
  EdgeRect m = angle_ == 0 || angle_ == 180 ? EdgeRect{px, py, w, py + lineH} : EdgeRect{py, px, py + lineH, ht - py};
  const int mw = m.right - m.left + 1, mh = m.bottom - m.top + 1;
  // At 90 degrees the text runs upward, so its rectangle moves to the box's foot. At 180 degrees
  // it moves to the right edge, less the shadow's drop.
  if (angle_ == 90) m = m.moved(0, ht - mh + hx_);
  if (angle_ == 180) m = m.moved(w - mw - sy_, 0);
  main_ = m;
  // The shadow and highlight rectangles are the main one moved by their offsets, turned with the
  // text.
  shadow_ = turned(m, angle_, sx_, sy_);
  highlight_ = turned(m, angle_, hx_, hy_);
  mainOrigin_ = textCorner(main_, angle_);
  shadowOrigin_ = textCorner(shadow_, angle_);
  highlightOrigin_ = textCorner(highlight_, angle_);
  // Only unturned text is aligned. Centring counts from 0, not from main_.left: with right at 141
  // and a text width of 60, x is 70 - 30 = 40.
  if (angle_ == 0) {
    int x = main_.left;
    if (alignment_ == TextAlignment::RightJustify) x = main_.right - textWidth();
    if (alignment_ == TextAlignment::Center) x = (main_.right - main_.left) / 2 - textWidth() / 2;
    mainOrigin_.setX(x);
    highlightOrigin_.setX(x + hx_);
    shadowOrigin_.setX(x + sx_);
  }
  dirty_ = false;
}

void TGBaseLabel::AutoSize() {
  // Turned labels are never auto-sized.
  if (angle_ != 0) return;
  Relayout();
  const QFontMetrics fm(font_.screenFont(Scale()));
  const int left = std::max({main_.left, shadow_.left, highlight_.left});
  const int top = std::max({main_.top, shadow_.top, highlight_.top});
  // The box only grows: wide enough for the text plus five blanks from the rightmost starting
  // copy, and tall enough for one line below the lowest top.
  const int w = std::max(Width(), left + fm.horizontalAdvance(shownText() + QStringLiteral("     ")));
  const int h = std::max(Height(), top + fm.ascent() + fm.descent());
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
  // Setting dirty_ makes the next paint lay out at the new size.
  dirty_ = true;
  Repaint();
}

void TGBaseLabel::drawCopy(QPainter& painter, const QFont& font, const EdgeRect& clip, QPoint origin,
                           const QColor& colour) {
  painter.save();
  // Each copy draws only inside its own rectangle and the element's box.
  painter.setClipRect(clip.toQRect().intersected(QRect(0, 0, Width(), Height())));
  painter.translate(origin);
  // The negative angle turns the text counterclockwise on screen; drawing at the ascent puts the
  // origin at the text's top corner.
  painter.rotate(-angle_);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(QPointF(0, QFontMetrics(font).ascent()), shownText());
  painter.restore();
}

TextFit TGBaseLabel::FittedCaption() {
  const print::FontSpec font = font_.printFont();
  // Elements that do not shrink keep the designed size and the whole caption.
  if (!ShrinksToFit()) return TextFit{font.size, {caption_}, FitOutcome::AsDesigned};
  Relayout();
  // The room along the text, at 100 %, as it prints.
  const bool upright = angle_ == 90 || angle_ == 270;
  // Only the room on the label counts: past its edge the caption is cut.
  const double scale = double(Scale());
  // Comparing StoredBoundsOnSheet with StoredBounds trims main_ to the part of the label that lies
  // on the sheet, in shown pixels.
  const QRect on = StoredBoundsOnSheet(), all = StoredBounds();
  const int right = std::min(main_.right, int(std::floor((on.right() + 1 - all.left()) * scale)));
  const int bottom = std::min(main_.bottom, int(std::floor((on.bottom() + 1 - all.top()) * scale)));
  const int left = std::max(main_.left, int(std::ceil((on.left() - all.left()) * scale)));
  const int top = std::max(main_.top, int(std::ceil((on.top() - all.top()) * scale)));
  // Shown pixels become inches at 100 %: at scale 1 and 96 PPI, a room 192 pixels long is 2
  // inches.
  const double length = (upright ? bottom - top : right - left) / (PixelsPerInch() * scale);
  return FitCaption(shownText(), font, length);
}

void TGBaseLabel::Paint(QPainter& painter) {
  // A box under 5 pixels forces a relayout, so Relayout can widen it to the text again.
  if (Width() < 5 || Height() < 5) dirty_ = true;
  UpdateCaption(nullptr);
  Relayout();
  painter.save();
  // From here on, drawing uses the element's own coordinates.
  painter.translate(Left(), Top());
  if (!transparent_) painter.fillRect(QRect(0, 0, Width(), Height()), toQColor(backColor_));
  QFont font = font_.screenFont(Scale());
  QPoint main = mainOrigin_, shadow = shadowOrigin_, highlight = highlightOrigin_;
  const TextFit fit = FittedCaption();
  if (fit.outcome != FitOutcome::AsDesigned) {
    // What prints: the caption in its fitted size, from the start of its room.
    font.setPixelSize(std::max(1, int(std::lround(fit.points / 72 * PixelsPerInch() * double(Scale())))));
    if (angle_ == 0) {
      main.setX(main_.left);
      shadow.setX(main_.left + sx_);
      highlight.setX(main_.left + hx_);
    }
  }
  // The drawing order sets the stacking: the main copy comes last, over the shadow and highlight.
  drawCopy(painter, font, shadow_, shadow, toQColor(colorShadow_));
  drawCopy(painter, font, highlight_, highlight, toQColor(colorHighlight_));
  drawCopy(painter, font, main_, main, toQColor(font_.color));
  painter.restore();
  DrawMarks(painter);
}

void TGBaseLabel::PrintOn(print::Canvas& target, double x0, double y0) {
  UpdateCaption(&target);
  // Setting dirty_ lays the label out afresh for every print.
  dirty_ = true;
  Relayout();
  const double ppi = PixelsPerInch();
  // Pixel positions become inches on the canvas: the offset plus the pixels divided by PPI.
  const double left = x0 + Left() / ppi, top = y0 + Top() / ppi;
  if (!transparent_) {
    print::PenSpec pen;
    pen.style = print::PenStyle::Clear;
    target.setPen(pen);
    target.setBrush({toQColor(backColor_), false});
    target.rectangle(left, top, x0 + (Left() + Width() - 1) / ppi, y0 + (Top() + Height() - 1) / ppi);
  }
  print::FontSpec printed = font_.printFont();
  printed.rotation = angle_;
  const TextFit fit = FittedCaption();
  // lastFit_ records how this print fitted; the checks below can change it to Cut.
  lastFit_ = fit.outcome;
  QPoint main = mainOrigin_, shadow = shadowOrigin_, highlight = highlightOrigin_;
  if (fit.outcome != FitOutcome::AsDesigned) {
    // Smaller, from the start of its room: a shrunk caption fills it.
    printed.size = fit.points;
    if (angle_ == 0) {
      main.setX(main_.left);
      shadow.setX(main_.left + sx_);
      highlight.setX(main_.left + hx_);
    }
  }
  target.setBrush({Qt::white, true});
  // A caption longer than its box even at its smallest ends in "…" at the
  // box's edge: what is cut is not printed under a clip, where a search of
  // the PDF would find what the reader cannot see.
  // So is a caption reaching past the room the page gives its text (the
  // page's edge, a report's band).
  QString shown = shownText();
  if (angle_ == 0) {
    const QRectF page = target.textRoom();
    // pageRight is the right edge of the page's text room, measured in pixels from the label's
    // left, so it can be compared with main_.right.
    const double pageRight = (page.right() - left) * ppi;
    const bool held = pageRight < main_.right;  // the page ends before the box
    // room is the distance in inches from where the caption starts to the nearer of the box's and
    // the page's right edges.
    const double room = (std::min<double>(main_.right, pageRight) - main.x()) / ppi;
    if (fit.outcome == FitOutcome::Cut && !fit.lines.isEmpty()) shown = fit.lines.front();
    // A shrunk or fitted caption already fits its box, so it is measured again only when it is
    // printed as designed or when the page ends first.
    const bool measure = fit.outcome == FitOutcome::AsDesigned || held;
    // A non-blank caption is dropped whole when its baseline falls below the foot of the text room
    // or it has no room left. Otherwise, one wider than the room, beyond a small tolerance, is
    // elided.
    if (!TrimRight(shown).isEmpty() &&
        (top + main.y() / ppi + print::measureAscent(printed) > page.bottom() ||
         (measure && room <= 0))) {
      shown.clear();  // past the page's foot or its edge: nothing of it shows
      lastFit_ = FitOutcome::Cut;
    } else if (measure && room > 0 && print::measureTextWidth(printed, TrimRight(shown)) > room + 1e-6) {
      shown = ElideLine(shown, printed, room);
      lastFit_ = FitOutcome::Cut;
    }
  }
  auto copy = [&](const EdgeRect& r, QPoint origin, TColor colour) {
    printed.color = toQColor(colour);
    target.setFont(printed);
    // Measured (blanks at the end print nothing), a caption inside its box
    // prints without a cut; turned text is always cut.
    const double width = angle_ == 0 ? target.textWidth(TrimRight(shown)) : -1;
    // The clip reaches a little further left and up: printer glyphs run wider.
    target.heldText(left + r.left / ppi - 0.03, top + r.top / ppi - 0.03, left + r.right / ppi, top + r.bottom / ppi,
                    left + origin.x() / ppi, top + origin.y() / ppi, shown, width);
  };
  // Shadow and highlight print only with a depth above 0 and a direction other than none; on
  // screen they are drawn either way.
  if (depthShadow_ > 0 && directionShadow_ != 0) copy(shadow_, shadow, colorShadow_);
  if (depthHighlight_ > 0 && directionHighlight_ != 0) copy(highlight_, highlight, colorHighlight_);
  copy(main_, main, font_.color);
  // The canvas font goes back to no rotation and the designed size, so later output is neither
  // turned nor shrunk.
  printed.rotation = 0;
  printed.size = font_.printFont().size;
  target.setFont(printed);
}

}  // namespace design
