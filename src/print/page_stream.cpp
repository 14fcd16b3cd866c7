#include "page_stream.h"

#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextLayout>
#include <cmath>

namespace print {

QFont qfontFor(const FontSpec& font) {
  QFont f(font.name);
  f.setPointSizeF(font.size);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  return f;
}

namespace {

// Lines that come back page after page (the return address on every
// envelope, a heading) are shaped once for a device and font: shaping is
// most of what drawing a line costs, and the glyphs come out the same each
// time. A line is kept from its second drawing on, so a run of ever new
// lines (addresses) lays out nothing twice and keeps only their count.
class ShapedLines {
 public:
  // Draws `text` in the painter's font with its baseline's left end at
  // `baseline` (device units); false when the painter must shape it itself.
  bool draw(QPainter& p, const FontSpec& font, QPointF baseline, const QString& text) {
    if (font.rotation != 0 || font.underline || !plain(text) || !p.device()) return false;
    Table& t = table(font, p.device());
    auto it = t.lines.find(text);
    if (it == t.lines.end()) {
      makeRoom(t);
      t.lines.insert(text, {});
      return false;
    }
    if (!it->laidOut) {
      it->runs = shape(p, text);
      it->laidOut = true;
      ++t.laidOut;
    }
    for (const QGlyphRun& run : it->runs) p.drawGlyphRun(baseline, run);
    return true;
  }

 private:
  struct Line {
    QList<QGlyphRun> runs;  // glyph positions from the baseline's left end
    bool laidOut = false;
  };
  struct Table {
    FontSpec font;
    int deviceType, dpi;
    QHash<QString, Line> lines;
    qsizetype laidOut = 0;
  };

  // Left-to-right text without tabs or controls: laid out alone it gives the
  // glyphs and places drawing it as one line gives.
  static bool plain(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
      if (c.unicode() < 0x20 || c.unicode() >= 0x590) return false;
    return true;
  }

  static QList<QGlyphRun> shape(QPainter& p, const QString& text) {
    QTextLayout layout(text, p.font(), p.device());
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    const double ascent = line.ascent();
    for (QGlyphRun& run : runs) {
      QList<QPointF> at = run.positions();
      for (QPointF& pos : at) pos.ry() -= ascent;
      run.setPositions(at);
    }
    return runs;
  }

  Table& table(const FontSpec& font, const QPaintDevice* device) {
    const int type = device->devType(), dpi = device->logicalDpiY();
    for (Table& t : tables_)
      if (t.dpi == dpi && t.deviceType == type && t.font == font) return t;
    constexpr std::size_t kFonts = 16;
    if (tables_.size() >= kFonts) tables_.erase(tables_.begin());
    tables_.push_back({font, type, dpi, {}, 0});
    return tables_.back();
  }

  static void makeRoom(Table& t) {
    constexpr qsizetype kLines = 1024, kLaidOut = 256;
    if (t.lines.size() < kLines) return;
    // Lines met once go first; the laid-out ones only when too many came back.
    if (t.laidOut >= kLaidOut) {
      t.lines.clear();
      t.laidOut = 0;
      return;
    }
    for (auto it = t.lines.begin(); it != t.lines.end();) it = it->laidOut ? std::next(it) : t.lines.erase(it);
  }

  std::vector<Table> tables_;
};

// Kept for the life of the process: pages of one run are rendered one by one.
ShapedLines& shapedLines() {
  static auto* lines = new ShapedLines;
  return *lines;
}

struct Renderer {
  QPainter& p;
  double dpi;
  QColor fontColor = Qt::black;
  FontSpec font;
  double rotation = 0;
  // Text is drawn with a pen of the font's colour. It stays set from one
  // text to the next and the shapes' pen comes back only for a shape: each
  // change of pen puts a line of state into a PDF.
  QPen shapePen;
  bool textPen = false;
  // The cut every drawing is held to (op::Clip); empty for none.
  QRectF cut;
  // The font as it is drawn below the measuring resolution (laidOutLarger()).
  QFont measuredFont;

  void forShapes() {
    if (!textPen) return;
    p.setPen(shapePen);
    textPen = false;
  }

  QPointF pt(QPointF inches) const { return inches * dpi; }
  QRectF rect(QRectF inches) const { return {inches.topLeft() * dpi, inches.size() * dpi}; }

  void operator()(const op::Pen& o) {
    textPen = false;
    if (o.pen.style == PenStyle::Clear) {
      shapePen = QPen(Qt::NoPen);
      p.setPen(shapePen);
      return;
    }
    double width = o.pen.width < 0 ? -o.pen.width / 100.0 * dpi : o.pen.width;
    Qt::PenStyle style = Qt::SolidLine;
    switch (o.pen.style) {
      case PenStyle::Dash: style = Qt::DashLine; break;
      case PenStyle::Dot: style = Qt::DotLine; break;
      case PenStyle::DashDot: style = Qt::DashDotLine; break;
      case PenStyle::DashDotDot: style = Qt::DashDotDotLine; break;
      default: break;
    }
    shapePen = QPen(o.pen.color, width, style, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(shapePen);
    // Exclusive-or modes exist only on raster devices; elsewhere they draw plainly.
    bool raster = p.device() && p.device()->devType() == QInternal::Image;
    p.setCompositionMode(raster && o.pen.mode != PenMode::Copy ? QPainter::RasterOp_SourceXorDestination
                                                                : QPainter::CompositionMode_SourceOver);
  }
  void operator()(const op::Brush& o) {
    p.setBrush(o.brush.clear ? QBrush(Qt::NoBrush) : QBrush(o.brush.color));
  }
  void operator()(const op::Font& o) {
    p.setFont(qfontFor(o.font));
    if (o.font.color != fontColor) textPen = false;
    fontColor = o.font.color;
    font = o.font;
    rotation = o.font.rotation;
    if (laidOutLarger()) {
      // Sized so that the device gives it the pixels it has at the measuring resolution.
      const int deviceDpi = p.device() ? p.device()->logicalDpiY() : 0;
      measuredFont = qfontFor(o.font);
      if (deviceDpi > 0) measuredFont.setPointSizeF(o.font.size * kMeasureDpi / deviceDpi);
    }
  }
  void operator()(const op::Rect& o) {
    forShapes();
    p.drawRect(rect(o.r));
  }
  void operator()(const op::RoundRect& o) {
    forShapes();
    p.drawRoundedRect(rect(o.r), o.rx * dpi, o.ry * dpi);
  }
  void operator()(const op::Ellipse& o) {
    forShapes();
    p.drawEllipse(rect(o.r));
  }
  void operator()(const op::Line& o) {
    forShapes();
    p.drawLine(pt(o.from), pt(o.to));
  }
  // A device of a lower resolution than the one text is measured at (a
  // preview's page on the screen, a printer) rounds a font to its whole
  // pixels, and a line comes out up to a tenth wider or narrower than it was
  // measured: cut at its box where the print shows it whole. There the text
  // is laid out at the measuring resolution and drawn scaled down, so that
  // every line ends where it ends on paper.
  bool laidOutLarger() const { return dpi < kMeasureDpi - 0.5; }

  void text(QPointF baseline, const QString& s) {
    if (!textPen) {
      p.setPen(fontColor);
      textPen = true;
    }
    if (laidOutLarger()) {
      p.save();
      p.translate(pt(baseline));
      p.scale(dpi / kMeasureDpi, dpi / kMeasureDpi);
      p.rotate(-rotation);
      p.setFont(measuredFont);
      if (rotation != 0 || !shapedLines().draw(p, font, QPointF(0, 0), s)) p.drawText(QPointF(0, 0), s);
      p.restore();
    } else if (rotation != 0) {
      p.save();
      p.translate(pt(baseline));
      p.rotate(-rotation);
      p.drawText(QPointF(0, 0), s);
      p.restore();
    } else if (!shapedLines().draw(p, font, pt(baseline), s)) {
      p.drawText(pt(baseline), s);
    }
  }
  void operator()(const op::Text& o) { text(o.baseline, o.text); }
  void operator()(const op::ClippedText& o) {
    if (o.inside) {
      text(o.baseline, o.text);
      return;
    }
    const bool before = textPen;
    p.save();
    // Inside a cut the text's own rectangle narrows it, never widens it.
    p.setClipRect(rect(o.clip), cut.isEmpty() ? Qt::ReplaceClip : Qt::IntersectClip);
    text(o.baseline, o.text);
    p.restore();  // and with it the pen of before
    textPen = before;
  }
  void operator()(const op::Image& o) {
    if (o.image) p.drawImage(rect(o.r), *o.image);
  }
  void operator()(const op::Fill& o) { p.fillRect(rect(o.r), o.color); }
  void operator()(const op::Clip& o) {
    cut = o.r;
    if (cut.isEmpty()) p.setClipping(false);
    else p.setClipRect(rect(cut));
  }
  void operator()(const op::Painted& o) {
    if (!o.paint || !*o.paint) return;
    p.save();
    (*o.paint)(p, dpi);
    p.restore();
    textPen = false;  // the painting set pens of its own
    p.setPen(shapePen);
  }
  void operator()(const op::Fills& o) {
    // One call for the lot: a PDF then holds one fill of many rectangles, not one each.
    std::vector<QRectF> device;
    device.reserve(o.r.size());
    for (const QRectF& r : o.r) {
      // Whole device dots, and a PDF holds short whole numbers for them:
      // widths are rounded, so every bar is as wide as the next, and tops
      // and bottoms, so bars that end level stay level.
      const QRectF d = rect(r);
      const double top = std::round(d.top());
      device.emplace_back(std::round(d.left()), top, std::round(d.width()), std::round(d.bottom()) - top);
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(o.color);
    p.drawRects(device.data(), int(device.size()));
    p.restore();
  }
};

}  // namespace

void PageStream::render(const Page& page, QPainter& painter, double dpi) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  Renderer r{painter, dpi};
  r(op::Font{FontSpec()});
  r.shapePen = painter.pen();
  for (const Op& o : page.ops) std::visit(r, o);
  painter.restore();
}

QImage PageStream::image(int i, double dpi) const {
  const Page& pg = page(i);
  QImage img(qMax(1, qRound(pg.size.width() * dpi)), qMax(1, qRound(pg.size.height() * dpi)), QImage::Format_RGB32);
  img.setDotsPerMeterX(qRound(dpi / 0.0254));
  img.setDotsPerMeterY(qRound(dpi / 0.0254));
  img.fill(Qt::white);
  QPainter painter(&img);
  render(pg, painter, dpi);
  return img;
}

bool PageStream::writePdf(const QString& path) const {
  QPdfWriter writer(path);
  constexpr int kResolution = 1200;
  writer.setResolution(kResolution);
  writer.setCreator(QStringLiteral("Quillvane"));
  auto layoutFor = [](const Page& pg) {
    return QPageLayout(QPageSize(pg.size, QPageSize::Inch), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  };
  if (pages_.empty()) return false;
  writer.setPageLayout(layoutFor(pages_.front()));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (i > 0) {
      writer.setPageLayout(layoutFor(pages_[i]));
      writer.newPage();
    }
    render(pages_[i], painter, kResolution);
  }
  return painter.end();
}

}  // namespace print
