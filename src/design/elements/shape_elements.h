// Shapes and lines: TGLabelShapes (rectangle, rounded rectangle, ellipse,
// filled with its brush and outlined with its pen; Trpshapes is the same
// under the name report layouts store) and the line, TGLineShape.
#pragma once

#include "design/element_style.h"
#include "design/graphic_control.h"

namespace design {

// The order of the values sets their index into the name tables in shape_elements.cpp and the
// integer that enumOf returns when a layout is read.
enum class ShapeType { Rectangle, Square, RoundRect, RoundSquare, Ellipse, Circle };  // stRectangle ...
enum class LineStyle { Horizontal, Vertical, AngleSlopingUp, AngleSlopingDown };     // stHorizontal ...

// A filled and outlined shape. Paint draws it inside the element's bounds at the designer's zoom,
// and PrintOn draws the same shape in inches.
class TGLabelShapes : public TGGraphicControl {
  Q_OBJECT

 public:
  explicit TGLabelShapes(QObject* owner);
  QString ClassName() const override { return QStringLiteral("TGLabelShapes"); }

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  const ElementBrush& Brush() const { return brush_; }
  void SetBrush(const ElementBrush& brush);
  const ElementPen& Pen() const { return pen_; }
  void SetPen(const ElementPen& pen);
  int RoundPerc() const { return roundPerc_; }
  void SetRoundPerc(int value);
  ShapeType Shape() const { return shape_; }
  void SetShape(ShapeType value);

  void WriteProperties(LayoutWriter& writer) const override;
  bool ReadProperty(const StoredProperty& property) override;
  void Paint(QPainter& painter) override;
  void PrintOn(print::Canvas& target, double originLeft, double originTop) override;

 private:
  // Also set into the brush's style by SetTransparent, so the brush's style carries it.
  bool transparent_ = false;
  ElementBrush brush_;
  ElementPen pen_;
  // A percentage of the element's longer side, used as the corner's diameter; it is read back
  // within 0 to 100.
  int roundPerc_ = 25;
  ShapeType shape_ = ShapeType::Rectangle;
};

// Only the class name differs, so a layout stored under either name reads into the same shape.
class Trpshapes : public TGLabelShapes {
  Q_OBJECT

 public:
  explicit Trpshapes(QObject* owner) : TGLabelShapes(owner) {}
  QString ClassName() const override { return QStringLiteral("Trpshapes"); }
};

// A line across its bounds: horizontal, vertical, or corner to corner in either direction, drawn
// with its pen.
class TGLineShape : public TGGraphicControl {
  Q_OBJECT

 public:
  explicit TGLineShape(QObject* owner);
  QString ClassName() const override { return QStringLiteral("TGLineShape"); }

  LineStyle GetLineStyle() const { return style_; }
  void SetLineStyle(LineStyle value);
  const ElementPen& Pen() const { return pen_; }
  void SetPen(const ElementPen& pen);

  void WriteProperties(LayoutWriter& writer) const override;
  bool ReadProperty(const StoredProperty& property) override;
  void Paint(QPainter& painter) override;
  void PrintOn(print::Canvas& target, double originLeft, double originTop) override;

  // Horizontal lines span the panel's width, vertical ones its height.
  void StretchToEdges();

 private:
  // Horizontal is the default and is not written, so a layout without LineStyle reads back as
  // horizontal.
  LineStyle style_ = LineStyle::Horizontal;
  ElementPen pen_;
};

}  // namespace design
