// Multi-line text: the base TGMultiLineBaseLabel (lines in one font and
// alignment, optionally wrapped to the element's width, optionally turned to
// run along the element's long side), free multi-line text TGMultiLineLabel
// and the memo element TGDMultiLineLabel, which shows the current record's
// memo field.
#pragma once

#include <QRectF>
#include <QStringList>

#include "design/element_style.h"
#include "design/elements/base_label.h"
#include "design/graphic_control.h"

namespace design {

// Breaks `lines` at word boundaries (and inside words wider than the
// width) to fit `width` pixels in `font`, as a multi-line edit box does.
QStringList WrapLines(const QStringList& lines, const QFont& font, int width);

class TGMultiLineBaseLabel : public TGGraphicControl {
  Q_OBJECT

 public:
  explicit TGMultiLineBaseLabel(QObject* owner);
  QString ClassName() const override { return QStringLiteral("TGMultiLineBaseLabel"); }

  QStringList Items() const { return items_; }
  void SetItems(const QStringList& lines);
  bool AutoSizeFlag() const { return autoSize_; }
  void SetAutoSizeFlag(bool value) { autoSize_ = value; }
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment value);
  const ElementFont& Font() const { return font_; }
  void SetFont(const ElementFont& font);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  QStringList WrappedLines() const { return wrapped_; }
  // 0, 90, 180 or 270 degrees counter-clockwise; anything else is ignored.
  // Turned text runs along the element's height; the element keeps its size.
  int Angle() const { return angle_; }
  void SetAngle(int value);

  void WriteProperties(LayoutWriter& writer) const override;
  bool ReadProperty(const StoredProperty& property) override;
  void ApplyFont(const ElementFont& font) override;
  void BoundsChanged() override;
  void Paint(QPainter& painter) override;
  void PrintOn(print::Canvas& target, double originLeft, double originTop) override;
  FitOutcome LastPrintFit() const override { return lastFit_; }
  bool PrintsInsideBounds() const override { return true; }

  virtual void Rewrap();
  void SizeToContents();
  // The lines painted and printed: the wrapped ones when wrapping.
  QStringList ShownLines() const { return wordWrap_ ? wrapped_ : items_; }
  // The lines and size they print at: kinds that shrink to fit their box
  // (the address block) give the fitted ones, the others their own.
  TextFit Fitted() const;
  // The box the text is laid into, in inches from the label's corner: for
  // text that shrinks to fit, the stretch of the element on the label; the
  // fitting, the printing and the designer all take this one.
  QRectF TextBox() const;

 protected:
  // The placeholder shown for no lines ("<blank>"; "<blank memo>" for memos).
  virtual QString Placeholder() const { return QStringLiteral("<blank>"); }
  void SetItemsQuietly(const QStringList& lines) { items_ = lines; }
  void SetWrappedLines(const QStringList& lines) { wrapped_ = lines; }
  QFont ScreenFont() const { return font_.screenFont(Scale()); }
  // Lines wrap a pixel inside each edge, as in an edit box, so that
  // right-aligned and centred lines keep clear of the element's edges.
  int WrapWidth() const { return (angle_ == 90 || angle_ == 270 ? Height() : Width()) - 2; }
  // Whether lines that do not fit print smaller (down to 6 points) rather
  // than being cut, and which line gives way last when even that is not enough.
  virtual bool ShrinksToFit() const { return false; }
  virtual int KeptLine() const { return -1; }

 private:
  void PaintFitted(QPainter& painter);
  QStringList items_, wrapped_;
  bool autoSize_ = false;
  TextAlignment alignment_ = TextAlignment::LeftJustify;
  ElementFont font_;
  bool wordWrap_ = false;
  int angle_ = 0;
  FitOutcome lastFit_ = FitOutcome::AsDesigned;
};

class TGMultiLineLabel : public TGMultiLineBaseLabel {
  Q_OBJECT

 public:
  explicit TGMultiLineLabel(QObject* owner) : TGMultiLineBaseLabel(owner) {}
  QString ClassName() const override { return QStringLiteral("TGMultiLineLabel"); }
};

class TGDMultiLineLabel : public TGMultiLineBaseLabel {
  Q_OBJECT

 public:
  explicit TGDMultiLineLabel(QObject* owner) : TGMultiLineBaseLabel(owner) {}
  QString ClassName() const override { return QStringLiteral("TGDMultiLineLabel"); }

  QString DataFieldName() const { return fieldName_; }
  void SetDataFieldName(const QString& value) { fieldName_ = value; }
  QString DataFieldDescript() const { return fieldDescript_; }
  void SetDataFieldDescript(const QString& value) { fieldDescript_ = value; }

  void WriteProperties(LayoutWriter& writer) const override;
  bool ReadProperty(const StoredProperty& property) override;
  void RefreshData() override;
  void ClearData() override { SetItemsQuietly({}); }
  void Rewrap() override { RefreshData(); }

 protected:
  QString Placeholder() const override { return QStringLiteral("<blank memo>"); }

 private:
  QString fieldName_, fieldDescript_;
};

}  // namespace design
