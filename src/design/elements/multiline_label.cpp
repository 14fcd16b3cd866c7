#include "multiline_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>

#include "design/elements/elide_line.h"
#include "design/elements/text_fit.h"
#include "design/layout_stream.h"
#include "design/screen_ppi.h"
#include "platform/ansi_text.h"
#include "print/canvas.h"

namespace design {

namespace {
std::vector<std::string> toFile(const QStringList& lines) {
  std::vector<std::string> out;
  for (const QString& l : lines) out.push_back(platform::toFileText(l));
  return out;
}
}  // namespace

QStringList WrapLines(const QStringList& lines, const QFont& font, int width) {
  QStringList out;
  for (const QString& line : lines) {
    if (line.isEmpty()) {
      out << QString();
      continue;
    }
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine tl = layout.createLine(); tl.isValid(); tl = layout.createLine()) {
      tl.setLineWidth(std::max(1, width));
      // A break at a blank leaves the blank at the end of the line, as an edit box does.
      out << line.mid(tl.textStart(), tl.textLength());
    }
    layout.endLayout();
  }
  return out;
}

TGMultiLineBaseLabel::TGMultiLineBaseLabel(QObject* owner) : TGGraphicControl(owner) {
  font_ = ElementFont::of(QStringLiteral("Arial"), 10);
  SetInitialSize(190, 33);
}

void TGMultiLineBaseLabel::SetItems(const QStringList& lines) {
  items_ = lines;
  if (wordWrap_) wrapped_ = WrapLines(items_, ScreenFont(), WrapWidth());
  Repaint();
}

void TGMultiLineBaseLabel::SetAlignment(TextAlignment value) {
  alignment_ = value;
  Repaint();
}

void TGMultiLineBaseLabel::SetFont(const ElementFont& font) {
  font_ = font;
  if (wordWrap_) Rewrap();
  Repaint();
}

void TGMultiLineBaseLabel::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  if (wordWrap_) Rewrap();
  Repaint();
  if (!Reading()) NotifyChanged();
}

void TGMultiLineBaseLabel::SetAngle(int value) {
  if (value != 0 && value != 90 && value != 180 && value != 270) return;
  if (value == angle_) return;
  angle_ = value;
  if (wordWrap_ && !Reading()) Rewrap();
  Repaint();
  if (!Reading()) NotifyChanged();
}

QRectF TGMultiLineBaseLabel::TextBox() const {
  const double ppi = PixelsPerInch();
  // Text that shrinks to fit has the stretch of its box on the label: what
  // lies past the label's edge is cut off there, so it is no room.
  const QRect r = ShrinksToFit() ? StoredBoundsOnSheet() : StoredBounds();
  return QRectF(r.left() / ppi, r.top() / ppi, r.width() / ppi, r.height() / ppi);
}

TextFit TGMultiLineBaseLabel::Fitted() const {
  print::FontSpec font = font_.printFont();
  TextFit fit{font.size, ShownLines(), FitOutcome::AsDesigned};
  if (!ShrinksToFit()) return fit;
  // Measured at 100 %, as it prints, whatever the zoom, in the box it is drawn in.
  const QRectF box = TextBox();
  const bool upright = angle_ == 90 || angle_ == 270;
  font.underline = false;
  return FitLines(fit.lines, font, upright ? box.height() : box.width(), upright ? box.width() : box.height(),
                  KeptLine());
}

void TGMultiLineBaseLabel::Rewrap() {
  wrapped_ = WrapLines(items_, ScreenFont(), WrapWidth());
  Repaint();
}

void TGMultiLineBaseLabel::BoundsChanged() {
  TGGraphicControl::BoundsChanged();
  if (wordWrap_ && !Reading()) Rewrap();
}

void TGMultiLineBaseLabel::WriteProperties(LayoutWriter& w) const {
  TGGraphicControl::WriteProperties(w);
  if (!items_.isEmpty()) w.strings("Items", toFile(items_));
  w.boolean("AutoSize", autoSize_);
  if (alignment_ != TextAlignment::LeftJustify) w.identifier("Alignment", kAlignmentNames[int(alignment_)]);
  font_.write(w);
  if (wordWrap_) w.boolean("WordWrap", true);
  if (angle_ != 0) w.integer("Angle", angle_);
}

bool TGMultiLineBaseLabel::ReadProperty(const StoredProperty& p) {
  if (p.name == "Items.Strings") {
    QStringList lines;
    for (const std::string& l : stringsOf(p.value)) lines << platform::fromFileText(l);
    SetItems(lines);
  } else if (p.name == "AutoSize") {
    autoSize_ = booleanOf(p.value);
  } else if (p.name == "Alignment") {
    SetAlignment(TextAlignment(enumOf(p.value, kAlignmentNames, 3)));
  } else if (p.name == "WordWrap") {
    SetWordWrap(booleanOf(p.value));
  } else if (p.name == "Angle") {
    SetAngle(integerIn(p.value, 0, 359));
  } else if (font_.read(p)) {
    if (wordWrap_) Rewrap();
  } else {
    return TGGraphicControl::ReadProperty(p);
  }
  return true;
}

void TGMultiLineBaseLabel::ApplyFont(const ElementFont& font) {
  font_ = font;
  RefreshData();
  if (wordWrap_) Rewrap();
}

void TGMultiLineBaseLabel::SizeToContents() {
  if (wordWrap_) Rewrap();
  const QStringList lines = ShownLines();
  const QFontMetrics fm(ScreenFont());
  int widest = 0;
  for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
  int depth = int(lines.size()) * (fm.ascent() + fm.descent());
  if (ShrinksToFit() && !lines.isEmpty()) {
    // Deep enough for the lines at their printed spacing, so that they print at their size.
    print::FontSpec font = font_.printFont();
    const double inches = (lines.size() - 1) * font.size / 60.0 + print::measureAscent(font) + print::measureDescent(font);
    depth = int(std::ceil(inches * PixelsPerInch() * double(Scale())));
  }
  if (angle_ == 90 || angle_ == 270) SetBounds(Left(), Top(), depth, std::max(Height(), widest));
  else SetBounds(Left(), Top(), std::max(Width(), widest), depth);
}

namespace {

// Turns the painter so that text space runs along the element: x along the
// lines, y from one line to the next. Returns the length along the lines.
double turnToText(QPainter& painter, int angle, double width, double height) {
  switch (angle) {
    case 90:
      painter.translate(0, height);
      painter.rotate(-90);
      return height;
    case 180:
      painter.translate(width, height);
      painter.rotate(180);
      return width;
    case 270:
      painter.translate(width, 0);
      painter.rotate(90);
      return height;
    default:
      return width;
  }
}

}  // namespace

void TGMultiLineBaseLabel::Paint(QPainter& painter) {
  if (ShrinksToFit()) {
    PaintFitted(painter);
    DrawMarks(painter);
    return;
  }
  QStringList lines = ShownLines();
  QFont font = ScreenFont();
  if (lines.isEmpty()) lines << Placeholder();
  else if (lines.size() == 1 && Trim(lines[0]).isEmpty()) lines << Placeholder();
  const QFontMetrics fm(font);
  const double lineH = fm.ascent() + fm.descent();
  painter.save();
  painter.translate(Left(), Top());
  painter.setClipRect(QRect(0, 0, Width(), Height()));
  const int length = int(turnToText(painter, angle_, Width(), Height()));
  painter.setFont(font);
  painter.setPen(toQColor(font_.color));
  double y = 0;
  for (const QString& line : lines) {
    const int w = fm.horizontalAdvance(line);
    int x = 0;
    if (alignment_ == TextAlignment::RightJustify) x = length - (w + 1);
    if (alignment_ == TextAlignment::Center) x = length / 2 - w / 2 + 1;
    painter.drawText(QPointF(x, y + fm.ascent()), line);
    y += lineH;
  }
  painter.restore();
  DrawMarks(painter);
}

// What prints, scaled to the screen: the fitted lines at their size and
// spacing in the box they print in, each as long as it prints (screen
// glyphs run a little wider or narrower than printed ones), cut where the
// print cuts them.
void TGMultiLineBaseLabel::PaintFitted(QPainter& painter) {
  const TextFit fit = Fitted();
  QStringList lines = fit.lines;
  std::vector<double> widths = fit.widths;
  if (lines.isEmpty() || (lines.size() == 1 && Trim(lines[0]).isEmpty())) {
    lines << Placeholder();
    widths.clear();
  }
  const double pixelsPerInch = PixelsPerInch() * double(Scale());
  QFont font = ScreenFont();
  font.setPixelSize(std::max(1, int(std::lround(fit.points / 72 * pixelsPerInch))));
  const QFontMetricsF fm(font);
  print::FontSpec printed = font_.printFont();
  printed.size = fit.points;
  const double ascent = print::measureAscent(printed) * pixelsPerInch;
  const double lineH = fit.points / 60 * pixelsPerInch;
  // The box on the panel: the stored box at the zoom, from the panel's corner.
  const QRectF box = TextBox();
  const QRectF shown(box.left() * pixelsPerInch, box.top() * pixelsPerInch, box.width() * pixelsPerInch,
                     box.height() * pixelsPerInch);
  const bool upright = angle_ == 90 || angle_ == 270;
  const double depth = upright ? shown.width() : shown.height();
  painter.save();
  painter.setClipRect(shown);
  painter.translate(shown.topLeft());
  const double length = turnToText(painter, angle_, shown.width(), shown.height());
  painter.setFont(font);
  painter.setPen(toQColor(font_.color));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const double top = i * lineH;
    if (top >= depth) break;
    const QString line = TrimRight(lines[i]);
    const double screenWidth = fm.horizontalAdvance(line);
    const double w = std::size_t(i) < widths.size() ? widths[std::size_t(i)] * pixelsPerInch : screenWidth;
    double x = 0;
    if (alignment_ == TextAlignment::RightJustify) x = length - w;
    if (alignment_ == TextAlignment::Center) x = (length - w) / 2;
    painter.save();
    // Each line is cut at its own row, as printed.
    painter.setClipRect(QRectF(0, top, length, std::min(lineH, depth - top)), Qt::IntersectClip);
    painter.translate(x, top + ascent);
    if (screenWidth > 0 && w > 0) painter.scale(w / screenWidth, 1);
    painter.drawText(QPointF(0, 0), line);
    painter.restore();
  }
  painter.restore();
}

void TGMultiLineBaseLabel::PrintOn(print::Canvas& target, double x0, double y0) {
  const TextFit fit = Fitted();
  lastFit_ = fit.outcome;
  const double ppi = PixelsPerInch();
  const double dpi = target.deviceDpi();
  print::FontSpec printed = font_.printFont();
  printed.size = fit.points;
  printed.underline = false;
  printed.rotation = angle_;
  target.setFont(printed);
  target.setBrush({Qt::white, true});
  // Edges and spacing in device dots. Text fitted to its box is laid into
  // that very box, at the spacing and widths it was fitted with, so that what
  // was judged to fit is what is drawn; other text keeps to whole dots and
  // ends one screen pixel inside the box, as an edit box draws it.
  const bool exact = ShrinksToFit();
  auto dots = [&](double inches) { return exact ? inches * dpi : double(RoundHalfEven(inches * dpi)); };
  const QRectF box = TextBox();
  const double rl = dots(x0 + box.left()), rt = dots(y0 + box.top());
  const double rr = dots(x0 + box.left() + box.width()), rb = dots(y0 + box.top() + box.height());
  // The printed line is 120 % of the point size.
  const double lineH = exact ? printed.size / 60.0 * dpi : RoundHalfEven(printed.size / 60.0 * dpi);
  const double one = exact ? 0 : std::trunc(dpi / ppi);
  const bool upright = angle_ == 90 || angle_ == 270;
  // In text space: along the lines, and from one line to the next.
  const double length = upright ? rb - rt : rr - rl, depth = upright ? rr - rl : rb - rt;
  // The page's room for text (its edge, a report's band), in dots: a line
  // reaching past it is cut there with "…", one below its foot is left out.
  const QRectF page = target.textRoom();
  const double pageRight = page.right() * dpi, pageBottom = page.bottom() * dpi;
  const double ascent = print::measureAscent(printed) * dpi;
  double v = 0;
  for (qsizetype i = 0; i < fit.lines.size(); ++i) {
    QString line = fit.lines[i];
    const double top = v;
    double bottom = top + lineH;
    v = bottom;
    if (top >= depth) break;
    bottom = std::min(bottom, depth);
    // Measured once already while fitting, unless blanks end a line placed by its length.
    const bool measured = std::size_t(i) < fit.widths.size() && (exact || !line.endsWith(QLatin1Char(' ')));
    const double width = measured ? fit.widths[std::size_t(i)] : target.textWidth(line);
    double u = 0;
    if (exact) {
      if (alignment_ == TextAlignment::RightJustify) u = length - width * dpi;
      if (alignment_ == TextAlignment::Center) u = (length - width * dpi) / 2;
    } else {
      const int w = RoundHalfEven(width * dpi);
      if (alignment_ == TextAlignment::RightJustify) u = length - w - one;
      if (alignment_ == TextAlignment::Center) u = std::floor(length / 2) + one - w / 2;
    }
    switch (angle_) {
      case 90:  // upwards from the bottom, the first line at the left
        target.textRect((rl + top) / dpi, rt / dpi, (rl + bottom) / dpi, rb / dpi, (rl + top) / dpi,
                        (rb - u) / dpi, line);
        break;
      case 180:
        target.textRect(rl / dpi, (rb - bottom) / dpi, rr / dpi, (rb - top) / dpi, (rr - u) / dpi, (rb - top) / dpi,
                        line);
        break;
      case 270:  // downwards from the top, the first line at the right
        target.textRect((rr - bottom) / dpi, rt / dpi, (rr - top) / dpi, rb / dpi, (rr - top) / dpi,
                        (rt + u) / dpi, line);
        break;
      default: {
        const double x = exact ? (rl + u) / dpi : x0 + box.left() + u / dpi;
        double shownWidth = width;
        if (!TrimRight(line).isEmpty()) {
          if (rt + top + ascent > pageBottom || x * dpi >= pageRight) {
            lastFit_ = FitOutcome::Cut;
            continue;
          }
          if ((x + width) * dpi > pageRight + 0.5) {
            line = ElideLine(line, printed, (pageRight - x * dpi) / dpi);
            shownWidth = target.textWidth(line);
            lastFit_ = FitOutcome::Cut;
          }
        }
        target.textRect(rl / dpi, (rt + top) / dpi, rr / dpi, (rt + bottom) / dpi, x, (rt + top) / dpi, line,
                        shownWidth);
      }
    }
  }
}

void TGDMultiLineLabel::WriteProperties(LayoutWriter& w) const {
  TGMultiLineBaseLabel::WriteProperties(w);
  if (!fieldName_.isEmpty()) w.string("DataFieldName", platform::toFileText(fieldName_));
  if (!fieldDescript_.isEmpty()) w.string("DataFieldDescript", platform::toFileText(fieldDescript_));
}

bool TGDMultiLineLabel::ReadProperty(const StoredProperty& p) {
  if (p.name == "DataFieldName") fieldName_ = platform::fromFileText(stringOf(p.value));
  else if (p.name == "DataFieldDescript") fieldDescript_ = platform::fromFileText(stringOf(p.value));
  else return TGMultiLineBaseLabel::ReadProperty(p);
  return true;
}

void TGDMultiLineLabel::RefreshData() {
  ElementPanel* panel = Panel();
  if (!panel) return;
  const bool printing = panel->printing();
  const auto field = FindDataField(panel->dataFields(), fieldDescript_);
  QStringList lines;
  if (field) {
    if (panel->displayDataValues() || printing) {
      const QString text = platform::fromFileText(panel->fieldText(field->name).value_or(std::string()));
      if (!text.isEmpty()) {
        QStringList paragraphs = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        if (paragraphs.size() > 1 && paragraphs.back().isEmpty()) paragraphs.removeLast();
        lines = WordWrap() ? WrapLines(paragraphs, ScreenFont(), WrapWidth()) : paragraphs;
      }
    } else {
      lines << QLatin1Char('[') + fieldDescript_ + QLatin1Char(']');
    }
  } else if (!printing) {
    lines << QStringLiteral("<undefined memo>");
  }
  SetItemsQuietly(lines);
  if (WordWrap()) SetWrappedLines(lines);
  if (!printing) Repaint();
}

}  // namespace design
