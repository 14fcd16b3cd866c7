/*
 * Implements the shape and line elements. Every setter that changes a value repaints the element.
 * WriteProperties leaves out the default values, and ReadProperty sets values back through the
 * same setters. Paint draws at the designer's zoom, with the pen width scaled and the stroke kept
 * inside the bounds. PrintOn turns the element's pixel bounds and pen width into inches on the
 * print canvas.
 */
#include "shape_elements.h"

#include <QPainter>
#include <cmath>

#include "design/layout_stream.h"
#include "design/screen_ppi.h"
#include "print/canvas.h"

namespace design {

namespace {

// Ordered as ShapeType and LineStyle, because writing and reading both index these tables by the
// enum's integer value.
const char* const kShapeNames[] = {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"};
const char* const kLineNames[] = {"stHorizontal", "stVertical", "stAngleSlopingUp", "stAngleSlopingDown"};

// Square and Circle have no branch of their own: they are drawn like Rectangle and Ellipse, and
// the bounds set the proportions.
bool rounded(ShapeType s) { return s == ShapeType::RoundRect || s == ShapeType::RoundSquare; }

}  // namespace

TGLabelShapes::TGLabelShapes(QObject* owner) : TGGraphicControl(owner) { SetInitialSize(25, 25); }

void TGLabelShapes::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  // The brush's style mirrors the flag (1 when transparent, 0 otherwise), so the brush that is
  // written and drawn carries it too.
  brush_.style = value ? 1 : 0;
  Repaint();
}

void TGLabelShapes::SetBrush(const ElementBrush& brush) {
  brush_ = brush;
  Repaint();
}

void TGLabelShapes::SetPen(const ElementPen& pen) {
  pen_ = pen;
  Repaint();
}

void TGLabelShapes::SetRoundPerc(int value) {
  if (value == roundPerc_) return;
  roundPerc_ = value;
  Repaint();
}

void TGLabelShapes::SetShape(ShapeType value) {
  if (value == shape_) return;
  shape_ = value;
  Repaint();
}

void TGLabelShapes::WriteProperties(LayoutWriter& w) const {
  TGGraphicControl::WriteProperties(w);
  w.boolean("Transparent", transparent_);
  brush_.write(w);
  pen_.write(w);
  // Defaults, a RoundPerc of 25 and the Rectangle shape, are not written; an element read without
  // them keeps the same values from its member initialisers.
  if (roundPerc_ != 25) w.integer("RoundPerc", roundPerc_);
  if (shape_ != ShapeType::Rectangle) w.identifier("Shape", kShapeNames[int(shape_)]);
}

bool TGLabelShapes::ReadProperty(const StoredProperty& p) {
  if (p.name == "Transparent") SetTransparent(booleanOf(p.value));
  else if (brush_.read(p) || pen_.read(p)) Repaint();
  else if (p.name == "RoundPerc") SetRoundPerc(integerIn(p.value, 0, 100));
  else if (p.name == "Shape") SetShape(ShapeType(enumOf(p.value, kShapeNames, 6)));
  else return TGGraphicControl::ReadProperty(p);
  return true;
}

void TGLabelShapes::Paint(QPainter& painter) {
  int w = pen_.width;
  if (Scale() != 1.0f) {
    // The width is rounded half to even at the zoom, and a non-zero pen keeps at least one pixel:
    // width 1 at scale 0.5 rounds to 0 and is raised back to 1.
    w = RoundHalfEven(pen_.width * double(Scale()));
    if (pen_.width > 0) w = std::max(1, w);
  }
  const int h = w / 2;
  // With pen width w = 3 and Width() 25, h = 1 and right = 24, so r starts at 1 and is 22 wide,
  // which keeps the stroke's outer half inside the element.
  const int right = Width() + h - w + 1, bottom = Height() + h - w + 1;
  painter.save();
  painter.translate(Left(), Top());
  ElementPen outline = pen_;
  outline.style = 0;  // the outline is always solid on screen
  painter.setPen(outline.screenPen(w));
  painter.setBrush(brush_.screenBrush());
  // Corners and edges as (h, h) to (right, bottom) with the far edges outside.
  const QRectF r(h, h, right - h - 1, bottom - h - 1);
  if (rounded(shape_)) {
    // c is RoundPerc percent of the longer side, and half of it is the corner radius: 25 % of a 40
    // × 20 element gives c = 10 and a radius of 5.
    const int c = static_cast<int>(std::trunc(roundPerc_ * 0.01 * std::max(Width(), Height())));
    painter.drawRoundedRect(r, c / 2.0, c / 2.0);
  } else if (shape_ == ShapeType::Ellipse || shape_ == ShapeType::Circle) {
    painter.drawEllipse(r);
  } else {
    painter.drawRect(r);
  }
  painter.restore();
  DrawMarks(painter);
  BoundsChanged();
}

void TGLabelShapes::PrintOn(print::Canvas& target, double x0, double y0) {
  const double ppi = PixelsPerInch();
  const double x1 = x0 + Left() / ppi, y1 = y0 + Top() / ppi;
  const double x2 = x0 + (Left() + Width()) / ppi, y2 = y0 + (Top() + Height()) / ppi;
  // The pen width in pixels becomes hundredths of an inch at this screen's resolution.
  target.setPen(pen_.printPen(-static_cast<int>(std::trunc(pen_.width / ppi * 100))));
  target.setBrush(brush_.printBrush());
  if (rounded(shape_)) {
    // Takes the longer side in inches, as Paint does in pixels, and halves it into the corner
    // radius below.
    const double r = roundPerc_ * 0.01 * (Height() < Width() ? x2 - x1 : y2 - y1);
    target.roundRect(x1, y1, x2, y2, r / 2, r / 2);
  } else if (shape_ == ShapeType::Ellipse || shape_ == ShapeType::Circle) {
    target.ellipse(x1, y1, x2, y2);
  } else {
    target.rectangle(x1, y1, x2, y2);
  }
}

TGLineShape::TGLineShape(QObject* owner) : TGGraphicControl(owner) { SetInitialSize(10, 10); }

void TGLineShape::SetLineStyle(LineStyle value) {
  if (value == style_) return;
  style_ = value;
  Repaint();
}

void TGLineShape::SetPen(const ElementPen& pen) {
  pen_ = pen;
  Repaint();
}

void TGLineShape::WriteProperties(LayoutWriter& w) const {
  TGGraphicControl::WriteProperties(w);
  if (style_ != LineStyle::Horizontal) w.identifier("LineStyle", kLineNames[int(style_)]);
  pen_.write(w);
}

bool TGLineShape::ReadProperty(const StoredProperty& p) {
  if (p.name == "LineStyle") SetLineStyle(LineStyle(enumOf(p.value, kLineNames, 4)));
  else if (pen_.read(p)) Repaint();
  else return TGGraphicControl::ReadProperty(p);
  return true;
}

void TGLineShape::StretchToEdges() {
  // Nothing changes while printing or without a panel.
  if (!Panel() || Panel()->printing()) return;
  // Edge to edge at 100 %, so at every zoom.
  const QSize sheet = Panel()->sheetSize();
  // Stored bounds are at 100 % zoom, so stretching them to the sheet makes the line reach the
  // edges at every zoom.
  const QRect r = StoredBounds();
  if (style_ == LineStyle::Horizontal) SetStoredBounds(QRect(0, r.top(), sheet.width(), r.height()));
  else if (style_ == LineStyle::Vertical) SetStoredBounds(QRect(r.left(), 0, r.width(), sheet.height()));
  Repaint();
}

void TGLineShape::Paint(QPainter& painter) {
  const int w = Scale() != 1.0f ? RoundHalfEven(pen_.width * double(Scale())) : pen_.width;
  const int h = w / 2;
  painter.save();
  painter.translate(Left(), Top());
  painter.setPen(pen_.screenPen(w));
  switch (style_) {
    // The horizontal line lies h below the top and ends where the pen's far half still falls
    // inside the width; the vertical line is drawn the same way down the height.
    case LineStyle::Horizontal: painter.drawLine(h, h, Width() + h - w + 1, h); break;
    case LineStyle::Vertical: painter.drawLine(h, h, h, h + Height() - w + 1); break;
    // The diagonals run corner to corner of the bounds, with no allowance for the pen's width.
    case LineStyle::AngleSlopingUp: painter.drawLine(Width(), 0, 0, Height()); break;
    case LineStyle::AngleSlopingDown: painter.drawLine(0, 0, Width(), Height()); break;
  }
  painter.restore();
  BoundsChanged();
  DrawMarks(painter);
}

void TGLineShape::PrintOn(print::Canvas& target, double x0, double y0) {
  const double ppi = PixelsPerInch();
  const int h = pen_.width / 2;
  const double xl = x0 + Left() / ppi, xr = x0 + (Left() + Width()) / ppi;
  // Both printed y values move down by half the pen width in pixels before they are converted to
  // inches.
  const double yt = y0 + (Top() + h) / ppi, yb = y0 + (Top() + Height() + h) / ppi;
  ElementPen pen = pen_;
  pen.mode = 4;
  // Pen widths print as hundredths of an inch, whatever the screen.
  target.setPen(pen.printPen(-pen_.width));
  switch (style_) {
    case LineStyle::Horizontal: target.moveTo(xl, yt); target.lineTo(xr, yt); break;
    case LineStyle::Vertical: target.moveTo(xl, yt); target.lineTo(xl, yb); break;
    case LineStyle::AngleSlopingUp: target.moveTo(xl, yb); target.lineTo(xr, yt); break;
    case LineStyle::AngleSlopingDown: target.moveTo(xl, yt); target.lineTo(xr, yb); break;
  }
}

}  // namespace design
